// Orvane Level's processReplacing on 512-frame stereo blocks against a plain copy of
// the same blocks, in alternating batches: ns per frame and the ratio to the copy
// (x_copy), at the defaults
// (the identity), with a gain and balance (two products per frame), with the mono
// route (the full matrix) and while every block starts a new ramp.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "level/LevelPlugin.h"

namespace {

constexpr int kFrames = 512;
constexpr int kSignalFrames = 44100;

struct Signal {
    std::vector<float> left, right, outLeft, outRight;
    Signal() : left(kSignalFrames), right(kSignalFrames), outLeft(kFrames), outRight(kFrames) {
        for (int i = 0; i < kSignalFrames; ++i) {
            left[static_cast<size_t>(i)] =
                static_cast<float>(0.5 * std::sin(6.283185307179586 * 440.0 * i / 44100.0));
            right[static_cast<size_t>(i)] =
                static_cast<float>(0.3 * std::sin(6.283185307179586 * 660.0 * i / 44100.0));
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

constexpr int kBatch = 64;

// ns per frame of the effect, and its time over the copy's: the two are measured in
// alternating batches of the same blocks, so both see the same machine state.
void report(benchmark::State& state, double effectSeconds, double copySeconds, int64_t blocks) {
    state.SetItemsProcessed(blocks * kFrames);
    state.counters["ns_per_frame"] = effectSeconds * 1e9 / static_cast<double>(blocks * kFrames);
    if (copySeconds > 0.0) state.counters["x_copy"] = effectSeconds / copySeconds;
}

void BM_PlainCopy(benchmark::State& state) {
    Signal s;
    size_t start = 0;
    int64_t blocks = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < kBatch; ++k, ++blocks) {
            copyBlock(s, start);
            start = nextStart(start);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    report(state, seconds, 0.0, blocks);
}

enum class Setting { kDefaults, kGainBalance, kMono, kRamping };

void levelBlocks(benchmark::State& state, Setting setting) {
    Signal s, c;
    auto level = std::make_unique<LevelPlugin>(nullptr);
    level->setSampleRate(44100.0f);
    level->resume();
    if (setting == Setting::kGainBalance) {
        level->setParameter(LevelPlugin::kGain, 0.5f);
        level->setParameter(LevelPlugin::kBalance, 0.7f);
    }
    if (setting == Setting::kMono) level->setParameter(LevelPlugin::kRoute, 1.0f / 3.0f);
    size_t start = 0, copyStart = 0;
    int64_t blocks = 0;
    double effect = 0.0, copy = 0.0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < kBatch; ++k) {
            if (setting == Setting::kRamping) level->setParameter(LevelPlugin::kGain, (k % 2) ? 0.5f : 0.6f);
            float* in[2] = {s.left.data() + start, s.right.data() + start};
            float* out[2] = {s.outLeft.data(), s.outRight.data()};
            level->processReplacing(in, out, kFrames);
            benchmark::DoNotOptimize(s.outLeft.data());
            start = nextStart(start);
        }
        auto t1 = std::chrono::steady_clock::now();
        effect += std::chrono::duration<double>(t1 - t0).count();
        for (int k = 0; k < kBatch; ++k) {
            copyBlock(c, copyStart);
            copyStart = nextStart(copyStart);
        }
        copy += std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
        blocks += kBatch;
    }
    report(state, effect, copy, blocks);
}

void BM_LevelDefaults(benchmark::State& state) { levelBlocks(state, Setting::kDefaults); }
void BM_LevelGainBalance(benchmark::State& state) { levelBlocks(state, Setting::kGainBalance); }
void BM_LevelMono(benchmark::State& state) { levelBlocks(state, Setting::kMono); }
void BM_LevelRamping(benchmark::State& state) { levelBlocks(state, Setting::kRamping); }

}  // namespace

BENCHMARK(BM_PlainCopy);
BENCHMARK(BM_LevelDefaults);
BENCHMARK(BM_LevelGainBalance);
BENCHMARK(BM_LevelMono);
BENCHMARK(BM_LevelRamping);
