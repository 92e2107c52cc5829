// The audio path against a plain copy of the same audio and against aubio's schmitt
// and yinfft pitch detectors (native builds), all interleaved in every repetition:
// each repetition runs the same stretch of the same signal through every contestant,
// in an order that rotates, and the figures are medians over the repetitions. The
// tuner runs in blocks of 1, 16, 64, 512 and 4096 frames, the peers with a hop of 512
// frames on the left + right sum. Natively the tuner is the effect class; in the 32-bit
// Windows build it is Orvane.dll, loaded and driven through its exports, and its
// figures are set against the native ones: run-benchmarks.sh runs both at once, taking
// turns repetition by repetition (bench/Pairing.h), and the 32-bit counters are medians
// of the per-repetition ratios to the native repetition just before.
//
// Counters are ns per frame (copy, b1 ... b4096, schmitt, yinfft) and medians of the
// per-repetition ratios (x_schmitt: b512 / schmitt; x16: b16 / b512); the label says
// which goal applies and whether it is met.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/Pairing.h"
#include "bench/tuner_signals.h"

#if defined(_WIN32)
#include <windows.h>

#include "vst/VstInterface.h"
#else
#include <aubio/aubio.h>

#include "tuner/TunerPlugin.h"
#endif

namespace {

using benchsignals::Kind;

constexpr size_t kStretch = 8192;  // frames per contestant and repetition
constexpr uint32_t kPeerHop = 512;
constexpr uint32_t kPeerWindow = 2048;
const int kBlocks[] = {1, 16, 64, 512, 4096};

// The goals, as ratios measured in the same run.
constexpr double kToneGoal = 0.4;        // tone (the golden pluck), tuner / schmitt
constexpr double kNoiseGoal = 0.7;       // white and pink noise, tuner / schmitt
constexpr double kSmallBlockGoal = 1.1;  // 16-frame blocks / 512-frame blocks, per frame
constexpr double kWineGoal = 1.3;        // the 32-bit figure / the native figure

#if defined(_WIN32)
constexpr bool kNativeSide = false;
#else
constexpr bool kNativeSide = true;
#endif

pairing::Pairing& pairs() {
    static pairing::Pairing p(kNativeSide);
    return p;
}

// Repetitions of each benchmark when the two builds take turns: both must run as many.
int64_t pairedRepetitions() {
    const char* text = std::getenv("ORVANE_PAIRED_REPETITIONS");
    const long n = text ? std::atol(text) : 0;
    return n > 0 && n <= pairing::kMaxRepetitions ? n : 300;
}

uint32_t nameId(const std::string& name) {
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

struct Contestant {
    std::string name;
    std::function<void(const float* left, const float* right, size_t frames)> run;
    std::vector<double> seconds;
};

struct Buffers {
    std::vector<float> outLeft = std::vector<float>(4096), outRight = std::vector<float>(4096);
};

#if defined(_WIN32)
VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

// Orvane.dll as a host drives it: entry point, open, rate, block size, resume.
class PluginTuner {
public:
    PluginTuner(double rate, int block, const char* library = nullptr) {
        // ORVANE_LIBRARY: another build than the one beside this benchmark.
        const char* chosen = std::getenv("ORVANE_LIBRARY");
        module_ = LoadLibraryA(library ? library : chosen ? chosen : ORVANE_PLUGIN_DLL);
        if (!module_) return;
        using Entry = AEffect*(VSTCALLBACK*)(audioMasterCallback);
        auto entry =
            reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(module_, "VSTPluginMain")));
        effect_ = entry ? entry(hostCallback) : nullptr;
        if (!effect_) return;
        dispatch(effOpen, 0, nullptr, 0.0f);
        dispatch(effSetSampleRate, 0, nullptr, static_cast<float>(rate));
        dispatch(effSetBlockSize, block, nullptr, 0.0f);
        dispatch(effMainsChanged, 1, nullptr, 0.0f);
    }
    ~PluginTuner() {
        if (effect_) {
            dispatch(effMainsChanged, 0, nullptr, 0.0f);
            dispatch(effClose, 0, nullptr, 0.0f);
        }
        if (module_) FreeLibrary(module_);
    }
    bool ready() const { return effect_ != nullptr; }
    void processReplacing(float** in, float** out, VstInt32 frames) {
        effect_->processReplacing(effect_, in, out, frames);
    }

private:
    void dispatch(VstInt32 opcode, VstIntPtr value, void* ptr, float opt) {
        effect_->dispatcher(effect_, opcode, 0, value, ptr, opt);
    }
    HMODULE module_ = nullptr;
    AEffect* effect_ = nullptr;
};
#else
class PluginTuner {
public:
    PluginTuner(double rate, int /*block*/) : tuner_(nullptr) {
        tuner_.setSampleRate(static_cast<float>(rate));
        tuner_.resume();
    }
    bool ready() const { return tuner_.analysisActive(); }
    void processReplacing(float** in, float** out, VstInt32 frames) {
        tuner_.processReplacing(in, out, frames);
    }

private:
    TunerPlugin tuner_;
};

