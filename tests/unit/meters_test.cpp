// Drawn meters, peak displays and waves: what their creators accept, which pixels
// they paint for a value, that they repaint only on change, their clicks and drags,
// and that values no publisher should send still draw inside the control.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "controls/JtControlLibraries.h"
#include "controls/display/JtDefMeter.h"
#include "controls/display/JtDefPeak.h"
#include "controls/display/JtDisplayControls.h"
#include "controls/display/JtWave.h"
#include "gui/JtSurface.h"
#include "params/JtFeature.h"
#include "params/JtHistory.h"
#include "shell/JtPlugin.h"
#include "skin/JtControlFactory.h"
#include "skin/JtFont.h"
#include "skin/JtResource.h"
#include "skin/JtSkin.h"
#include "unit/control_drawing.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Features of every type the six controls bind to, and some without a location.
class MetersPlugin : public JtPlugin {
public:
    // The features are given the addresses of the public fields below, so a test changes what a
    // control shows by assigning a field and drawing again. The last three have a null address,
    // for the creators that must refuse such a feature or do without it.
    MetersPlugin() : JtPlugin(nullptr, 1, 0) {
        buildBank();
        addFeature(new JtFeature("Seg", JtFeature::kTypeLong, &segments));
        addFeature(new JtFeature("Level", JtFeature::kTypeDouble, &level));
        addFeature(new JtFeature("Peak", JtFeature::kTypeDouble, &peak));
        addFeature(new JtFeature("History", JtFeature::kTypeHistory, &history));
        addFeature(new JtFeature("Lvl1", JtFeature::kTypeDouble, &level1));
        addFeature(new JtFeature("Lvl2", JtFeature::kTypeDouble, &level2));
        addFeature(new JtFeature("Text", JtFeature::kTypeText, &text));
        addFeature(new JtFeature("NoSeg", JtFeature::kTypeLong, nullptr));
        addFeature(new JtFeature("NoLevel", JtFeature::kTypeDouble, nullptr));
        addFeature(new JtFeature("NoHistory", JtFeature::kTypeHistory, nullptr));
    }
    // No audio is processed in these tests; the fields are set directly, so the three overrides
    // stay empty.
    void processReplacing(float**, float**, VstInt32) override {}
    void resetProcessing() override {}
    void onParametersChanged(bool) override {}

    int32_t segments = 0;
    double level = 0.0;
    double peak = 0.0;
    double level1 = 0.0;
    double level2 = 0.0;
    const char* text = "";
    JtHistory history{512};
};

// Records what it is asked to draw and paints nothing, so fills under the text stay
// visible.
class RecordingFont : public JtFont {
public:
    int32_t getHeight() const override { return 10; }
    JtFontHandle getHandle() const override { return nullptr; }
    // One pixel per character keeps the width predictable without a real font.
    int32_t textWidth(JtSurface&, const char* t) override {
        return static_cast<int32_t>(std::string(t).size());
    }
    void drawText(JtSurface&, const char* t, int32_t x, int32_t y, int32_t w, int32_t h,
                  int32_t align) override {
        ++calls;
        // Copies the characters, so the record stays valid if the control later rewrites its label
        // buffer.
        lastText = t;
        lastBox = {x, y, w, h};
        lastAlign = align;
    }
    int calls = 0;
    std::string lastText;
    std::vector<int32_t> lastBox;
    int32_t lastAlign = -1;
};

// Differs from the colours in kColours and from the marker, so a pixel still holding it has not
// been painted in a skin colour.
constexpr uint32_t kBackdrop = 0x00203040;
// Has the same value as the colour named "second". A test that looks for a surviving marker must
// therefore probe a pixel the second stroke does not reach.
constexpr uint32_t kMarker = 0x00FF00FF;

struct Named {
    const char* name;
    uint32_t rgb;
};
// These become the skin's colour resources, and the tests look up the expected pixel values in the
// same table. The entries differ from one another so that a pixel identifies the part that painted
// it.
const Named kColours[] = {
    {"frame", 0x000A0A0A},  {"off", 0x00282828},  {"on", 0x0000C800},     {"border", 0x00646464},
    {"normal", 0x00000078}, {"over", 0x00C80000}, {"first", 0x0000FFFF},  {"second", 0x00FF00FF},
    {"line", 0x00FFFF00},   {"box", 0x00323232},  {"active", 0x005A5A5A},
};
// Matches the exact spelling, unlike the skin, which the creator tests also address as "FRAME" or
// "Off". An unknown name gives a value whose top byte is set, which equals no table entry, so a
// typing error cannot pass as another colour.
uint32_t rgbOf(const char* name) {
    for (const Named& c : kColours)
        if (std::string(c.name) == name) return c.rgb;
    return 0xFFFFFFFF;
}

using Args = std::vector<const char*>;

// One complete environment: plug-in, skin, factory, two recording fonts and a surface. The skin
// and the factory are given the plug-in's address, so it has to be declared before them; members
// are destroyed in reverse order and the plug-in therefore goes last.
struct Fixture {
    MetersPlugin plugin;
    JtSkin skin{&plugin};
    JtControlFactory factory{&plugin, kFrameworkControls};
    RecordingFont* normalFont = nullptr;
    RecordingFont* overFont = nullptr;
    JtSurface surface;

    explicit Fixture(int32_t w = 260, int32_t h = 140) : surface(w, h) {
        for (const Named& c : kColours) {
            JtColour colour;
            // Takes the 0x00RRGGBB value apart: "over", 0x00C80000, becomes red 200, green 0, blue
            // 0.
            colour.red = static_cast<uint8_t>(c.rgb >> 16);
            colour.green = static_cast<uint8_t>(c.rgb >> 8);
            colour.blue = static_cast<uint8_t>(c.rgb);
            auto* r = new JtColourResource(colour);
            r->setName(c.name);
            skin.addResource(r);
        }
        normalFont = addFont("normalFont");
        overFont = addFont("overFont");
        JtBitmap bitmap;
        // EXPECT is used because a fatal assertion returns from the function, which a constructor
        // does not allow. The image itself is there to be offered where a colour is required.
        EXPECT_TRUE(bitmap.allocate(4, 4));
        auto* image = new JtImageResource(std::move(bitmap), 4, 4, 1);
        image->setName("image");
        skin.addResource(image);
        clear();
    }
    RecordingFont* addFont(const char* name) {
        auto font = std::make_unique<RecordingFont>();
        // The bare pointer has to be taken before the move, which empties the unique_ptr. The
        // resource owns the font afterwards, so the pointer is good for as long as that resource
        // lives.
        RecordingFont* raw = font.get();
        auto* r = new JtFontResource(std::move(font));
        r->setName(name);
        skin.addResource(r);
        return raw;
    }
    void clear() { control_test::fillSurface(surface, kBackdrop); }
    // The creator tests put the result in a unique_ptr: a control made this way is the caller's to
    // delete until it is handed on. A null result means the creator refused the words.
    JtControl* create(const char* keyword, const Args& words) {
        return control_test::created(factory, skin, keyword, words);
    }
    template <typename T>
    T* place(const char* keyword, const Args& words, int32_t x, int32_t y, int32_t w, int32_t h) {
        // Adds the keyword to any failure reported inside the helper, which would otherwise not
        // show which control was being placed.
        SCOPED_TRACE(keyword);
        return control_test::placed<T>(skin, create(keyword, words), x, y, w, h);
    }
    // What the view does on a full redraw and on a paint.
    void prepare(JtControl& c) { control_test::prepareIn(surface, c); }
    void draw(JtControl& c) { control_test::drawIn(surface, c); }
    // Takes offsets from the control's corner, so expectations do not depend on where the control
    // was placed.
    uint32_t at(const JtControl& c, int32_t dx, int32_t dy) const {
        return surface.pixelAt(c.x() + dx, c.y() + dy);
    }
    // Fills the control's rectangle directly in the pixel buffer, with no clipping, so it must be
    // used on controls that lie wholly inside the surface. After a draw, a marker that survives
    // shows that the pixel was not repainted.
    void mark(const JtControl& c) {
        for (int32_t y = 0; y < c.height(); ++y)
            for (int32_t x = 0; x < c.width(); ++x)
                surface.pixels()[(c.y() + y) * surface.width() + c.x() + x] = kMarker;
    }
    // Pixels outside the control's rectangle that are no longer the backdrop.
    int outsidePainted(const JtControl& c) const {
        // Scans the whole surface, so paint from any other control counts as well. It relies on
        // the surface having been filled with the backdrop beforehand.
        int n = 0;
        for (int32_t y = 0; y < surface.height(); ++y)
            for (int32_t x = 0; x < surface.width(); ++x) {
                // Right and bottom edges are exclusive: a control at 10 that is 90 wide owns
                // columns 10 to 99.
                const bool inside =
                    x >= c.x() && x < c.x() + c.width() && y >= c.y() && y < c.y() + c.height();
                if (!inside && surface.pixelAt(x, y) != kBackdrop) ++n;
            }
        return n;
    }
};

