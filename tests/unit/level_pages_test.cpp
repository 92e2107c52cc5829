// Orvane Level's editor drawn without a window while a test signal plays through the
// effect: on the Meters page the lit segments, the peak texts and the status, on the
// History page the wave columns, each checked against values worked out here from the
// signal's samples alone (the effect's documented scales applied to them). The pages
// are written as PPM files too (build/native/level-render), for the demo and for
// looking at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "LevelResources.h"
#include "controls/JtControlLibraries.h"
#include "controls/display/JtDefMeter.h"
#include "controls/display/JtDefPeak.h"
#include "controls/display/JtValue.h"
#include "controls/display/JtWave.h"
#include "editor/JtEditorPainter.h"
#include "gui/JtSurface.h"
#include "level/LevelPlugin.h"
#include "platform/Platform.h"
#include "skin/JtControlFactory.h"
#include "skin/JtResource.h"
#include "skin/JtSkin.h"
#include "skin/JtSkinParser.h"

namespace {

constexpr double kRate = 44100.0;
constexpr int kBlock = 441;
constexpr double kPi = 3.14159265358979323846;
constexpr int kHistoryStep = 882;  // 0.02 s at 44100 Hz

// Stereo test signals as the host hands them over (float), 441 Hz: 100 samples a
// period, so every crest is sampled.
struct Signal {
    std::vector<float> left, right;
    // Each channel's amplitude as a function of time in seconds.
    template <typename L, typename R>
    Signal(double seconds, L leftAmplitude, R rightAmplitude) {
        const auto n = static_cast<size_t>(seconds * kRate);
        for (size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double wave = std::sin(2.0 * kPi * 441.0 * t);
            left.push_back(static_cast<float>(leftAmplitude(t) * wave));
            right.push_back(static_cast<float>(rightAmplitude(t) * wave));
        }
    }
    // The largest magnitude of a channel over samples [from, to).
    static double peak(const std::vector<float>& channel, size_t from, size_t to) {
        double m = 0.0;
        for (size_t i = from; i < to && i < channel.size(); ++i) m = std::max(m, std::fabs(double{channel[i]}));
        return m;
    }
};

// What the effect's documented scales make of a linear peak: dBFS, the -60..0 dB
// fraction, the 3 dB segments.
struct Reading {
    double db, fraction;
    int segments;
    explicit Reading(double peak) {
        db = 20.0 * std::log10(peak);
        fraction = std::clamp((db + 60.0) / 60.0, 0.0, 1.0);
        segments = std::clamp(static_cast<int>(std::floor((db + 60.0) / 3.0)), 0, 20);
    }
};

class LevelFace : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        jt::platform::clearRegisteredResources();
        registerLevelResources();
        // The skin font lies beside the library; natively, beside the skin's sources.
        jt::platform::setModuleFolder(ORVANE_SOURCE_DIR "/examples/level/");
    }

    void SetUp() override { open(); }

    // A fresh effect at 44100 Hz with the skin bound to it.
    void open() {
        skin.reset();
        effect = std::make_unique<LevelPlugin>(nullptr);
        effect->setSampleRate(static_cast<float>(kRate));
        effect->resume();
        JtControlFactory factory(effect.get(), kFrameworkControls);
        skin.reset(loadEmbeddedSkin(factory));
        ASSERT_TRUE(skin);
        ASSERT_EQ(skin->width(), 400);
        ASSERT_EQ(skin->height(), 260);
        skin->attachView(nullptr, nullptr);
    }

    void play(const Signal& s) {
        std::vector<float> outL(kBlock), outR(kBlock);
        for (size_t start = 0; start + kBlock <= s.left.size(); start += kBlock) {
            float* ins[2] = {const_cast<float*>(s.left.data() + start), const_cast<float*>(s.right.data() + start)};
            float* outs[2] = {outL.data(), outR.data()};
            effect->processReplacing(ins, outs, kBlock);
        }
    }

    void render(int32_t page, const char* name) {
        JtEditorPainter::redrawAll(surface, *skin, effect.get(), page);
        JtEditorPainter::drawControls(surface, *skin, page);
        FILE* f = std::fopen((std::string(ORVANE_LEVEL_RENDER_DIR) + "/" + name + ".ppm").c_str(), "wb");
        ASSERT_NE(f, nullptr) << name;
        std::fprintf(f, "P6\n%d %d\n255\n", surface.width(), surface.height());
        for (int32_t i = 0; i < surface.width() * surface.height(); ++i) {
            const uint32_t p = surface.pixels()[i];
            const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                          static_cast<unsigned char>(p)};
            std::fwrite(rgb, 1, 3, f);
        }
        std::fclose(f);
    }

    // The skin's controls of a kind in skin order: the left channel's before the right's.
    template <typename T>
    std::vector<T*> controls() const {
        std::vector<T*> found;
        for (JtControl* c : skin->controls())
            if (auto* typed = dynamic_cast<T*>(c)) found.push_back(typed);
        return found;
    }

    uint32_t at(int32_t x, int32_t y) const { return surface.pixelAt(x, y); }
    uint32_t colour(const char* name) const {
        const auto* r = static_cast<const JtColourResource*>(skin->findResource(name));
        EXPECT_NE(r, nullptr) << name;
        if (!r) return 0;
        const JtColour& c = r->colour();
        return (uint32_t{c.red} << 16) | (uint32_t{c.green} << 8) | c.blue;
    }

    std::unique_ptr<LevelPlugin> effect;
    std::unique_ptr<JtSkin> skin;
    JtSurface surface{400, 260 + JtEditorPainter::kCreditHeight};
};