// aubio's detector with its hop filled from the left + right sum, as the tuner hears it.
class Peer {
public:
    Peer(const char* method, double rate)
        : pitch_(new_aubio_pitch(method, kPeerWindow, kPeerHop, static_cast<uint_t>(rate))),
          in_(new_fvec(kPeerHop)),
          out_(new_fvec(1)) {}
    ~Peer() {
        if (pitch_) del_aubio_pitch(pitch_);
        del_fvec(in_);
        del_fvec(out_);
    }
    bool ready() const { return pitch_ != nullptr; }
    void run(const float* left, const float* right, size_t frames) {
        for (size_t start = 0; start + kPeerHop <= frames; start += kPeerHop) {
            for (uint_t i = 0; i < kPeerHop; ++i) in_->data[i] = left[start + i] + right[start + i];
            aubio_pitch_do(pitch_, in_, out_);
            benchmark::DoNotOptimize(out_->data[0]);
        }
    }

private:
    aubio_pitch_t* pitch_;
    fvec_t* in_;
    fvec_t* out_;
};
#endif

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Median of the per-repetition ratios a / b.
double medianRatio(const Contestant& a, const Contestant& b) {
    std::vector<double> r;
    for (size_t i = 0; i < a.seconds.size() && i < b.seconds.size(); ++i)
        if (b.seconds[i] > 0.0) r.push_back(a.seconds[i] / b.seconds[i]);
    return median(r);
}

std::string verdict(const char* what, double value, double goal) {
    char text[160];
    std::snprintf(text, sizeof text, "%s %.3f (goal <= %.2f: %s)", what, value, goal,
                  value <= goal ? "met" : "NOT met");
    return text;
}

