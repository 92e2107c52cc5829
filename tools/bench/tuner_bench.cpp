// processReplacing on a 512-frame stereo block (a tone that keeps the detector busy, and
// silence) against a plain copy of the same block: ns per frame and the ratio to the
// copy (x_copy).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "tuner/TunerPlugin.h"

namespace {

constexpr int kFrames = 512;
constexpr int kSignalFrames = 44100;

struct Signal {
    std::vector<float> left, right, outLeft, outRight;
    explicit Signal(bool tone)
        : left(kSignalFrames), right(kSignalFrames), outLeft(kFrames), outRight(kFrames) {
        for (int i = 0; i < kSignalFrames; ++i) {
            const float v =
                tone ? static_cast<float>(0.25 * std::sin(6.283185307179586 * 440.0 * i / 44100.0)) : 0.0f;
            left[static_cast<size_t>(i)] = v;
            right[static_cast<size_t>(i)] = v;
        }
    }
};

void copyBlock(Signal& s, size_t start) {
    std::copy(s.left.begin() + start, s.left.begin() + start + kFrames, s.outLeft.begin());
    std::copy(s.right.begin() + start, s.right.begin() + start + kFrames, s.outRight.begin());
    benchmark::DoNotOptimize(s.outLeft.data());
    benchmark::DoNotOptimize(s.outRight.data());
    benchmark::ClobberMemory();
}

size_t nextStart(size_t start) { return start + 2 * kFrames > kSignalFrames ? 0 : start + kFrames; }

// Seconds per block of the plain copy: the median of seven rounds.
double copySeconds() {
    static double cached = 0.0;
    if (cached > 0.0) return cached;
    Signal s(true);
    std::vector<double> rounds;
    for (int r = 0; r < 7; ++r) {
        size_t start = 0;
        long blocks = 0;
        const auto t0 = std::chrono::steady_clock::now();
        double elapsed = 0.0;
        do {
            for (int k = 0; k < 256; ++k, ++blocks) {
                copyBlock(s, start);
                start = nextStart(start);
            }
            elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        } while (elapsed < 0.05);
        rounds.push_back(elapsed / static_cast<double>(blocks));
    }
    std::sort(rounds.begin(), rounds.end());
    cached = rounds[rounds.size() / 2];
    return cached;
}

void report(benchmark::State& state, double seconds, double copy) {
    const double perBlock = seconds / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.counters["ns_per_frame"] = perBlock * 1e9 / kFrames;
    if (copy > 0.0) state.counters["x_copy"] = perBlock / copy;
}

void BM_PlainCopy(benchmark::State& state) {
    Signal s(true);
    size_t start = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        copyBlock(s, start);
        start = nextStart(start);
    }
    report(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 0.0);
}

void tunerBlocks(benchmark::State& state, bool tone) {
    const double copy = copySeconds();
    Signal s(tone);
    auto tuner = std::make_unique<TunerPlugin>(nullptr);
    tuner->setSampleRate(44100.0f);
    tuner->resume();
    size_t start = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        float* in[2] = {s.left.data() + start, s.right.data() + start};
        float* out[2] = {s.outLeft.data(), s.outRight.data()};
        tuner->processReplacing(in, out, kFrames);
        benchmark::DoNotOptimize(s.outLeft.data());
        start = nextStart(start);
    }
    report(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), copy);
}

void BM_ProcessReplacingTone(benchmark::State& state) { tunerBlocks(state, true); }
void BM_ProcessReplacingSilence(benchmark::State& state) { tunerBlocks(state, false); }

}  // namespace

BENCHMARK(BM_PlainCopy);
BENCHMARK(BM_ProcessReplacingTone);
BENCHMARK(BM_ProcessReplacingSilence);
