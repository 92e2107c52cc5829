// What an instance of the tuner costs natively, created as the Windows library creates
// it for a host (constructed, checked complete, set to 44.1 kHz; then open, rate,
// block size and resume through the dispatcher) together with its skin (loaded from
// the embedded resources, bound, and drawn once in full, as an editor's first paint
// does). Against floors measured in the same rounds:
// - the first instance, with no other alive, so its skin decodes the three images:
//   against decoding those images alone;
// - every further instance while a first one stays alive: against one full redraw of
//   the first one's skin, the least a new editor does;
// - the heap each further instance holds, without a skin and with one: against the
//   analysis' own rings, the state no instance can do without.
// The Windows counterpart, under Wine, is instance_bench.exe.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "OrvaneResources.h"
#include "analysis/PolarityTracker.h"
#include "controls/JtControlLibraries.h"
#include "controls/display/JtDisplayControls.h"
#include "editor/JtEditorPainter.h"
#include "gui/JtSurface.h"
#include "image/JtSharedImages.h"
#include "shell/JtEffectCreation.h"
#include "skin/JtControlFactory.h"
#include "skin/JtSkin.h"
#include "skin/JtSkinParser.h"
#include "tuner/TunerPlugin.h"

namespace {

VstIntPtr hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

JtPlugin* constructTuner(audioMasterCallback host) { return new (std::nothrow) TunerPlugin(host); }

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

size_t heapInUse() { return mallinfo2().uordblks; }

// An effect and, when asked, its skin drawn once; closed as a host closes it.
struct Instance {
    explicit Instance(bool withSkin) {
        effect = createCompleteEffect(constructTuner, hostCallback);
        if (!effect) return;
        AEffect* record = effect->getAeffect();
        record->dispatcher(record, effOpen, 0, 0, nullptr, 0.0f);
        record->dispatcher(record, effSetSampleRate, 0, 0, nullptr, 44100.0f);
        record->dispatcher(record, effSetBlockSize, 0, 512, nullptr, 0.0f);
        record->dispatcher(record, effMainsChanged, 0, 1, nullptr, 0.0f);
        if (!withSkin) return;
        JtControlFactory factory(effect, kFrameworkControls, kCentDisplayCreators);
        skin.reset(loadEmbeddedSkin(factory));
        if (!skin) return;
        skin->attachView(nullptr, nullptr);
        surface = std::make_unique<JtSurface>(skin->width(), skin->height() + JtEditorPainter::kCreditHeight);
        JtEditorPainter::redrawAll(*surface, *skin, effect, 1);
    }
    ~Instance() {
        // The skin's controls point into the effect: it goes first.
        surface.reset();
        skin.reset();
        if (!effect) return;
        AEffect* record = effect->getAeffect();
        record->dispatcher(record, effMainsChanged, 0, 0, nullptr, 0.0f);
        record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f);
    }
    bool complete(bool withSkin) const { return effect && (!withSkin || (skin && surface)); }

    JtPlugin* effect = nullptr;
    std::unique_ptr<JtSkin> skin;
    std::unique_ptr<JtSurface> surface;
};

void label(benchmark::State& state, const char* what, double ratio) {
    char text[120];
    std::snprintf(text, sizeof text, "%s %.2f", what, ratio);
    state.SetLabel(text);
}

void BM_FirstInstanceWithSkin(benchmark::State& state) {
    registerOrvaneResources();
    double ours = 0.0, floor = 0.0;
    int64_t rounds = 0;
    for (auto _ : state) {
        double t = now();
        {
            auto bg = loadSharedImageResource("VORL_BG", "PNG_FILE");
            auto note = loadSharedImageResource("HX_NOTE", "PNG_FILE");
            auto meter = loadSharedImageResource("HX_METER", "PNG_FILE");
            if (!bg || !note || !meter) return state.SkipWithError("the embedded images do not decode");
        }
        floor += now() - t;
        t = now();
        {
            Instance instance(true);
            if (!instance.complete(true)) return state.SkipWithError("no instance");
        }
        ours += now() - t;
        ++rounds;
    }
    const double n = static_cast<double>(rounds);
    state.counters["ms"] = ours * 1e3 / n;
    state.counters["decode_ms"] = floor * 1e3 / n;
    label(state, "first instance / decoding its images", ours / floor);
}

void BM_FurtherInstanceWithSkin(benchmark::State& state) {
    registerOrvaneResources();
    Instance first(true);
    if (!first.complete(true)) return state.SkipWithError("no first instance");
    double ours = 0.0, floor = 0.0;
    int64_t rounds = 0;
    for (auto _ : state) {
        double t = now();
        JtEditorPainter::redrawAll(*first.surface, *first.skin, first.effect, 1);
        benchmark::DoNotOptimize(first.surface->pixels());
        floor += now() - t;
        t = now();
        {
            Instance further(true);
            if (!further.complete(true)) return state.SkipWithError("no further instance");
        }
        ours += now() - t;
        ++rounds;
    }
    const double n = static_cast<double>(rounds);
    state.counters["ms"] = ours * 1e3 / n;
    state.counters["redraw_ms"] = floor * 1e3 / n;
    label(state, "further instance / one full redraw", ours / floor);
}

// The rings both trackers allocate at 44.1 kHz: the samples and the magnitude bounds.
double ringBytes(const TunerPlugin& tuner) {
    const int32_t n = tuner.detector().positive.ringLength();
    const int32_t chunks = (n + PolarityTracker::kBoundChunk - 1) / PolarityTracker::kBoundChunk;
    return 2.0 * static_cast<double>(n + 2 * chunks) * sizeof(double);
}

void heapPerInstance(benchmark::State& state, bool withSkin) {
    registerOrvaneResources();
    // A first one holds the shared images and whatever is made once per process.
    Instance first(true);
    if (!first.complete(true)) return state.SkipWithError("no first instance");
    constexpr int kInstances = 32;
    double perInstance = 0.0;
    for (auto _ : state) {
        const size_t before = heapInUse();
        std::vector<std::unique_ptr<Instance>> more;
        for (int i = 0; i < kInstances; ++i) {
            more.push_back(std::make_unique<Instance>(withSkin));
            if (!more.back()->complete(withSkin)) return state.SkipWithError("no further instance");
        }
        perInstance = static_cast<double>(heapInUse() - before) / kInstances;
    }
    const double rings = ringBytes(*static_cast<TunerPlugin*>(first.effect));
    state.counters["MB_per_instance"] = perInstance / (1024.0 * 1024.0);
    state.counters["rings_MB"] = rings / (1024.0 * 1024.0);
    label(state, "heap per further instance / the rings", perInstance / rings);
}

void BM_HeapPerFurtherInstance(benchmark::State& state) { heapPerInstance(state, false); }
void BM_HeapPerFurtherInstanceWithSkin(benchmark::State& state) { heapPerInstance(state, true); }

}  // namespace

BENCHMARK(BM_FirstInstanceWithSkin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FurtherInstanceWithSkin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeapPerFurtherInstance)->Iterations(4);
BENCHMARK(BM_HeapPerFurtherInstanceWithSkin)->Iterations(4);