void audioPath(benchmark::State& state, Kind kind, double rate) {
    const std::vector<float> signal = benchsignals::make(kind, rate);
    Buffers buffers;
    std::vector<Contestant> contestants;
    contestants.push_back({"copy",
                           [&buffers](const float* l, const float* r, size_t frames) {
                               for (size_t start = 0; start < frames; start += 512) {
                                   std::copy(l + start, l + start + 512, buffers.outLeft.begin());
                                   std::copy(r + start, r + start + 512, buffers.outRight.begin());
                                   benchmark::DoNotOptimize(buffers.outLeft.data());
                                   benchmark::DoNotOptimize(buffers.outRight.data());
                                   benchmark::ClobberMemory();
                               }
                           },
                           {}});
    std::vector<std::unique_ptr<PluginTuner>> tuners;
#if defined(_WIN32)
    // Another build of the library under another file name (a copy of the one before a
    // change), set against this one in the same repetitions. Only the two run in
    // 512-frame blocks then: a library that several contestants share stays warmer in
    // the caches and predictors than one that runs alone, and would be favoured.
    const char* baseline = std::getenv("ORVANE_BASELINE_DLL");
#else
    const char* baseline = nullptr;
#endif
    for (int block : kBlocks) {
        if (baseline && block != 512) continue;
        tuners.push_back(std::make_unique<PluginTuner>(rate, block));
        if (!tuners.back()->ready()) {
            state.SkipWithError("the tuner could not be set up");
            return;
        }
        PluginTuner* t = tuners.back().get();
        contestants.push_back(
            {"b" + std::to_string(block),
             [t, block, &buffers](const float* l, const float* r, size_t frames) {
                 for (size_t start = 0; start < frames; start += static_cast<size_t>(block)) {
                     float* in[2] = {const_cast<float*>(l + start), const_cast<float*>(r + start)};
                     float* out[2] = {buffers.outLeft.data(), buffers.outRight.data()};
                     t->processReplacing(in, out, block);
                 }
                 benchmark::DoNotOptimize(buffers.outLeft.data());
             },
             {}});
    }
#if defined(_WIN32)
    if (baseline) {
        tuners.push_back(std::make_unique<PluginTuner>(rate, 512, baseline));
        if (!tuners.back()->ready()) {
            state.SkipWithError("the baseline library could not be set up");
            return;
        }
        PluginTuner* t = tuners.back().get();
        contestants.push_back(
            {"base512",
             [t, &buffers](const float* l, const float* r, size_t frames) {
                 for (size_t start = 0; start < frames; start += 512) {
                     float* in[2] = {const_cast<float*>(l + start), const_cast<float*>(r + start)};
                     float* out[2] = {buffers.outLeft.data(), buffers.outRight.data()};
                     t->processReplacing(in, out, 512);
                 }
                 benchmark::DoNotOptimize(buffers.outLeft.data());
             },
             {}});
    }
#else
    std::vector<std::unique_ptr<Peer>> peers;
    for (const char* method : {"schmitt", "yinfft"}) {
        peers.push_back(std::make_unique<Peer>(method, rate));
        if (!peers.back()->ready()) {
            state.SkipWithError("aubio could not be set up");
            return;
        }
        Peer* p = peers.back().get();
        contestants.push_back(
            {method, [p](const float* l, const float* r, size_t frames) { p->run(l, r, frames); }, {}});
    }
#endif

    // The left + right sum runs through the same mono signal on both channels.
    const size_t stretches = signal.size() / kStretch;
    size_t at = 0;
    auto stretch = [&](Contestant& c, size_t index) {
        const float* s = signal.data() + index * kStretch;
        c.run(s, s, kStretch);
    };
    // One second of warm-up, so every detector has met the signal.
    for (size_t i = 0; i * kStretch < static_cast<size_t>(rate); ++i)
        for (Contestant& c : contestants) stretch(c, i % stretches);
    const std::string key =
        std::string(benchsignals::name(kind)) + "/" + std::to_string(static_cast<int>(rate));
    const uint32_t id = nameId(key);
    const Contestant* tuner512 = nullptr;
    const Contestant* schmitt = nullptr;
    for (const Contestant& c : contestants) {
        if (c.name == "b512") tuner512 = &c;
        if (c.name == "schmitt") schmitt = &c;
    }
    // Per paired repetition, the 32-bit tuner over the native tuner and over native schmitt.
    std::vector<double> pairedRatios, pairedFigures;
    size_t round = 0;
    for (auto _ : state) {
        const bool paired = pairs().begin();
        for (size_t k = 0; k < contestants.size(); ++k) {
            Contestant& c = contestants[(k + round) % contestants.size()];
            const auto t0 = std::chrono::steady_clock::now();
            stretch(c, at);
            c.seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        if (paired && round < static_cast<size_t>(pairing::kMaxRepetitions)) {
            pairing::Exchange& x = *pairs().exchange();
            if (kNativeSide) {
                x.tuner[round] = tuner512->seconds.back();
                x.peer[round] = schmitt ? schmitt->seconds.back() : 0.0;
                x.benchmark.store(id, std::memory_order_relaxed);
            } else if (x.benchmark.load(std::memory_order_relaxed) == id && x.tuner[round] > 0.0 &&
                       x.peer[round] > 0.0) {
                pairedRatios.push_back(tuner512->seconds.back() / x.tuner[round]);
                pairedFigures.push_back(tuner512->seconds.back() / x.peer[round]);
            }
        }
        if (paired) pairs().end();
        at = at + 1 == stretches ? 0 : at + 1;
        ++round;
    }

    std::map<std::string, const Contestant*> byName;
    for (const Contestant& c : contestants) {
        byName[c.name] = &c;
        state.counters[c.name] = median(c.seconds) * 1e9 / static_cast<double>(kStretch);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kStretch));
    state.counters["x_copy"] = medianRatio(*byName["b512"], *byName["copy"]);
    std::string label;
    auto add = [&label](const std::string& part) { label += (label.empty() ? "" : "; ") + part; };
    if (byName.count("b16")) {
        const double small = medianRatio(*byName["b16"], *byName["b512"]);
        state.counters["x16"] = small;
        add(verdict("16/512", small, kSmallBlockGoal));
    }
    const double goal = benchsignals::isTone(kind) ? kToneGoal : kNoiseGoal;
#if defined(_WIN32)
    if (byName.count("base512")) {
        const double change = medianRatio(*byName["b512"], *byName["base512"]);
        state.counters["x_baseline"] = change;
        char text[64];
        std::snprintf(text, sizeof text, "%.3f x the baseline library", change);
        add(text);
    }
    // Against the native schmitt and the native tuner of the same repetitions.
    if (!pairedRatios.empty()) {
        const double figure = median(pairedFigures), ratio = median(pairedRatios);
        state.counters["x_native_schmitt"] = figure;
        state.counters["x_native_figure"] = ratio;
        state.counters["paired"] = static_cast<double>(pairedRatios.size());
        char paired[80];
        std::snprintf(paired, sizeof paired, " (median of %zu repetitions taken in turn with native)",
                      pairedRatios.size());
        add(verdict("32-bit/native schmitt", figure, goal));
        add(verdict("against native's figure", ratio, kWineGoal) + paired);
    } else {
        add("no native figures (run through tools/run-benchmarks.sh)");
    }
#else
    const double peer = medianRatio(*byName["b512"], *byName["schmitt"]);
    state.counters["x_schmitt"] = peer;
    state.counters["x_yinfft"] = medianRatio(*byName["b512"], *byName["yinfft"]);
    // The tone goal was set on the golden pluck; the strings are the harder tone, with
    // many candidates at every crossing, and are held to it as well.
    add(verdict(kind == Kind::Strings ? "tuner/schmitt (harder tone)" : "tuner/schmitt", peer, goal));
#endif
    state.SetLabel(label);
}

struct Registrar {
    Registrar() {
        for (Kind kind : {Kind::Pluck, Kind::Strings, Kind::White, Kind::Pink})
            for (double rate : {44100.0, 96000.0, 192000.0}) {
                const std::string name = std::string("audio/") + benchsignals::name(kind) + "/" +
                                         std::to_string(static_cast<int>(rate));
                benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(
                    name.c_str(), [kind, rate](benchmark::State& s) { audioPath(s, kind, rate); });
                b->Unit(benchmark::kMillisecond);
                // Taking turns, both sides run the same count; alone, long enough.
                if (pairs().active())
                    b->Iterations(pairedRepetitions());
                else
                    b->MinTime(1.0);
            }
    }
} registrar;

}  // namespace