// ------------------------------------------------------------------ creators

TEST(MeterCreators, RefuseWrongCountsMissingOrMistypedFeaturesAndResources) {
    struct Case {
        const char* keyword;
        Args args;
        bool created;
    };
    // Upper and lower case are mixed in keywords, features and resources because the lookups
    // ignore case. The direction is not validated, so "x" is accepted there. The waves insist on a
    // history but take unknown level names, while the meters and peaks refuse a feature that is
    // absent, of another type or without an address.
    const Case cases[] = {
        {"JtDefMeter", {"Seg", "LeftToRight", "frame", "off", "on"}, true},
        {"jtdefmeter", {"seg", "x", "FRAME", "Off", "ON"}, true},
        {"JtDefMeter", {"Seg", "LeftToRight", "frame", "off"}, false},
        {"JtDefMeter", {"Seg", "LeftToRight", "frame", "off", "on", "on"}, false},
        {"JtDefMeter", {"Nothing", "LeftToRight", "frame", "off", "on"}, false},
        {"JtDefMeter", {"Level", "LeftToRight", "frame", "off", "on"}, false},
        {"JtDefMeter", {"NoSeg", "LeftToRight", "frame", "off", "on"}, false},
        {"JtDefMeter", {"Seg", "LeftToRight", "frame", "normalFont", "on"}, false},
        {"JtDefMeter", {"Seg", "LeftToRight", "frame", "off", "missing"}, false},
        {"JtDefFracMeter", {"Level", "BottomToTop", "frame", "off", "on"}, true},
        {"JtDefFracMeter", {"Seg", "BottomToTop", "frame", "off", "on"}, false},
        {"JtDefFracMeter", {"NoLevel", "BottomToTop", "frame", "off", "on"}, false},
        {"JtDefFracMeter", {"Level", "BottomToTop", "image", "off", "on"}, false},
        {"JtDefFracMeter", {"Level", "BottomToTop", "frame", "off"}, false},
        {"JtTextPeak", {"Peak", "normalFont", "overFont"}, true},
        {"JTTEXTPEAK", {"peak", "NORMALFONT", "overfont"}, true},
        {"JtTextPeak", {"Peak", "normalFont"}, false},
        {"JtTextPeak", {"Peak", "normalFont", "overFont", "x"}, false},
        {"JtTextPeak", {"Seg", "normalFont", "overFont"}, false},
        {"JtTextPeak", {"Text", "normalFont", "overFont"}, false},
        {"JtTextPeak", {"NoLevel", "normalFont", "overFont"}, false},
        {"JtTextPeak", {"Peak", "normalFont", "over"}, false},  // a colour, not a font
        {"JtDefPeak", {"Peak", "border", "normal", "over", "normalFont", "overFont"}, true},
        {"JtDefPeak", {"Peak", "border", "normal", "over", "normalFont"}, false},
        {"JtDefPeak", {"Peak", "border", "normal", "over", "normalFont", "overFont", "x"}, false},
        {"JtDefPeak", {"Seg", "border", "normal", "over", "normalFont", "overFont"}, false},
        {"JtDefPeak", {"Peak", "border", "normal", "overFont", "normalFont", "overFont"}, false},
        {"JtDefPeak", {"Peak", "border", "normal", "over", "normalFont", "over"}, false},
        {"JtDefPeak", {"Peak", "image", "normal", "over", "normalFont", "overFont"}, false},
        {"JtWave", {"History", "Lvl1", "Lvl2", "first", "second", "line"}, true},
        {"JTWAVE", {"history", "LVL1", "lvl2", "First", "SECOND", "line"}, true},
        // Levels are optional: missing, of another type or without a location.
        {"JtWave", {"History", "Nothing", "Seg", "first", "second", "line"}, true},
        {"JtWave", {"History", "NoLevel", "", "first", "second", "line"}, true},
        {"JtWave", {"History", "Lvl1", "Lvl2", "first", "second"}, false},
        {"JtWave", {"History", "Lvl1", "Lvl2", "first", "second", "line", "x"}, false},
        {"JtWave", {"Level", "Lvl1", "Lvl2", "first", "second", "line"}, false},
        {"JtWave", {"NoHistory", "Lvl1", "Lvl2", "first", "second", "line"}, false},
        {"JtWave", {"Nothing", "Lvl1", "Lvl2", "first", "second", "line"}, false},
        {"JtWave", {"History", "Lvl1", "Lvl2", "first", "normalFont", "line"}, false},
        {"JtZoomWave",
         {"History", "Lvl1", "Lvl2", "first", "second", "line", "normalFont", "box", "active"},
         true},
        {"JtZoomWave", {"History", "x", "y", "first", "second", "line", "normalFont", "box", "active"}, true},
        {"JtZoomWave", {"History", "Lvl1", "Lvl2", "first", "second", "line", "normalFont", "box"}, false},
        {"JtZoomWave",
         {"History", "Lvl1", "Lvl2", "first", "second", "line", "normalFont", "box", "active", "x"},
         false},
        {"JtZoomWave", {"History", "Lvl1", "Lvl2", "first", "second", "line", "box", "box", "active"}, false},
        {"JtZoomWave",
         {"History", "Lvl1", "Lvl2", "first", "second", "line", "normalFont", "image", "active"},
         false},
        {"JtZoomWave",
         {"Text", "Lvl1", "Lvl2", "first", "second", "line", "normalFont", "box", "active"},
         false},
    };
    // One fixture can serve all the cases because each control is deleted at the end of its pass.
    Fixture f;
    for (const Case& c : cases) {
        std::unique_ptr<JtControl> control(f.create(c.keyword, c.args));
        std::string words;
        // Collects the arguments for the failure message, as many rows share a keyword and differ
        // in a single word.
        for (const char* w : c.args) words += std::string(" ") + w;
        EXPECT_EQ(control != nullptr, c.created) << c.keyword << words;
    }
}