// Rows of column x (view coordinates) from top to bottom holding a colour.
std::vector<int32_t> rowsOf(const JtSurface& s, int32_t x, int32_t top, int32_t bottom, uint32_t rgb) {
    std::vector<int32_t> rows;
    for (int32_t y = top; y < bottom; ++y)
        if (s.pixelAt(x, y) == rgb) rows.push_back(y);
    return rows;
}

std::string label(double db) {
    char text[32];
    std::snprintf(text, sizeof text, "Peak: %.1f dB", db);
    return text;
}

TEST_F(LevelFace, TheMetersPageShowsTheSignalsLevelsPeaksAndStatus) {
    struct Case {
        double left, right, gainDb;
        const char* status;
        const char* render;
    };
    const Case cases[] = {{0.4, 0.2, 0.0, "0.0 dB", "meters"}, {0.8, 0.05, 6.0, "+6.0 dB", "meters-over"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.render);
        open();
        effect->setParameter(LevelPlugin::kGain, static_cast<float>((c.gainDb + 24.0) / 36.0));
        const Signal signal(1.0, [&](double) { return c.left; }, [&](double) { return c.right; });
        play(signal);
        render(1, c.render);
        const double gain = std::pow(10.0, c.gainDb / 20.0);
        const Reading readings[2] = {Reading(Signal::peak(signal.left, 0, signal.left.size()) * gain),
                                     Reading(Signal::peak(signal.right, 0, signal.right.size()) * gain)};
        const uint32_t on = colour("segon"), off = colour("segoff");

        const std::vector<JtDefFracMeter*> bars = controls<JtDefFracMeter>();
        const std::vector<JtDefMeter*> columns = controls<JtDefMeter>();
        const std::vector<JtDefPeak*> boxes = controls<JtDefPeak>();
        const std::vector<JtTextPeak*> texts = controls<JtTextPeak>();
        ASSERT_EQ(bars.size(), 2u);
        ASSERT_EQ(columns.size(), 2u);
        ASSERT_EQ(boxes.size(), 2u);
        ASSERT_EQ(texts.size(), 2u);
        for (int ch = 0; ch < 2; ++ch) {
            const Reading& r = readings[ch];
            SCOPED_TRACE(ch ? "right" : "left");
            // The bars fill left to right: a share of their segments, rounded.
            const JtDefFracMeter& bar = *bars[static_cast<size_t>(ch)];
            const int lit = static_cast<int>(r.fraction * bar.segments() + 0.5);
            for (int32_t i = 0; i < bar.segments(); ++i)
                EXPECT_EQ(at(bar.x() + 5 * i + 2, bar.y() + bar.height() / 2), i < lit ? on : off) << "bar segment " << i;
            // The columns fill from the bottom, one segment per 3 dB.
            const JtDefMeter& column = *columns[static_cast<size_t>(ch)];
            ASSERT_EQ(column.segments(), 20);
            for (int32_t i = 0; i < 20; ++i)
                EXPECT_EQ(at(column.x() + column.width() / 2, column.y() + 5 * i + 2), i >= 20 - r.segments ? on : off)
                    << "column segment " << i;
            const bool over = r.db > 0.0;
            EXPECT_EQ(boxes[static_cast<size_t>(ch)]->lastLabel(), label(r.db));
            EXPECT_EQ(boxes[static_cast<size_t>(ch)]->lastOver(), over);
            const JtRect& inner = boxes[static_cast<size_t>(ch)]->innerBox();
            EXPECT_EQ(at(boxes[static_cast<size_t>(ch)]->x() + inner.left, boxes[static_cast<size_t>(ch)]->y() + inner.top),
                      colour(over ? "peakover" : "peaknormal"));
            EXPECT_EQ(texts[static_cast<size_t>(ch)]->lastLabel(), label(r.db));
            EXPECT_EQ(texts[static_cast<size_t>(ch)]->lastOver(), over);
        }
        const std::vector<JtFeatureText*> status = controls<JtFeatureText>();
        ASSERT_EQ(status.size(), 1u);
        EXPECT_STREQ(status[0]->lastText(), c.status);
    }
    render(3, "controls");  // for the demo: the page the input controls will fill
}

