// Heap use of the tuner, counted by replacing the global operator new in this test
// binary: processing allocates nothing, and a set-up whose rings cannot be allocated
// leaves an effect that still passes audio.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "tuner/TunerPlugin.h"
#include "unit/analysis_signals.h"

namespace {
std::atomic<long> allocations{0};
// How many more allocations succeed; negative: all.
std::atomic<int> allocationsLeft{-1};
}  // namespace

// The replacements pair new with malloc and delete with free on purpose; optimising
// builds would otherwise flag every delete as mismatched.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    ++allocations;
    int left = allocationsLeft.load();
    while (left >= 0) {
        if (left == 0) throw std::bad_alloc();
        if (allocationsLeft.compare_exchange_weak(left, left - 1)) break;
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Blocks {
    explicit Blocks(const std::vector<float>& mono) : source(mono), outL(mono.size()), outR(mono.size()) {
        for (float v : mono) sourceD.push_back(v);
        outLD.resize(mono.size());
        outRD.resize(mono.size());
    }
    // Every entry point, in 512-frame blocks, with parameter and mains traffic between;
    // answers the note shown at the end of the signal.
    int32_t run(TunerPlugin& t) {
        for (size_t start = 0; start + 512 <= source.size(); start += 512) {
            float* in[2] = {source.data() + start, source.data() + start};
            float* out[2] = {outL.data() + start, outR.data() + start};
            double* inD[2] = {sourceD.data() + start, sourceD.data() + start};
            double* outD[2] = {outLD.data() + start, outRD.data() + start};
            switch ((start / 512) % 3) {
                case 0:
                    t.processReplacing(in, out, 512);
                    break;
                case 1:
                    t.processDoubleReplacing(inD, outD, 512);
                    break;
                default:
                    t.process(in, out, 512);
                    break;
            }
            if (start % 8192 == 0) {
                t.setParameter(0, 0.5f);
                t.getParameter(0);
            }
        }
        const int32_t note = t.noteIndex();
        t.setBypass(true);
        float* in[2] = {source.data(), source.data()};
        float* out[2] = {outL.data(), outR.data()};
        t.processReplacing(in, out, 512);
        t.setBypass(false);
        t.suspend();
        t.resume();
        t.processReplacing(in, out, 512);
        return note;
    }
    std::vector<float> source, outL, outR;
    std::vector<double> sourceD, outLD, outRD;
};

TEST(TunerHeap, ProcessingAllocatesNothing) {
    auto t = std::make_unique<TunerPlugin>(nullptr);
    t->setSampleRate(44100.0f);
    // Tones that publish, a plucked note that fades out (losing the pitch), noise.
    std::vector<float> signal = signals::tone(440.0, 0.5, 44100.0, 44100);
    const std::vector<float> pluck = signals::pluck(180, 0.995, 5u, 44100);
    const std::vector<float> noise = signals::noise(0.2, 3u, 22050);
    signal.insert(signal.end(), pluck.begin(), pluck.end());
    signal.insert(signal.end(), noise.begin(), noise.end());
    Blocks blocks(signal);
    blocks.run(*t);  // warm up anything made lazily outside the effect
    const long before = allocations.load();
    blocks.run(*t);
    EXPECT_EQ(allocations.load() - before, 0);
}

TEST(TunerHeap, SetUpWithoutMemoryStillPassesAudio) {
    // No ring at all, or the first ring but not the second.
    for (int granted : {0, 1}) {
        SCOPED_TRACE(granted);
        auto t = std::make_unique<TunerPlugin>(nullptr);
        t->setSampleRate(44100.0f);
        const std::vector<float> tone = signals::tone(440.0, 0.5, 44100.0, 22050);
        Blocks blocks(tone);
        ASSERT_EQ(blocks.run(*t), 0);

        allocationsLeft = granted;
        t->setSampleRate(48000.0f);
        allocationsLeft = -1;
        EXPECT_FALSE(t->analysisActive());
        EXPECT_FALSE(t->detector().positive.hasRing());
        EXPECT_FALSE(t->detector().negative.hasRing());
        EXPECT_EQ(t->noteIndex(), -1);
        // Under AddressSanitizer any use of the freed rings would stop the test here.
        EXPECT_EQ(blocks.run(*t), -1);
        // The first block went through processReplacing, the second through the 64-bit entry.
        EXPECT_TRUE(std::equal(tone.begin(), tone.begin() + 512, blocks.outL.begin()));
        EXPECT_EQ(blocks.outLD[600], static_cast<double>(tone[600]));

        t->setSampleRate(44100.0f);
        EXPECT_TRUE(t->analysisActive());
        EXPECT_EQ(blocks.run(*t), 0);
    }
}

}  // namespace
