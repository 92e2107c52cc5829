// Heap use of the tuner, counted by the replaced global operator new of
// counting_new.cpp: processing allocates nothing, a set-up whose rings cannot be
// allocated leaves an effect that still passes audio, and a constructor short of
// memory gives no effect at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "shell/JtEffectCreation.h"
#include "tuner/TunerPlugin.h"
#include "unit/analysis_signals.h"
#include "unit/counting_new.h"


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

JtPlugin* constructTuner(audioMasterCallback host) { return new (std::nothrow) TunerPlugin(host); }

TEST(TunerHeap, ConstructionShortOfMemoryGivesNoEffect) {
    const long constructor = countAllocations([] { delete new TunerPlugin(nullptr); });
    const long creation = countAllocations([] { delete createCompleteEffect(constructTuner, nullptr); });
    ASSERT_GT(constructor, 3);
    ASSERT_GT(creation, constructor);
    // Refusing the k-th allocation, for every k: while the constructor is short of
    // memory there is no effect; once only the rings are refused, an effect whose
    // tables are whole.
    for (long k = 0; k <= creation; ++k) {
        SCOPED_TRACE(k);
        allocationsLeft = static_cast<int>(k);
        std::unique_ptr<JtPlugin> effect(createCompleteEffect(constructTuner, nullptr));
        allocationsLeft = -1;
        if (k < constructor) {
            EXPECT_EQ(effect, nullptr);
            continue;
        }
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->parameterCount(), 1);
        EXPECT_EQ(effect->featureCount(), 5);
        EXPECT_EQ(effect->bank().programCount(), 10);
        char name[32] = "";
        EXPECT_TRUE(effect->getProgramNameIndexed(0, 9, name));
        EXPECT_STREQ(name, "Defaults");
    }
}

}  // namespace