TEST_F(LevelFace, TheHistoryPageShowsTheEnvelopeWithTheNewestStepAtTheRight) {
    // Eight seconds, 400 history steps: the left swells, the right fades.
    const double seconds = 8.0;
    const Signal signal(
        seconds, [&](double t) { return 0.1 + 0.8 * t / seconds; }, [&](double t) { return 0.9 - 0.8 * t / seconds; });
    play(signal);
    render(2, "history");
    const int newest = static_cast<int>(signal.left.size() / kHistoryStep) - 1;
    const uint32_t left = colour("leftink"), right = colour("rightink"), line = colour("waveline");

    const std::vector<JtWave*> waves = controls<JtWave>();
    ASSERT_EQ(waves.size(), 2u);
    for (JtWave* wave : waves) {
        const auto* zoom = dynamic_cast<JtZoomWave*>(wave);
        SCOPED_TRACE(zoom ? "zoom wave" : "wave");
        const int32_t areaHeight = zoom ? zoom->waveArea().bottom : wave->height();
        const int32_t top = wave->y();
        const int32_t centre = top + wave->centreY();
        const double half = wave->halfHeight();
        for (int32_t col = 0; col < wave->width(); ++col) {
            const int step = newest - (wave->width() - 1 - col);
            const size_t from = static_cast<size_t>(step) * kHistoryStep;
            const double maxL = Signal::peak(signal.left, from, from + kHistoryStep);
            const double maxR = Signal::peak(signal.right, from, from + kHistoryStep);
            const int32_t x = wave->x() + col;
            // The left stroke rises from the centre to its envelope, the right falls;
            // rows where a centre or peak line crosses show the line instead.
            const auto span = [&](int32_t a, int32_t b) {
                std::vector<int32_t> rows;
                for (int32_t y = std::min(a, b); y < std::max(a, b); ++y) rows.push_back(y);
                return rows;
            };
            const int32_t upTo = std::max(top, centre - static_cast<int32_t>(std::nearbyint(maxL * half)));
            const int32_t downTo =
                std::min(top + areaHeight, centre + static_cast<int32_t>(std::nearbyint(maxR * half)));
            std::vector<int32_t> wantUp, wantDown;
            const std::vector<int32_t> lines = rowsOf(surface, x, top, top + areaHeight, line);
            for (int32_t y : span(upTo, centre))
                if (!std::binary_search(lines.begin(), lines.end(), y)) wantUp.push_back(y);
            for (int32_t y : span(centre, downTo))
                if (!std::binary_search(lines.begin(), lines.end(), y)) wantDown.push_back(y);
            EXPECT_EQ(rowsOf(surface, x, top, top + areaHeight, left), wantUp) << "column " << col << " step " << step;
            EXPECT_EQ(rowsOf(surface, x, top, top + areaHeight, right), wantDown) << "column " << col << " step " << step;
            if (HasFailure()) return;
        }
    }
}

}  // namespace