TEST(MeterCreators, TheGeneralFactoryMakesEachKind) {
    struct Case {
        const char* keyword;
        Args args;
    };
    const Case cases[] = {
        {"JtDefMeter", {"Seg", "x", "frame", "off", "on"}},
        {"JtDefFracMeter", {"Level", "x", "frame", "off", "on"}},
        {"JtTextPeak", {"Peak", "normalFont", "overFont"}},
        {"JtDefPeak", {"Peak", "border", "normal", "over", "normalFont", "overFont"}},
        {"JtWave", {"History", "Lvl1", "Lvl2", "first", "second", "line"}},
        {"JtZoomWave", {"History", "Lvl1", "Lvl2", "first", "second", "line", "normalFont", "box", "active"}},
    };
    // Declared before the controls so that it is destroyed after them; they were made from its
    // plug-in and skin.
    Fixture f;
    std::unique_ptr<JtControl> made[6];
    for (int i = 0; i < 6; ++i) made[i].reset(f.create(cases[i].keyword, cases[i].args));
    EXPECT_NE(dynamic_cast<JtDefMeter*>(made[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<JtDefFracMeter*>(made[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<JtTextPeak*>(made[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<JtDefPeak*>(made[3].get()), nullptr);
    JtControl* wave = made[4].get();
    // A cast to JtWave would also succeed for a class derived from it, so the zoom kind is ruled
    // out separately.
    EXPECT_TRUE(wave && dynamic_cast<JtWave*>(wave) && !dynamic_cast<JtZoomWave*>(wave));
    EXPECT_NE(dynamic_cast<JtZoomWave*>(made[5].get()), nullptr);
}

// ------------------------------------------------------------------ drawn meters

// The lit set a meter shows, read back from the pixels: for every segment its frame
// corner, its inner pixel (on or off) and the gap after it.
std::set<int32_t> litSegments(Fixture& f, const JtDrawnMeter& m, bool horizontal) {
    // Collects indices counted from the left or top edge, whichever end the meter fills from. That
    // way the result tells a wrong end from a wrong count.
    std::set<int32_t> lit;
    for (int32_t i = 0; i < m.segments(); ++i) {
        // Segments repeat every five pixels: four of box, one of gap. Segment 9 starts at 45, its
        // inner probe is at 47, and its box ends before 49.
        const int32_t p = 5 * i;
        const uint32_t corner = horizontal ? f.at(m, p, 0) : f.at(m, 0, p);
        const uint32_t inner = horizontal ? f.at(m, p + 2, m.height() / 2) : f.at(m, m.width() / 2, p + 2);
        EXPECT_EQ(corner, rgbOf("frame")) << "segment " << i;
        // Both conditions are checked, since an inner pixel in neither colour would otherwise pass
        // as unlit.
        EXPECT_TRUE(inner == rgbOf("on") || inner == rgbOf("off")) << "segment " << i;
        if (inner == rgbOf("on")) lit.insert(i);
        const int32_t length = horizontal ? m.width() : m.height();
        // The last segment may have no gap after it: at length 49 the position 45 + 4 is already
        // outside, while at length 50 it is pixel 49 and is checked.
        if (p + 4 < length) {
            const uint32_t gap = horizontal ? f.at(m, p + 4, m.height() / 2) : f.at(m, m.width() / 2, p + 4);
            EXPECT_EQ(gap, kBackdrop) << "gap after segment " << i;
        }
    }
    return lit;
}

// Half-open, so range(15, 20) is 15 to 19, and equal bounds give an empty set.
std::set<int32_t> range(int32_t from, int32_t to) {
    std::set<int32_t> s;
    for (int32_t i = from; i < to; ++i) s.insert(i);
    return s;
}

TEST(DrawnMeter, LightsItsSegmentsFromTheRightEndInEveryDirection) {
    // The row carries a value for both meter kinds; the one that the kind does not bind to is 0.
    struct Case {
        const char* keyword;
        const char* direction;
        int32_t w, h;
        int32_t segmentsValue;
        double levelValue;
        int32_t segments;
        std::set<int32_t> lit;
    };
    // The segment counts agree with (length + 1) / 5 rounded down: 49, 50 and 51 give 10, and 99
    // gives 20. For the fractional kind the lit count is level x 20 + 0.5, truncated: 0.024 gives
    // 0.98 and lights none, 0.025 gives 1.0 and lights one, 0.26 gives 5.7 and lights five. A
    // whole-number value outside 0 to 10 is limited to that range.
    const Case cases[] = {
        {"JtDefMeter", "LeftToRight", 49, 10, 3, 0, 10, {0, 1, 2}},
        {"JtDefMeter", "LeftToRight", 49, 10, 12, 0, 10, range(0, 10)},
        {"JtDefMeter", "LeftToRight", 49, 10, -1, 0, 10, {}},
        {"JtDefMeter", "RightToLeft", 49, 10, 3, 0, 10, {7, 8, 9}},
        {"JtDefMeter", "righttoleft", 49, 10, 10, 0, 10, range(0, 10)},
        {"JtDefMeter", "TopToBottom", 10, 49, 4, 0, 10, {0, 1, 2, 3}},
        {"JtDefMeter", "BottomToTop", 10, 49, 4, 0, 10, {6, 7, 8, 9}},
        {"JtDefMeter", "Sideways", 51, 8, 2, 0, 10, {0, 1}},  // any other word: left to right
        {"JtDefMeter", "LeftToRight", 50, 8, std::numeric_limits<int32_t>::max(), 0, 10, range(0, 10)},
        {"JtDefMeter", "BottomToTop", 8, 50, std::numeric_limits<int32_t>::min(), 0, 10, {}},
        {"JtDefFracMeter", "BottomToTop", 10, 99, 0, 0.5, 20, range(10, 20)},
        {"JtDefFracMeter", "BottomToTop", 10, 99, 0, 0.024, 20, {}},
        {"JtDefFracMeter", "BottomToTop", 10, 99, 0, 0.025, 20, {19}},
        {"JtDefFracMeter", "TopToBottom", 10, 99, 0, 0.025, 20, {0}},
        {"JtDefFracMeter", "LeftToRight", 99, 10, 0, 1.0, 20, range(0, 20)},
        {"JtDefFracMeter", "RightToLeft", 99, 10, 0, 0.26, 20, range(15, 20)},
        // Beyond the scale: limited; not a number: nothing, whichever end it fills from.
        {"JtDefFracMeter", "LeftToRight", 99, 10, 0, kInf, 20, range(0, 20)},
        {"JtDefFracMeter", "RightToLeft", 99, 10, 0, 1e300, 20, range(0, 20)},
        {"JtDefFracMeter", "BottomToTop", 10, 99, 0, -kInf, 20, {}},
        {"JtDefFracMeter", "BottomToTop", 10, 99, 0, kNaN, 20, {}},
        {"JtDefFracMeter", "RightToLeft", 99, 10, 0, kNaN, 20, {}},
        {"JtDefFracMeter", "LeftToRight", 99, 10, 0, kNaN, 20, {}},
    };
    for (const Case& c : cases) {
        // A new fixture per case gives a clean backdrop and a meter that remembers no earlier lit
        // count.
        Fixture f;
        // The two kinds bind to different feature types, and the creator refuses the wrong one.
        const char* feature = std::string(c.keyword) == "JtDefMeter" ? "Seg" : "Level";
        auto* m =
            f.place<JtDrawnMeter>(c.keyword, {feature, c.direction, "frame", "off", "on"}, 7, 9, c.w, c.h);
        ASSERT_NE(m, nullptr);
        f.plugin.segments = c.segmentsValue;
        f.plugin.level = c.levelValue;
        f.prepare(*m);
        f.draw(*m);
        const std::string what = std::string(c.keyword) + " " + c.direction + " " +
                                 std::to_string(c.segmentsValue) + " " + std::to_string(c.levelValue);
        EXPECT_EQ(m->segments(), c.segments) << what;
        // The axis to probe is taken from the size, so a row in the table must be longer along the
        // direction it fills.
        const bool horizontal = c.w > c.h;
        EXPECT_EQ(litSegments(f, *m, horizontal), c.lit) << what;
        // The meter's own record is a count and does not say which end is lit; the pixel check
        // above covers that.
        EXPECT_EQ(m->lastLit(), static_cast<int32_t>(c.lit.size())) << what;
        EXPECT_EQ(f.outsidePainted(*m), 0) << what;
    }
}

TEST(DrawnMeter, SegmentBoxesSitOnAFivePixelPitchWithTheInnerBoxOnePixelIn) {
    struct Case {
        const char* direction;
        int32_t w, h, segment;
        JtRect outer, inner;
    };
    // Segment i runs from 5i to 5i + 4 along the meter and over its full extent across it. The
    // inner box moves each edge in by one, so segment 9 is 45 to 49 outside and 46 to 48 inside.
    // At one pixel high, top 1 and bottom 0 change places, and at zero wide, left 1 and right -1
    // do.
    const Case cases[] = {
        {"LeftToRight", 49, 10, 0, {0, 0, 4, 10}, {1, 1, 3, 9}},
        {"LeftToRight", 49, 10, 9, {45, 0, 49, 10}, {46, 1, 48, 9}},
        {"TopToBottom", 10, 49, 3, {0, 15, 10, 19}, {1, 16, 9, 18}},
        // One pixel across: the inner box's edges cross and are swapped.
        {"LeftToRight", 49, 1, 2, {10, 0, 14, 1}, {11, 0, 13, 1}},
        {"BottomToTop", 0, 20, 1, {0, 5, 0, 9}, {-1, 6, 1, 8}},
    };
    for (const Case& c : cases) {
        Fixture f;
        // Placed at the origin, where offsets in the control and positions on the surface are the
        // same.
        auto* m =
            f.place<JtDrawnMeter>("JtDefMeter", {"Seg", c.direction, "frame", "off", "on"}, 0, 0, c.w, c.h);
        ASSERT_NE(m, nullptr);
        const JtRect o = m->outerBox(c.segment);
        const JtRect i = m->innerBox(c.segment);
        EXPECT_EQ(std::vector<int32_t>({o.left, o.top, o.right, o.bottom}),
                  std::vector<int32_t>({c.outer.left, c.outer.top, c.outer.right, c.outer.bottom}))
            << c.direction << " " << c.segment;
        EXPECT_EQ(std::vector<int32_t>({i.left, i.top, i.right, i.bottom}),
                  std::vector<int32_t>({c.inner.left, c.inner.top, c.inner.right, c.inner.bottom}))
            << c.direction << " " << c.segment;
    }
}

TEST(DrawnMeter, ShortOrHugeMetersDrawOnlyInsideTheirRectangle) {
    struct Case {
        int32_t w, h;
        int32_t segments;
    };
    // Four pixels is the shortest length with room for a box, and nine holds two because the last
    // box needs no gap. The largest int32 length still has to give a correct count, 2147483648 / 5
    // rounded down to 429496729.
    const Case cases[] = {{3, 10, 0}, {4, 10, 1},  {-20, 10, 0},
                          {9, 10, 2}, {49, 1, 10}, {std::numeric_limits<int32_t>::max(), 10, 429496729}};
    for (const Case& c : cases) {
        Fixture f;
        auto* m = f.place<JtDrawnMeter>("JtDefMeter", {"Seg", "RightToLeft", "frame", "off", "on"}, 20, 20,
                                        c.w, c.h);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->segments(), c.segments) << c.w;
        // More than any drawable count, so all segments that fit are lit.
        f.plugin.segments = 1000;
        f.prepare(*m);
        f.draw(*m);
        if (c.segments == 0) {
            EXPECT_EQ(f.at(*m, 0, 0), kBackdrop) << c.w;
        }
        // Nothing beyond the control (the huge one reaches beyond the back buffer).
        const int64_t right = 20 + int64_t{c.w};
        // Counted here and not with outsidePainted(), whose int32 sum of position and width would
        // overflow for the huge meter. With width -20 the right edge is 0, so any painted pixel on
        // the surface counts as outside.
        int outside = 0;
        for (int32_t y = 0; y < f.surface.height(); ++y)
            for (int32_t x = 0; x < f.surface.width(); ++x)
                if ((x < 20 || x >= right || y < 20 || y >= 20 + c.h) && f.surface.pixelAt(x, y) != kBackdrop)
                    ++outside;
        EXPECT_EQ(outside, 0) << c.w;
    }
}

TEST(DrawnMeter, RepaintsOnlyWhenTheLitCountChangesOrAFullRedrawCame) {
    Fixture f;
    auto* m =
        f.place<JtDrawnMeter>("JtDefFracMeter", {"Level", "LeftToRight", "frame", "off", "on"}, 5, 5, 99, 8);
    ASSERT_NE(m, nullptr);
    // The first paint lights 10 of 20 segments, and the first step below is measured against that.
    f.plugin.level = 0.5;
    f.prepare(*m);
    f.draw(*m);
    struct Step {
        double level;
        bool repaints;
    };
    // 20 segments: 0.51 still lights 10 (10.7 truncated), 0.53 lights 11.
    const Step steps[] = {{0.5, false},  {0.51, false}, {0.53, true},
                          {0.53, false}, {0.0, true},   {-3.0, false}};
    for (const Step& s : steps) {
        // Covers the meter with the marker before each step. Pixel (1, 1) lies in the inner box of
        // segment 0, which a repaint colours on or off, so the marker stays there when the draw
        // did nothing.
        f.mark(*m);
        f.plugin.level = s.level;
        f.draw(*m);
        EXPECT_EQ(f.at(*m, 1, 1) != kMarker, s.repaints) << s.level;
    }
    f.mark(*m);
    f.prepare(*m);  // a full redraw: the next paint repaints the same count
    f.draw(*m);
    // The last step left the level at -3.0, so no segment is lit and the first one is painted off.
    EXPECT_EQ(f.at(*m, 1, 1), rgbOf("off"));
    // The gaps keep what the buffer held: drawn meters restore no background.
    EXPECT_EQ(f.at(*m, 4, 1), kMarker);
}

// ------------------------------------------------------------------ peak displays

TEST(PeakDisplay, ShowsTheLevelInDecibelsAndSwitchesAboveZero) {
    struct Case {
        double value;
        const char* label;
        bool over;
    };
    // The label is 20 x log10 of the value with one decimal: 1.5 gives 3.52 and 0.5 gives -6.02.
    // The floor is -120 dB, so 1e-7, which would be -140, shows -120.0, as do zero, negative
    // values and NaN. The over state is decided by the value and not by the printed text, which is
    // why 1.0 and 1.0000001 share a label but not a state.
    const Case cases[] = {
        {1.0, "Peak: 0.0 dB", false},  // exactly 0 dB is not over
        {1.5, "Peak: 3.5 dB", true},       {0.5, "Peak: -6.0 dB", false},
        {1.0000001, "Peak: 0.0 dB", true},  // above 0 dB though it prints as 0.0
        {10.0, "Peak: 20.0 dB", true},     {0.001, "Peak: -60.0 dB", false},
        {0.0, "Peak: -120.0 dB", false},   {1e-7, "Peak: -120.0 dB", false},
        {-0.5, "Peak: -120.0 dB", false},  {-kInf, "Peak: -120.0 dB", false},
        {kNaN, "Peak: -120.0 dB", false},  {kInf, "Peak: Inf dB", true},
        {1e300, "Peak: 6000.0 dB", true},
    };
    for (const Case& c : cases) {
        Fixture f;
        auto* text = f.place<JtTextPeak>("JtTextPeak", {"Peak", "normalFont", "overFont"}, 10, 10, 90, 14);
        // Both displays share the feature and the two fonts, so the call counts below add up
        // across them and the order of the draws matters.
        auto* boxed = f.place<JtDefPeak>(
            "JtDefPeak", {"Peak", "border", "normal", "over", "normalFont", "overFont"}, 10, 40, 90, 14);
        ASSERT_TRUE(text && boxed);
        f.plugin.peak = c.value;
        f.prepare(*text);
        f.prepare(*boxed);
        f.draw(*text);
        EXPECT_STREQ(text->lastLabel(), c.label) << c.value;
        EXPECT_EQ(text->lastOver(), c.over) << c.value;
        // Checking the other font as well shows that the text was not drawn in both.
        RecordingFont* used = c.over ? f.overFont : f.normalFont;
        RecordingFont* unused = c.over ? f.normalFont : f.overFont;
        EXPECT_EQ(used->calls, 1) << c.value;
        EXPECT_EQ(unused->calls, 0) << c.value;
        EXPECT_EQ(used->lastText, c.label);
        // The text box is given in offsets from the control, so it starts at 0, 0 although the
        // control stands at 10, 10.
        EXPECT_EQ(used->lastBox, (std::vector<int32_t>{0, 0, 90, 14}));
        EXPECT_EQ(used->lastAlign, JtFont::kAlignLeft);

        f.draw(*boxed);
        EXPECT_STREQ(boxed->lastLabel(), c.label) << c.value;
        EXPECT_EQ(used->calls, 2) << c.value;
        // Two pixels are taken off each side: 90 - 4 is 86 and 14 - 4 is 10.
        EXPECT_EQ(used->lastBox, (std::vector<int32_t>{2, 2, 86, 10}));
        EXPECT_EQ(used->lastAlign, JtFont::kAlignCentre);
        // The probe is the middle of the box, where real text would be. It can be used because the
        // recording font leaves the fill visible.
        EXPECT_EQ(f.at(*boxed, 45, 7), rgbOf(c.over ? "over" : "normal")) << c.value;
    }
}

TEST(PeakDisplay, TheBoxedKindKeepsATwoPixelBorderAroundItsInnerBox) {
    Fixture f;
    auto* p = f.place<JtDefPeak>("JtDefPeak", {"Peak", "border", "normal", "over", "normalFont", "overFont"},
                                 30, 30, 40, 14);
    ASSERT_NE(p, nullptr);
    const JtRect& inner = p->innerBox();
    // The right and bottom edges are exclusive, so a 40 by 14 control keeps columns 0, 1, 38 and
    // 39 and rows 0, 1, 12 and 13 for the border.
    EXPECT_EQ(std::vector<int32_t>({inner.left, inner.top, inner.right, inner.bottom}),
              std::vector<int32_t>({2, 2, 38, 12}));
    f.prepare(*p);
    f.draw(*p);
    for (int32_t y = 0; y < 14; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            const bool border = x < 2 || x >= 38 || y < 2 || y >= 12;
            EXPECT_EQ(f.at(*p, x, y), rgbOf(border ? "border" : "normal")) << x << "," << y;
        }
    // Has to be checked before the second display is drawn, whose pixels count as outside this
    // one.
    EXPECT_EQ(f.outsidePainted(*p), 0);
    // Smaller than its border: the inner box's edges are swapped, nothing leaves the control.
    auto* tiny = f.place<JtDefPeak>(
        "JtDefPeak", {"Peak", "border", "normal", "over", "normalFont", "overFont"}, 100, 100, 3, 1);
    ASSERT_NE(tiny, nullptr);
    // For 3 by 1 the insets give left 2 and right 1, top 2 and bottom -1; each pair is put in
    // ascending order. The box then reaches beyond the control, so the drawing has to be clipped.
    EXPECT_EQ(std::vector<int32_t>({tiny->innerBox().left, tiny->innerBox().top, tiny->innerBox().right,
                                    tiny->innerBox().bottom}),
              std::vector<int32_t>({1, -1, 2, 2}));
    f.prepare(*tiny);
    f.draw(*tiny);
    EXPECT_EQ(f.outsidePainted(*p), 3);  // the tiny control's own three pixels
}

TEST(PeakDisplay, SmallChangesWaitAndTheFloorHidesChangesBelowIt) {
    Fixture f;
    auto* p = f.place<JtTextPeak>("JtTextPeak", {"Peak", "normalFont", "overFont"}, 0, 0, 90, 14);
    ASSERT_NE(p, nullptr);
    f.plugin.peak = 0.5;
    f.prepare(*p);
    // Sets the value that the first steps are compared with.
    f.draw(*p);
    struct Step {
        double peak;
        bool repaints;
    };
    // A difference of 0.0009 waits and one of 0.0011 repaints. Values are limited to the floor
    // before they are compared, so going from 0.0 to -1.0 is no change. NaN counts as the floor
    // too: it repaints after 0.0011, and the 0.0 that follows does not.
    const Step steps[] = {{0.5, false},    {0.5009, false}, {0.5021, true}, {0.0, true}, {-1.0, false},
                          {0.0009, false}, {0.0011, true},  {kNaN, true},   {0.0, false}};
    for (const Step& s : steps) {
        // Adds up both fonts, so a repaint is noticed whichever of them it uses.
        const int before = f.normalFont->calls + f.overFont->calls;
        f.plugin.peak = s.peak;
        f.draw(*p);
        EXPECT_EQ(f.normalFont->calls + f.overFont->calls > before, s.repaints) << s.peak;
    }
    p->reset();
    f.draw(*p);
    EXPECT_STREQ(p->lastLabel(), "Peak: -120.0 dB");
}

TEST(PeakDisplay, AClickResetsThePeakAndRepaintsWithoutTakingTheMouse) {
    Fixture f;
    auto* text = f.place<JtTextPeak>("JtTextPeak", {"Peak", "normalFont", "overFont"}, 0, 0, 90, 14);
    auto* boxed = f.place<JtDefPeak>(
        "JtDefPeak", {"Peak", "border", "normal", "over", "normalFont", "overFont"}, 0, 20, 90, 14);
    ASSERT_TRUE(text && boxed);
    // The casts give the list a single element type, letting both kinds run through the same steps
    // through the base class.
    for (JtControl* c : {static_cast<JtControl*>(text), static_cast<JtControl*>(boxed)}) {
        // 2.0 is about 6 dB, so the display starts out over and the reset has something to change.
        f.plugin.peak = 2.0;
        f.prepare(*c);
        f.draw(*c);
        EXPECT_TRUE(c == text ? text->lastOver() : boxed->lastOver());
        // Returning false means the control does not ask to keep the mouse. The second flag is the
        // control key, which does not alter the reset.
        EXPECT_FALSE(c->onLeftDown(false, true, 3, 4));
        // The control writes through the feature's address, so the zero arrives in the plug-in's
        // own field.
        EXPECT_EQ(f.plugin.peak, 0.0);
        EXPECT_EQ(c->invalidateRequests(), 1);
        // The click only requests the repaint; the label changes with the draw that follows.
        EXPECT_TRUE(c->isDirty());
        f.draw(*c);
        EXPECT_STREQ(c == text ? text->lastLabel() : boxed->lastLabel(), "Peak: -120.0 dB");
        // Other buttons leave the peak alone.
        f.plugin.peak = 2.0;
        EXPECT_FALSE(c->onRightDown(false, false, 3, 4));
        EXPECT_EQ(f.plugin.peak, 2.0);
    }
    // The peak field is 2.0 again by now, but the box has not been drawn since, so it still shows
    // the reset value.
    EXPECT_EQ(f.at(*boxed, 45, 7), rgbOf("normal"));
}

// ------------------------------------------------------------------ waves

// Rows of column x (in the control) painted in a colour.
std::vector<int32_t> rowsIn(Fixture& f, const JtControl& c, int32_t x, uint32_t rgb) {
    // Gives the rows from top to bottom, so a stroke can be compared as a list and a gap in it
    // shows.
    std::vector<int32_t> rows;
    for (int32_t y = 0; y < c.height(); ++y)
        if (f.at(c, x, y) == rgb) rows.push_back(y);
    return rows;
}

// Rows where a whole line in a colour runs across the control.
std::vector<int32_t> lineRows(Fixture& f, const JtControl& c, uint32_t rgb) {
    std::vector<int32_t> rows;
    for (int32_t y = 0; y < c.height(); ++y) {
        // Columns are read until the first mismatch. A stroke one column wide therefore never
        // counts as a line, but a stroke drawn over a line would hide that row.
        bool full = true;
        for (int32_t x = 0; x < c.width() && full; ++x) full = f.at(c, x, y) == rgb;
        if (full) rows.push_back(y);
    }
    return rows;
}

// The row of amplitude v, worked out with the C library's rounding (ties to even in
// the default mode), limited to the area.
int32_t expectedRow(int32_t centre, double scale, double v, int32_t height) {
    // Limits the row while it is still a double, because converting an infinity to int32 is
    // undefined. With centre 50 and scale 50.5, 0.5 gives 25.25, then 25, so row 25; minus
    // infinity gives the height. The height is allowed as a result because callers use rows as
    // exclusive ends of strokes. Callers must keep NaN out.
    double y = centre - std::nearbyint(scale * v);
    return static_cast<int32_t>(std::fmin(std::fmax(y, 0.0), height));
}

TEST(Wave, ColumnsShowTheNewestEntriesWithTheNewestAtTheRightEdge) {
    struct Case {
        int32_t size;
        int32_t pushes;
        int32_t shown;
    };
    // Covers a ring that has wrapped with more entries than columns, a wrapped ring shorter than
    // the control, no pushes, no size, and a size above the capacity of 512 with few pushes.
    const Case cases[] = {{512, 600, 200}, {50, 75, 50}, {512, 0, 200}, {0, 0, 0}, {1000, 30, 200}};
    for (const Case& c : cases) {
        Fixture f;
        auto* w = f.place<JtWave>("JtWave", {"History", "", "", "first", "second", "line"}, 20, 10, 200, 101);
        ASSERT_NE(w, nullptr);
        // Set before the pushes, so the entries are stored in a ring of the size under test.
        f.plugin.history.setSize(c.size);
        // Entry s rises from the centre by s / 1000 and dips by half as much.
        for (int32_t s = 1; s <= c.pushes; ++s) f.plugin.history.push({0.0, s / 1000.0, 0.0, -s / 2000.0});
        f.prepare(*w);
        f.draw(*w);
        for (int32_t x = 0; x < 200; ++x) {
            // Column 199 shows age 0, the latest push, and column 0 shows age 199.
            const int32_t age = 199 - x;
            const std::vector<int32_t> up = rowsIn(f, *w, x, rgbOf("first"));
            const std::vector<int32_t> down = rowsIn(f, *w, x, rgbOf("second"));
            std::vector<int32_t> wantUp, wantDown;
            // Entries older than every push are still at the centre and draw nothing.
            if (age < c.shown && age < c.pushes) {
                // The amplitude identifies the push. After 600 pushes the right-hand column holds
                // 0.6, so 50.5 x 0.6 = 30.3 puts the top at row 20 and the stroke fills rows 20 to
                // 49. Its dip of 0.3 ends at row 65, exclusive, and so fills 51 to 64. A wrong
                // order or an offset of several columns would change these rows.
                const double rise = (c.pushes - age) / 1000.0;
                for (int32_t y = expectedRow(50, 50.5, rise, 101); y < 50; ++y) wantUp.push_back(y);
                // Row 50 belongs to the centre line, drawn over the strokes.
                for (int32_t y = 51; y < expectedRow(50, 50.5, -rise / 2.0, 101); ++y) wantDown.push_back(y);
            }
            EXPECT_EQ(up, wantUp) << "column " << x << " of " << c.size;
            EXPECT_EQ(down, wantDown) << "column " << x << " of " << c.size;
        }
        // The centre line is expected even when the history has no size at all.
        EXPECT_EQ(lineRows(f, *w, rgbOf("line")), (std::vector<int32_t>{50})) << c.size;
        EXPECT_EQ(f.outsidePainted(*w), 0);
    }
}

TEST(Wave, LevelLinesSitAboveAndBelowTheCentre) {
    struct Case {
        const char* level1;
        const char* level2;
        double l1, l2;
        std::vector<int32_t> rows;
    };
    // A level gives two rows, 50 minus and 50 plus round(level x 50.5): 0.2 gives 10.1, then 10,
    // so rows 40 and 60. The range is 0 to 1 inclusive; values outside it and NaN draw nothing,
    // and one bad level does not stop the other from being drawn.
    const Case cases[] = {
        {"Lvl1", "", 0.5, 0, {25, 50, 75}},  // 0.5 x 50.5 = 25.25 rounds to 25
        {"Lvl1", "Lvl2", 0.5, 0.2, {25, 40, 50, 60, 75}},
        {"Lvl1", "Lvl2", 1.2, 0.2, {40, 50, 60}},  // beyond 1: not drawn
        {"Lvl1", "Lvl2", -0.1, kNaN, {50}},
        {"Lvl1", "Lvl2", 1.0, kInf, {0, 50, 100}},     // 50.5 rounds to 50 (ties to even)
        {"", "", 0.7, 0.7, {50}},                      // absent levels lie on the centre line
        {"Nothing", "Lvl2", 0.7, 0.99, {0, 50, 100}},  // 0.99 x 50.5 = 49.995 rounds to 50
    };
    for (const Case& c : cases) {
        Fixture f;
        auto* w = f.place<JtWave>("JtWave", {"History", c.level1, c.level2, "first", "second", "line"}, 10,
                                  10, 200, 101);
        ASSERT_NE(w, nullptr);
        // With no entries there are no strokes that could cover part of a line.
        f.plugin.history.setSize(0);
        f.plugin.level1 = c.l1;
        f.plugin.level2 = c.l2;
        f.prepare(*w);
        f.draw(*w);
        EXPECT_EQ(lineRows(f, *w, rgbOf("line")), c.rows) << c.l1 << " " << c.l2;
    }
}

TEST(Wave, ValuesBeyondTheScaleAreCutAndValuesThatAreNoNumbersDrawNothing) {
    struct Case {
        double low, high;
    };
    // {3.0, -0.5} has its low end above its high end, which must not matter: row 0 and row 75
    // bound the stroke in either order. The rows with a NaN check that one bad end is enough to
    // drop the stroke.
    const Case cases[] = {{0.0, kInf}, {-kInf, kInf}, {-1e308, 1e308}, {3.0, -0.5},
                          {kNaN, 0.5}, {0.2, kNaN},   {kNaN, kNaN}};
    for (const Case& c : cases) {
        Fixture f;
        auto* w = f.place<JtWave>("JtWave", {"History", "", "", "first", "second", "line"}, 30, 20, 100, 101);
        ASSERT_NE(w, nullptr);
        f.plugin.history.push({c.low, c.high, kNaN, -kInf});
        f.prepare(*w);
        f.draw(*w);
        std::vector<int32_t> want;
        // NaN is sorted out here because expectedRow() would turn it into a real row.
        const bool drawn = !std::isnan(c.low) && !std::isnan(c.high);
        if (drawn) {
            const int32_t a = expectedRow(50, 50.5, c.low, 101);
            const int32_t b = expectedRow(50, 50.5, c.high, 101);
            // Sorting the two ends copes with reversed pairs. From minus to plus infinity gives
            // rows 0 to 100, less row 50, which the centre line covers.
            for (int32_t y = std::min(a, b); y < std::max(a, b); ++y)
                if (y != 50) want.push_back(y);
        }
        // A single push is the newest entry, so it stands in the last column, 99.
        EXPECT_EQ(rowsIn(f, *w, 99, rgbOf("first")), want) << c.low << " " << c.high;
        // The second stroke's upper end is minus infinity but its lower end is not a
        // number: no stroke.
        EXPECT_TRUE(rowsIn(f, *w, 99, rgbOf("second")).empty());
        EXPECT_EQ(f.outsidePainted(*w), 0) << c.low << " " << c.high;
    }
}

TEST(Wave, EmptyOrSmallHistoriesDrawOnlyWhatTheyHold) {
    struct Case {
        int32_t capacity;
        int32_t size;
        int32_t columns;
    };
    // The drawn columns are the smallest of capacity, size and width: a capacity of -4 holds
    // nothing, size 2000 on capacity 10 stays at 10, and 300 entries are cut to the 120 columns of
    // the control.
    const Case cases[] = {{0, 0, 0}, {-4, 100, 0}, {10, 10, 10}, {10, 2000, 10}, {10, 0, 0}, {300, 300, 120}};
    for (const Case& c : cases) {
        Fixture f;
        // Declared before the wave, which keeps a pointer to it, so it is destroyed after the
        // wave.
        JtHistory history(c.capacity);
        history.setSize(c.size);
        // Rebind the plug-in's history feature to this one by creating the wave by hand.
        JtColour first, second, line;
        // The channels are set to give the same values as "first", "second" and "line" in the
        // table, so rgbOf() works for this wave too.
        first.green = first.blue = 255;
        second.red = second.blue = 255;
        line.red = line.green = 255;
        JtWave w(&f.plugin, &history, nullptr, nullptr, first, second, line);
        w.setGeometry(1, 10, 10, 120, 41);
        w.reset();
        // More pushes than any capacity here, so all slots of the ring are filled. The stroke from
        // -1 to 1 covers the full height, making a column with an entry easy to tell from an empty
        // one.
        for (int i = 0; i < 3000; ++i) history.push({-1.0, 1.0, 0.0, 0.0});
        f.prepare(w);
        f.draw(w);
        int painted = 0;
        // The count alone would not show where the columns are; the loop below checks that they
        // are the ones next to the right edge.
        for (int32_t x = 0; x < 120; ++x) painted += !rowsIn(f, w, x, rgbOf("first")).empty();
        EXPECT_EQ(painted, c.columns) << c.capacity << " " << c.size;
        for (int32_t x = 0; x < c.columns; ++x)
            EXPECT_FALSE(rowsIn(f, w, 119 - x, rgbOf("first")).empty()) << "right-hand column " << x;
        EXPECT_EQ(f.outsidePainted(w), 0);
    }
}

TEST(Wave, RepaintsOnlyWhenTheCounterOrALevelMoves) {
    Fixture f;
    auto* w = f.place<JtWave>("JtWave", {"History", "Lvl1", "Lvl2", "first", "second", "line"}, 0, 0, 60, 40);
    ASSERT_NE(w, nullptr);
    f.prepare(*w);
    f.draw(*w);
    struct Step {
        int pushes;
        double l1, l2;
        bool repaints;
    };
    // Level changes of up to 0.001 wait, while a push repaints at once. NaN needs its own steps
    // because it is unequal to itself and its difference from a number passes no threshold:
    // becoming NaN and leaving it must repaint, staying NaN must not.
    const Step steps[] = {{0, 0.0, 0.0, false},    {1, 0.0, 0.0, true},       {0, 0.0005, 0.0, false},
                          {0, 0.0015, 0.0, true},  {0, 0.0015, 0.001, false}, {0, 0.0015, 0.0021, true},
                          {0, kNaN, 0.0021, true}, {0, kNaN, 0.0021, false},  {0, 0.3, 0.0021, true}};
    for (const Step& s : steps) {
        f.mark(*w);
        for (int i = 0; i < s.pushes; ++i) f.plugin.history.push({0.1, 0.2, 0.0, 0.0});
        f.plugin.level1 = s.l1;
        f.plugin.level2 = s.l2;
        f.draw(*w);
        // At these values no stroke or line reaches the top row, so the marker can go only because
        // a wave restores its background, which the drawn meters do not do.
        EXPECT_EQ(f.at(*w, 0, 0) != kMarker, s.repaints) << s.pushes << " " << s.l1 << " " << s.l2;
    }
}

// ------------------------------------------------------------------ zoom wave

struct ZoomFixture : Fixture {
    JtZoomWave* wave = nullptr;
    // The surface keeps its size whatever the wave's, so a wave of 1000 pixels runs off its right
    // side. Tests with such a wave have to ask for its geometry and not read pixels there.
    ZoomFixture(int32_t w = 200, int32_t h = 100) : Fixture(260, 140) {
        wave = place<JtZoomWave>(
            "JtZoomWave",
            {"History", "Lvl1", "Lvl2", "first", "second", "line", "normalFont", "box", "active"}, 30, 20, w,
            h);
        // Starts with no strokes; a test that needs them sets a size again before pushing.
        plugin.history.setSize(0);
        // A fatal assertion cannot be used in a constructor, so the tests check the pointer
        // themselves. The first paint done here is what later draws are compared with.
        if (wave) {
            prepare(*wave);
            draw(*wave);
        }
    }
};

TEST(ZoomWave, TheStripAndItsTravelFollowTheSize) {
    ZoomFixture f;
    ASSERT_NE(f.wave, nullptr);
    const JtRect& area = f.wave->waveArea();
    const JtRect& strip = f.wave->zoomStrip();
    EXPECT_EQ(std::vector<int32_t>({area.left, area.top, area.right, area.bottom}),
              std::vector<int32_t>({0, 0, 200, 84}));
    EXPECT_EQ(std::vector<int32_t>({strip.left, strip.top, strip.right, strip.bottom}),
              std::vector<int32_t>({0, 84, 200, 100}));
    // The travel is the width less the 39 pixel box and one pixel at either side: 200 - 41.
    EXPECT_EQ(f.wave->travel(), 159);
    // The centre comes from the wave area of 84 rows and not from the whole control of 100,
    // because the strip takes the lowest 16.
    EXPECT_EQ(f.wave->centreY(), 42);
    EXPECT_DOUBLE_EQ(f.wave->halfHeight(), 42.0);
    EXPECT_STREQ(f.wave->zoomText(), "1.00x");
    // At 1.00x the box sits in the middle of the travel: its centre near the strip's.
    const JtRect& box = f.wave->box();
    EXPECT_EQ(box.right - box.left, 39);
    EXPECT_EQ(box.left, 80);  // 1 + round(79.4896)
    EXPECT_NEAR((box.left + box.right) / 2.0, 100.0, 1.0);
    EXPECT_EQ(box.top, 85);
    EXPECT_EQ(box.bottom, 99);
    EXPECT_EQ(f.at(*f.wave, (box.left + box.right) / 2, 90), rgbOf("box"));
    EXPECT_EQ(f.normalFont->lastText, "1.00x");
    // The text gets exactly the box, 39 by 14, which leaves one row of the strip free above and
    // below it.
    EXPECT_EQ(f.normalFont->lastBox, (std::vector<int32_t>{box.left, 85, 39, 14}));
    EXPECT_EQ(f.normalFont->lastAlign, JtFont::kAlignCentre);
}

TEST(ZoomWave, AClickInTheStripZoomsLogarithmicallyWithTheBoxUnderThePointer) {
    struct Case {
        int32_t x;
        const char* text;
        int32_t boxLeft;  // 1 + round(159 x L(10 x zoom) / L(99.99999850988391)), L the cubic log
    };
    // 0.1 x 100^((x - 20) / 159): the left end of the travel is 0.10x, the right end
    // 10.00x, the middle 1.00x.
    const Case cases[] = {{20, "0.10x", 1},     {0, "0.10x", 1},      {-50, "0.10x", 1},
                          {21, "0.10x", 2},     {179, "10.00x", 160}, {199, "10.00x", 160},
                          {500, "10.00x", 160}, {178, "9.71x", 159},  {99, "0.99x", 80},
                          {100, "1.01x", 81},   {60, "0.32x", 41},    {139, "3.14x", 120},
                          {30, "0.13x", 11},    {170, "7.71x", 151}};
    for (const Case& c : cases) {
        ZoomFixture f;
        ASSERT_NE(f.wave, nullptr);
        // The pointer is measured from 20, where the centre of the box is when it stands at its
        // left end. For x = 60 this is 40 / 159, and 0.1 x 100 to that power is about 0.32. For x
        // = 0 the power gives about 0.056, which is raised to 0.1.
        const double expected =
            std::fmin(10.0, std::fmax(0.1, static_cast<double>(0.1f) * std::pow(100.0, (c.x - 20) / 159.0)));
        // Beyond the strip the pointer gets there by dragging.
        const bool inStrip = c.x >= 0 && c.x < 200;
        // A press beyond the strip would be refused, so those cases start at 100 and are then
        // moved.
        EXPECT_TRUE(f.wave->onLeftDown(false, false, inStrip ? c.x : 100, 90)) << c.x;
        if (!inStrip) f.wave->onMouseMove(false, false, c.x, 90);
        EXPECT_STREQ(f.wave->zoomText(), c.text) << c.x;
        EXPECT_NEAR(f.wave->zoom(), expected, 1e-5 * expected) << c.x;
        EXPECT_EQ(f.wave->dragState(), JtZoomWave::kDragging);
        const JtRect& box = f.wave->box();
        EXPECT_EQ(box.left, c.boxLeft) << c.x;
        EXPECT_EQ(box.right, c.boxLeft + 39) << c.x;
        const double centre = (box.left + box.right) / 2.0;
        // The middle of the box can go no further than the ends of its travel, so the pointer is
        // limited to 20 to 179 before the two are compared.
        const double pointer = std::fmin(179.0, std::fmax(20.0, c.x));
        EXPECT_NEAR(centre, pointer + 0.5, 1.5) << c.x;
        // One request for the press and one more for the move.
        EXPECT_EQ(f.wave->invalidateRequests(), inStrip ? 1 : 2);
    }
}

TEST(ZoomWave, ALongStripPlacesTheBoxByTheCubicLogarithm) {
    // Travel 959: where the cubic and the true base-2 logarithm differ by more than
    // half a pixel (the true one would put the box at 81 for x = 100).
    const struct {
        int32_t x;
        int32_t boxLeft;
    } cases[] = {{20, 1}, {100, 82}, {500, 481}, {800, 781}, {979, 960}};
    for (const auto& c : cases) {
        ZoomFixture f(1000, 100);
        ASSERT_NE(f.wave, nullptr);
        // The expected positions hold for this travel alone; its ends are 1 and 1 + 959.
        ASSERT_EQ(f.wave->travel(), 959);
        f.wave->onLeftDown(false, false, c.x, 90);
        EXPECT_EQ(f.wave->box().left, c.boxLeft) << c.x;
    }
}

TEST(ZoomWave, DragControlClickAndReleaseWithTheCaptureRules) {
    ZoomFixture f;
    ASSERT_NE(f.wave, nullptr);
    JtZoomWave& w = *f.wave;
    // Above the strip, or on its exclusive bottom edge: nothing, no capture.
    EXPECT_FALSE(w.onLeftDown(false, false, 100, 83));
    EXPECT_FALSE(w.onLeftDown(false, false, 100, 100));
    EXPECT_FALSE(w.onLeftDown(false, false, 200, 90));
    EXPECT_EQ(w.dragState(), JtZoomWave::kIdle);
    EXPECT_EQ(w.invalidateRequests(), 0);
    EXPECT_FALSE(w.onLeftUp(false, false, 100, 90));  // nothing to release
    w.onMouseMove(false, false, 20, 90);              // no drag: no zoom
    EXPECT_STREQ(w.zoomText(), "1.00x");

    // Row 84 is the first row of the strip and 179 the right end of the travel, so the zoom
    // becomes 10.00x and the box covers columns 160 to 198.
    EXPECT_TRUE(w.onLeftDown(false, false, 179, 84));
    f.draw(w);
    EXPECT_EQ(f.at(w, 185, 90), rgbOf("active"));
    w.onMouseMove(false, false, 20, -300);  // the pointer may leave the control
    EXPECT_STREQ(w.zoomText(), "0.10x");
    f.draw(w);
    // At 0.10x the box covers columns 1 to 39. The old place is probed as well, to see that the
    // strip behind the box was restored.
    EXPECT_EQ(f.at(w, 5, 90), rgbOf("active"));
    EXPECT_EQ(f.at(w, 185, 90), kBackdrop);
    EXPECT_TRUE(w.onLeftUp(false, false, 20, -300));
    EXPECT_EQ(w.dragState(), JtZoomWave::kIdle);
    // The release changes the state; the ordinary colour appears with the next draw.
    f.draw(w);
    EXPECT_EQ(f.at(w, 5, 90), rgbOf("box"));

    // A control-click anywhere in the strip: 1.00x, shown active until the release;
    // moving meanwhile changes nothing.
    EXPECT_TRUE(w.onLeftDown(false, true, 3, 98));
    // An ordinary press at column 3 would give 0.10x, so this result shows that the control key
    // took precedence over the position.
    EXPECT_STREQ(w.zoomText(), "1.00x");
    EXPECT_EQ(w.dragState(), JtZoomWave::kResetToUnity);
    w.onMouseMove(false, false, 179, 90);
    EXPECT_STREQ(w.zoomText(), "1.00x");
    f.draw(w);
    EXPECT_EQ(f.at(w, 100, 90), rgbOf("active"));
    EXPECT_TRUE(w.onLeftUp(false, true, 3, 98));
    f.draw(w);
    EXPECT_EQ(f.at(w, 100, 90), rgbOf("box"));

    // The capture lost mid-drag ends the drag: the zoom no longer follows the pointer.
    EXPECT_TRUE(w.onLeftDown(false, false, 60, 90));
    // Kept as a string of its own, because comparing the text pointer with itself after the move
    // could not show a change.
    const std::string zoomed = w.zoomText();
    w.onCaptureLost();
    EXPECT_EQ(w.dragState(), JtZoomWave::kIdle);
    w.onMouseMove(false, false, 179, 90);
    EXPECT_EQ(zoomed, w.zoomText());
    // Once the capture is gone there is nothing to release, so this is refused just like a release
    // without a press.
    EXPECT_FALSE(w.onLeftUp(false, false, 179, 90));
}

TEST(ZoomWave, TheZoomScalesStrokesAndLevelLines) {
    struct Case {
        double zoom;
        double level;
        int32_t strokeTop;               // of an entry rising to 0.25
        std::vector<int32_t> levelRows;  // full-width line rows, centre 42 included
    };
    // The top of the stroke is 42 - round(0.25 x zoom x 42), limited to row 0: at 0.5 this is
    // 5.25, then 5, so row 37, and at 10 it is 105 and is cut. A level line is left out when zoom
    // x level x 42 reaches 42, so lines vanish where strokes are cut.
    const Case cases[] = {
        {1.0, 0.5, 32, {21, 42, 63}},                         // 0.25 x 42 = 10.5 rounds to 10
        {2.0, 0.5, 21, {42}},                                 // 42 is not below the half height: not drawn
        {2.0, 0.49, 21, {1, 42, 83}},                         // 41.16 rounds to 41
        {0.5, 1.0, 37, {21, 42, 63}}, {10.0, 0.25, 0, {42}},  // the stroke is cut at the top
        {0.1, 2.0, 41, {34, 42, 50}},  // 0.1 x 42 x 2 = 8.4: levels above 1 are drawn while inside
    };
    for (const Case& c : cases) {
        ZoomFixture f;
        ASSERT_NE(f.wave, nullptr);
        // The fixture set the size to 0, which would discard the push.
        f.plugin.history.setSize(512);
        f.plugin.history.push({0.0, 0.25, 0.0, 0.0});
        f.plugin.level1 = c.level;
        // A negative level is not drawn, so the rows found belong to the centre and the first
        // level.
        f.plugin.level2 = -1.0;
        f.wave->setZoom(c.zoom);
        f.draw(*f.wave);
        const std::vector<int32_t> up = rowsIn(f, *f.wave, 199, rgbOf("first"));
        ASSERT_FALSE(up.empty()) << c.zoom;
        EXPECT_EQ(up.front(), c.strokeTop) << c.zoom;
        // The stroke ends just above the centre line, which has row 42.
        EXPECT_EQ(up.back(), 41) << c.zoom;
        std::vector<int32_t> rows;
        for (int32_t y = 0; y < 84; ++y) {
            bool full = true;
            // The last column is left out because the stroke stands there, so the result does not
            // depend on which of the two is drawn on top.
            for (int32_t x = 0; x < 199 && full; ++x) full = f.at(*f.wave, x, y) == rgbOf("line");
            if (full) rows.push_back(y);
        }
        EXPECT_EQ(rows, c.levelRows) << c.zoom << " " << c.level;
    }
}

TEST(ZoomWave, RepaintsWhenTheZoomChangesAndNeverDrawsOutsideWhateverItsSize) {
    {
        ZoomFixture f;
        ASSERT_NE(f.wave, nullptr);
        f.mark(*f.wave);
        f.draw(*f.wave);
        EXPECT_EQ(f.at(*f.wave, 0, 0), kMarker);  // nothing moved
        // Column 150 is away from the middle, so the zoom changes, and that alone must cause the
        // repaint that brings the backdrop back at the top left.
        f.wave->onLeftDown(false, false, 150, 90);
        f.draw(*f.wave);
        EXPECT_EQ(f.at(*f.wave, 0, 0), kBackdrop);
    }
    struct Case {
        int32_t w, h;
    };
    // Too narrow for the box (no travel, or a negative one), shorter than the strip.
    const Case cases[] = {{41, 40}, {30, 40}, {1, 40}, {200, 10}, {200, 0}, {200, 16}};
    for (const Case& c : cases) {
        // The travel is the width less 41, so widths 41, 30 and 1 give 0, -11 and -40.
        ZoomFixture f(c.w, c.h);
        ASSERT_NE(f.wave, nullptr);
        f.plugin.history.setSize(512);
        // The strokes exceed the scale in both directions, so any missing limit would leave paint
        // above or below the control.
        for (int i = 0; i < 50; ++i) f.plugin.history.push({-2.0, 2.0, kInf, -kInf});
        f.plugin.level1 = 0.5;
        for (int32_t x : {-10, 0, 19, 20, 21, 40, 300}) {
            f.wave->onLeftDown(false, false, x, c.h - 1);
            // A NaN, which dividing by a travel of zero could produce, fails this comparison and
            // the next.
            EXPECT_GE(f.wave->zoom(), 0.1f) << c.w << "x" << c.h << " at " << x;
            EXPECT_LE(f.wave->zoom(), 10.0f) << c.w << "x" << c.h << " at " << x;
            // Ends any drag the press began, so the next position starts from the idle state.
            f.wave->onLeftUp(false, false, x, 0);
            f.draw(*f.wave);
            EXPECT_EQ(f.outsidePainted(*f.wave), 0) << c.w << "x" << c.h << " at " << x;
        }
    }
}

}  // namespace
