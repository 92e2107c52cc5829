// The editor's paint work on the tuner's own skin, at its 267 x 218 size: the full
// redraw of a window (re)build or page change, the paint of an audio-driven update
// in which nothing changed (what most paints are), and one in which every control
// repaints.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "controls/display/JtControl.h"
#include "controls/JtControlLibraries.h"
#include "controls/display/JtDisplayControls.h"
#include "editor/JtEditorPainter.h"
#include "gui/JtSurface.h"
#include "tuner/TunerPlugin.h"
#include "skin/JtSkin.h"
#include "skin/JtSkinParser.h"
#include "skin/JtControlFactory.h"
#ifndef _WIN32
#include "OrvaneResources.h"
#endif

namespace {

// A tuner that has heard an A (440 Hz) and the skin bound to it.
struct Face {
    Face() : plugin(nullptr) {
#ifndef _WIN32
        registerOrvaneResources();
#endif
        plugin.setSampleRate(44100.0f);
        plugin.resume();
        std::vector<float> in(512), out(512);
        float* ins[2] = {in.data(), in.data()};
        float* outs[2] = {out.data(), out.data()};
        const double pi = std::acos(-1.0);
        for (long start = 0; start < 44100; start += 512) {
            for (int i = 0; i < 512; ++i)
                in[static_cast<size_t>(i)] = static_cast<float>(
                    0.4 * std::sin(2.0 * pi * 440.0 * static_cast<double>(start + i) / 44100.0));
            plugin.processReplacing(ins, outs, 512);
        }
        JtControlFactory factory(&plugin, kFrameworkControls, kCentDisplayCreators);
        skin = loadEmbeddedSkin(factory);
        if (skin) skin->attachView(nullptr, nullptr);
    }
    ~Face() { delete skin; }
    TunerPlugin plugin;
    JtSkin* skin = nullptr;
};

void BM_FullRedraw(benchmark::State& state) {
    Face face;
    if (!face.skin) return state.SkipWithError("no embedded skin");
    JtSurface surface(face.skin->width(), face.skin->height() + JtEditorPainter::kCreditHeight);
    for (auto _ : state) {
        JtEditorPainter::redrawAll(surface, *face.skin, &face.plugin, 1);
        benchmark::DoNotOptimize(surface.pixels());
    }
}
BENCHMARK(BM_FullRedraw);

void BM_PaintNothingChanged(benchmark::State& state) {
    Face face;
    if (!face.skin) return state.SkipWithError("no embedded skin");
    JtSurface surface(face.skin->width(), face.skin->height() + JtEditorPainter::kCreditHeight);
    JtEditorPainter::redrawAll(surface, *face.skin, &face.plugin, 1);
    JtEditorPainter::drawControls(surface, *face.skin, 1);
    for (auto _ : state) {
        JtEditorPainter::drawControls(surface, *face.skin, 1);
        benchmark::DoNotOptimize(surface.pixels());
    }
}
BENCHMARK(BM_PaintNothingChanged);

void BM_PaintEveryControl(benchmark::State& state) {
    Face face;
    if (!face.skin) return state.SkipWithError("no embedded skin");
    JtSurface surface(face.skin->width(), face.skin->height() + JtEditorPainter::kCreditHeight);
    JtEditorPainter::redrawAll(surface, *face.skin, &face.plugin, 1);
    const JtArray<JtControl*>& controls = face.skin->controls();
    for (auto _ : state) {
        for (int32_t i = 0; i < controls.count(); ++i) controls.at(i)->markDirty();
        JtEditorPainter::drawControls(surface, *face.skin, 1);
        benchmark::DoNotOptimize(surface.pixels());
    }
}
BENCHMARK(BM_PaintEveryControl);

}  // namespace
