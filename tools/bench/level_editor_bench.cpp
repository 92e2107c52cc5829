// Orvane Level's editor paint on its Meters and History pages (400 x 272): a paint in
// which nothing changed (the cost of every audio-driven refresh between changes) and
// one in which every meter, peak display and wave moves. Each is timed in rounds
// interleaved with rounds of copying the whole back buffer once (what the window's
// blit after every paint moves), so x_blit is the paint's cost in blits, measured in
// the same run under the same load.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "controls/JtControlLibraries.h"
#include "editor/JtEditorPainter.h"
#include "gui/JtSurface.h"
#include "level/LevelPlugin.h"
#include "skin/JtControlFactory.h"
#include "skin/JtSkin.h"
#include "skin/JtSkinParser.h"
#ifndef _WIN32
#include "LevelResources.h"
#include "platform/Platform.h"
#endif

namespace {

constexpr int kBlock = 441;
constexpr int kPaintsPerRound = 64;

// The effect after a second of a stereo tone, with its skin bound and the page drawn.
struct Face {
    explicit Face(int32_t shownPage) : page(shownPage) {
#ifndef _WIN32
        jt::platform::clearRegisteredResources();
        registerLevelResources();
        jt::platform::setModuleFolder(ORVANE_LEVEL_SOURCE_DIR "/");
#endif
        effect = std::make_unique<LevelPlugin>(nullptr);
        effect->setSampleRate(44100.0f);
        effect->resume();
        for (int b = 0; b < 100; ++b) play(0.5, 0.25);
        JtControlFactory factory(effect.get(), kFrameworkControls);
        skin.reset(loadEmbeddedSkin(factory));
        if (!skin) return;
        skin->attachView(nullptr, nullptr);
        surface = std::make_unique<JtSurface>(skin->width(), skin->height() + JtEditorPainter::kCreditHeight);
        JtEditorPainter::redrawAll(*surface, *skin, effect.get(), page);
        JtEditorPainter::drawControls(*surface, *skin, page);
        copy.resize(static_cast<size_t>(surface->width() * surface->height()));
    }

    // One block of a 441 Hz tone at the given amplitudes.
    void play(double left, double right) {
        std::vector<float> l(kBlock), r(kBlock), outL(kBlock), outR(kBlock);
        for (int i = 0; i < kBlock; ++i) {
            const double w = std::sin(2.0 * 3.14159265358979323846 * (phase + i) / 100.0);
            l[static_cast<size_t>(i)] = static_cast<float>(left * w);
            r[static_cast<size_t>(i)] = static_cast<float>(right * w);
        }
        phase = (phase + kBlock) % 100;
        float* ins[2] = {l.data(), r.data()};
        float* outs[2] = {outL.data(), outR.data()};
        effect->processReplacing(ins, outs, kBlock);
    }

    void paint() { JtEditorPainter::drawControls(*surface, *skin, page); }
    void blit() {
        std::memcpy(copy.data(), surface->pixels(), copy.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }

    int32_t page;
    int phase = 0;
    std::unique_ptr<LevelPlugin> effect;
    std::unique_ptr<JtSkin> skin;
    std::unique_ptr<JtSurface> surface;
    std::vector<uint32_t> copy;
};

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Rounds of kPaintsPerRound paints (after prepare() set up what moves), each followed
// by a round of as many blits; the figures are per paint.
template <typename Prepare>
void paintAgainstBlit(benchmark::State& state, int32_t page, Prepare prepare) {
    Face face(page);
    if (!face.skin) return state.SkipWithError("no embedded skin");
    double painting = 0.0, blitting = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(face);
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < kPaintsPerRound; ++k) {
            if (k) {
                state.PauseTiming();
                prepare(face);
                state.ResumeTiming();
                t0 = std::chrono::steady_clock::now();
            }
            face.paint();
            benchmark::DoNotOptimize(face.surface->pixels());
            painting += seconds(t0);
        }
        state.PauseTiming();
        const auto t1 = std::chrono::steady_clock::now();
        for (int k = 0; k < kPaintsPerRound; ++k) face.blit();
        blitting += seconds(t1);
        state.ResumeTiming();
    }
    const double paints = static_cast<double>(state.iterations()) * kPaintsPerRound;
    state.counters["ns_per_paint"] = painting / paints * 1e9;
    if (blitting > 0.0) state.counters["x_blit"] = painting / blitting;
}

// The page as a refresh finds it most of the time: nothing moved since the last paint.
void BM_LevelPaintNothingChanged(benchmark::State& state) {
    paintAgainstBlit(state, static_cast<int32_t>(state.range(0)), [](Face&) {});
}
BENCHMARK(BM_LevelPaintNothingChanged)->Arg(1)->Arg(2);

// Every meter moving: a block whose level differs from the last one's lights other
// segments, changes both peaks by more than the displays' tolerance and writes new
// history entries, so every control of the page repaints.
void BM_LevelPaintEveryMeterMoving(benchmark::State& state) {
    paintAgainstBlit(state, static_cast<int32_t>(state.range(0)), [](Face& face) {
        static int turn = 0;
        const double level = (turn++ % 2) ? 0.9 : 0.05;
        face.effect->resetProcessing();  // the peaks fall at once instead of holding
        for (int b = 0; b < 3; ++b) face.play(level, level * 0.5);
    });
}
BENCHMARK(BM_LevelPaintEveryMeterMoving)->Arg(1)->Arg(2);

}  // namespace
