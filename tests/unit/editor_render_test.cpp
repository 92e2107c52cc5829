// The tuner's editor face drawn without a window: the embedded skin loads with the
// build's text renderer, the tuner measures a tone, and the editor's full redraw and
// paint show it. The renders are written as PPM files so that the Windows build's
// host test can check that the screen of a real editor window shows the same
// non-text pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/display/JtControl.h"
#include "controls/JtControlLibraries.h"
#include "controls/display/JtDisplayControls.h"
#include "editor/JtEditorPainter.h"
#include "gui/JtSurface.h"
#include "tuner/TunerPlugin.h"
#include "skin/JtResource.h"
#include "skin/JtSkin.h"
#include "skin/JtSkinParser.h"
#include "skin/JtControlFactory.h"
#ifndef _WIN32
#include "OrvaneResources.h"
#endif

namespace {

constexpr double kRate = 44100.0;
constexpr int kBlock = 256;

struct Render {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

void writePpm(const Render& r, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fprintf(f, "P6\n%d %d\n255\n", r.width, r.height);
    for (uint32_t p : r.pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                      static_cast<unsigned char>(p)};
        std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
}

// A tone (0 Hz: silence) through a fresh tuner for 1.5 s, then the editor drawn as a
// window would be: full redraw, then a paint.
Render renderTuner(double frequency, float tune) {
    TunerPlugin plugin(nullptr);
    plugin.setSampleRate(static_cast<float>(kRate));
    plugin.setParameter(TunerPlugin::kTuneIndex, tune);
    plugin.resume();
    JtControlFactory factory(&plugin, kFrameworkControls, kCentDisplayCreators);
    JtSkin* skin = loadEmbeddedSkin(factory);
    Render r;
    EXPECT_NE(skin, nullptr);
    if (!skin) return r;
    EXPECT_EQ(skin->width(), 267);
    EXPECT_EQ(skin->height(), 206);
    EXPECT_EQ(skin->controls().count(), 4);
    skin->attachView(nullptr, nullptr);

    std::vector<float> left(kBlock), right(kBlock);
    float* ins[2] = {left.data(), right.data()};
    std::vector<float> outL(kBlock), outR(kBlock);
    float* outs[2] = {outL.data(), outR.data()};
    const double pi = std::acos(-1.0);
    for (long start = 0; start < static_cast<long>(kRate * 1.5); start += kBlock) {
        for (int i = 0; i < kBlock; ++i) {
            const double t = static_cast<double>(start + i) / kRate;
            left[static_cast<size_t>(i)] = right[static_cast<size_t>(i)] =
                static_cast<float>(0.4 * std::sin(2.0 * pi * frequency * t));
        }
        plugin.processReplacing(ins, outs, kBlock);
    }

    JtSurface surface(skin->width(), skin->height() + JtEditorPainter::kCreditHeight);
    JtEditorPainter::redrawAll(surface, *skin, &plugin, 1);
    JtEditorPainter::drawControls(surface, *skin, 1);
    r.width = surface.width();
    r.height = surface.height();
    r.pixels.assign(surface.pixels(), surface.pixels() + static_cast<size_t>(r.width * r.height));
    delete skin;
    return r;
}

Render renderBackgroundOnly() {
    TunerPlugin plugin(nullptr);
    JtControlFactory factory(&plugin, kFrameworkControls, kCentDisplayCreators);
    JtSkin* skin = loadEmbeddedSkin(factory);
    Render r;
    if (!skin || !skin->background()) return r;
    JtSurface surface(skin->width(), skin->height() + JtEditorPainter::kCreditHeight);
    skin->background()->drawFrame(surface, 0);
    r.width = surface.width();
    r.height = surface.height();
    r.pixels.assign(surface.pixels(), surface.pixels() + static_cast<size_t>(r.width * r.height));
    delete skin;
    return r;
}

// Rectangles of the embedded skin's controls.
struct Box {
    int x, y, w, h;
};
constexpr Box kNote{54, 75, 159, 50};
constexpr Box kMeter{9, 133, 248, 25};
constexpr Box kFrequency{174, 182, 83, 14};

bool sameIn(const Render& a, const Render& b, const Box& box) {
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x)
            if (a.at(x, y) != b.at(x, y)) return false;
    return true;
}

class EditorRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
#ifndef _WIN32
        registerOrvaneResources();
#endif
    }
};

TEST_F(EditorRender, TheEmbeddedSkinShowsWhatTheTunerMeasures) {
    const Render silence = renderTuner(0.0, 0.5f);
    const Render inTune = renderTuner(440.0, 0.5f);
    const Render sharp = renderTuner(445.0, 0.5f);  // +20 cents against Tune 440
    const Render background = renderBackgroundOnly();
    ASSERT_EQ(silence.width, 267);
    ASSERT_EQ(silence.height, 218);
    ASSERT_EQ(background.width, 267);

    // No signal: nothing written over the face where the frequency goes.
    EXPECT_TRUE(sameIn(silence, background, kFrequency));
    EXPECT_FALSE(sameIn(inTune, background, kFrequency));
    // Both tones are an A; only the meter tells them apart.
    EXPECT_FALSE(sameIn(inTune, silence, kNote));
    EXPECT_TRUE(sameIn(inTune, sharp, kNote));
    EXPECT_FALSE(sameIn(inTune, sharp, kMeter));
    EXPECT_FALSE(sameIn(inTune, silence, kMeter));

    const std::string dir = ORVANE_EDITOR_RENDER_DIR;
    writePpm(silence, dir + "/silence.ppm");
    writePpm(inTune, dir + "/a440.ppm");
    writePpm(sharp, dir + "/a445.ppm");
}

}  // namespace
