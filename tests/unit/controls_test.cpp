// Display controls: what their creators accept, which frame or text a value shows,
// that they repaint only on change, and what lands in the back buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "controls/JtControlLibraries.h"
#include "controls/display/JtCentDisplay.h"
#include "controls/display/JtDisplayControls.h"
#include "controls/display/JtImgMeter.h"
#include "controls/display/JtValue.h"
#include "gui/JtPrimitives.h"
#include "gui/JtSurface.h"
#include "skin/JtControlFactory.h"
#include "skin/JtFont.h"
#include "skin/JtResource.h"
#include "skin/JtSkin.h"
#include "skin/JtSkinParser.h"
#include "unit/control_drawing.h"
#include "unit/controls_test_plugin.h"
#include "unit/tuner_test_support.h"

#ifndef _WIN32
#include "OrvaneResources.h"
#include "platform/Platform.h"
#endif

namespace {

constexpr uint32_t kBackdrop = 0x00203040;  // what the surface holds under every control
constexpr uint32_t kMarker = 0x00FF00FF;    // painted over a control to see whether it repaints

// A strip whose frame i is filled with the opaque colour 0x00i0i0i0 + 1, so the
// frame a control drew can be read back from any of its pixels.
uint32_t frameColour(int32_t frame) {
    // Frame 3 gives 0x00040404. All three channels are equal, so no frame can be mistaken for
    // kBackdrop or kMarker. A frame number of 255 or more would carry into the next channel and
    // break this.
    const auto f = static_cast<uint32_t>(frame + 1);
    return (f << 16) | (f << 8) | f;
}

// The number of cells painted and the number of frames declared are separate, so a strip can hold
// pixels and still claim no frames. At least one cell is allocated even when frames is 0, which
// keeps the bitmap from having no height.
JtImageResource* makeStrip(const char* name, int32_t frames, int32_t frameWidth, int32_t frameHeight,
                           int32_t declaredFrames) {
    JtBitmap bitmap;
    const int32_t cells = frames > 0 ? frames : 1;
    EXPECT_TRUE(bitmap.allocate(frameWidth, frameHeight * cells));
    for (int32_t y = 0; y < bitmap.height; ++y) {
        // With frames 10 pixels high, row 25 belongs to frame 2 (25 / 10) and is filled with
        // 0x00030303 at full alpha.
        for (int32_t x = 0; x < bitmap.width; ++x)
            bitmap.row(y)[x] = 0xFF000000u | frameColour(y / frameHeight);
    }
    auto* image = new JtImageResource(std::move(bitmap), frameWidth, frameHeight, declaredFrames);
    image->setName(name);
    return image;
}

JtColourResource* makeColour(const char* name, uint8_t r, uint8_t g, uint8_t b) {
    JtColour c;
    c.red = r;
    c.green = g;
    c.blue = b;
    auto* colour = new JtColourResource(c);
    colour->setName(name);
    return colour;
}

// A font that records what it is asked to draw and fills the box with a colour of
// the text's length, so repaints show in the pixels too.
class RecordingFont : public JtFont {
public:
    int32_t getHeight() const override { return 10; }
    JtFontHandle getHandle() const override { return handle; }
    // One pixel per character, so widths can be predicted without a real font.
    int32_t textWidth(JtSurface&, const char* text) override {
        return static_cast<int32_t>(std::string(text).size());
    }
    void drawText(JtSurface& surface, const char* text, int32_t x, int32_t y, int32_t w, int32_t h,
                  int32_t align) override {
        // Each call stands for one repaint of a text control; the cases compare this count before
        // and after a draw to see whether it painted.
        ++calls;
        lastText = text;
        // The box is kept as the control passes it, relative to the viewport, so a control placed
        // at (40, 30) still records 0, 0 as its corner.
        lastBox = {x, y, w, h};
        lastAlign = align;
        JtColour c;
        // Only the low 8 bits of the length fit: 3 characters give 0x00030000, an empty text gives
        // black, and 256 characters would be black again.
        c.red = static_cast<uint8_t>(lastText.size());
        fillRect(surface, x, y, w, h, c);
    }

    // An arbitrary value that is only compared, never used as a real font; it lets a case see that
    // the text box received this font's handle.
    JtFontHandle handle = reinterpret_cast<JtFontHandle>(static_cast<uintptr_t>(0x1234));
    int calls = 0;
    std::string lastText;
    std::vector<int32_t> lastBox;
    int32_t lastAlign = -1;
};

JtFontResource* makeFont(const char* name, RecordingFont** out) {
    auto font = std::make_unique<RecordingFont>();
    *out = font.get();
    // The move leaves the local pointer null, so *out had to be filled before it. That raw pointer
    // is good only as long as the resource keeps the font.
    auto* resource = new JtFontResource(std::move(font));
    resource->setName(name);
    return resource;
}

using Args = std::vector<const char*>;

// The skin the cases bind to: note (13 frames of 20 x 10), meter (22 frames of
// 30 x 6), level (22 frames), a colour named like nothing else, a font, and a
// second "dup" image declared after a first one of the same name.
struct Fixture {
    // Declaration order matters: skin and factory are given the plug-in's address, so it must be
    // built before them and destroyed after them.
    ControlsTestPlugin plugin;
    JtSkin skin{&plugin};
    // Built with the cent display table as well, so one factory serves the general keywords and
    // the tuner's own.
    JtControlFactory factory{&plugin, kFrameworkControls, kCentDisplayCreators};
    RecordingFont* font = nullptr;
    JtImageResource* note = nullptr;
    JtImageResource* meter = nullptr;
    JtImageResource* dupLast = nullptr;
    // The size is part of the snapshot case below, which places a control so that it reaches past
    // the right and bottom edges.
    JtSurface surface{120, 60};

    Fixture() {
        note = makeStrip("note", 13, 20, 10, 13);
        meter = makeStrip("meter", 22, 30, 6, 22);
        skin.addResource(note);
        skin.addResource(meter);
        skin.addResource(makeStrip("level", 22, 20, 4, 22));
        skin.addResource(makeStrip("single", 1, 20, 4, 1));
        skin.addResource(makeStrip("pair", 2, 20, 4, 2));
        // One cell of pixels but zero declared frames: anything drawn from it would be visible, so
        // a clean background shows that nothing was.
        skin.addResource(makeStrip("empty", 1, 20, 4, 0));
        skin.addResource(makeStrip("dup", 13, 20, 10, 13));
        // Differs from the previous strip in case only. The pointer is kept so a case can tell
        // which of the two a control was bound to.
        dupLast = makeStrip("DUP", 13, 20, 10, 13);
        skin.addResource(dupLast);
        skin.addResource(makeColour("grey", 10, 20, 30));
        skin.addResource(makeColour("red", 200, 0, 0));
        skin.addResource(makeColour("green", 0, 200, 0));
        skin.addResource(makeFont("font", &font));
        clearSurface();
    }

    void clearSurface() { control_test::fillSurface(surface, kBackdrop); }

    // Returns null when the creator refuses the words. Otherwise the caller owns the control:
    // cases either wrap it in a unique_ptr or go through place(), which hands it to the skin.
    // Doing both would delete it twice.
    JtControl* create(const char* keyword, const Args& words) {
        return control_test::created(factory, skin, keyword, words);
    }

    // Creates, places at (x, y, w, h), adds to the skin (which owns it) and resets.
    template <typename T>
    T* place(const char* keyword, const Args& words, int32_t x, int32_t y, int32_t w, int32_t h) {
        // Adds the keyword to each failure reported from inside the helpers, where the line number
        // alone would not tell which control was meant.
        SCOPED_TRACE(keyword);
        return control_test::placed<T>(skin, create(keyword, words), x, y, w, h);
    }

    // Lets the control take its snapshot of the background. A case that expects kBackdrop back
    // after a repaint must call this before paintMarker(), or the snapshot would hold the marker.
    void prepare(JtControl& c) { control_test::prepareIn(surface, c); }
    void draw(JtControl& c) { control_test::drawIn(surface, c); }
    // The offsets count from the control's top left corner, while the surface is read in its own
    // coordinates.
    uint32_t pixel(const JtControl& c, int32_t dx = 0, int32_t dy = 0) const {
        return surface.pixelAt(c.x() + dx, c.y() + dy);
    }
    // Writes straight into the surface without telling the control, which therefore still takes
    // its last paint to be there. Nothing is clipped, so the control's whole rectangle must lie
    // inside the surface.
    void paintMarker(const JtControl& c) {
        for (int32_t y = 0; y < c.height(); ++y)
            for (int32_t x = 0; x < c.width(); ++x)
                surface.pixels()[(c.y() + y) * surface.width() + c.x() + x] = kMarker;
    }
};

// ------------------------------------------------------------------ creators

struct CreatorCase {
    const char* keyword;
    Args args;
    bool created;
};

TEST(DisplayCreators, AcceptExactlyTheirArgumentsAndNamesOfTheRightKind) {
    // Most refused rows change one thing in an accepted one: the number of words, the type behind
    // the feature name, the scale, or the kind of resource. A scale must be above zero, so 0,
    // negatives, NaN and text that reads as 0 are refused while infinity passes. A feature without
    // a location is accepted by the two image meters but refused by the text and cent displays.
    const CreatorCase cases[] = {
        {"JtImgMeter", {"NoteInt", "1.0", "1.0", "note"}, true},
        {"jtimgmeter", {"noteint", "1", "1", "NOTE"}, true},
        {"JtImgMeter", {"NoteInt", "1.0", "1.0"}, false},
        {"JtImgMeter", {"NoteInt", "1.0", "1.0", "note", "extra"}, false},
        {"JtImgMeter", {"Nothing", "1.0", "1.0", "note"}, false},
        {"JtImgMeter", {"Level", "1.0", "1.0", "note"}, false},    // double, not long
        {"JtImgMeter", {"FreqStr", "1.0", "1.0", "note"}, false},  // text, not long
        {"JtImgMeter", {"Unbound", "1.0", "1.0", "note"}, true},   // no location is allowed
        {"JtImgMeter", {"NoteInt", "0", "1.0", "note"}, false},
        {"JtImgMeter", {"NoteInt", "-2", "1.0", "note"}, false},
        {"JtImgMeter", {"NoteInt", "-Inf", "1.0", "note"}, false},
        {"JtImgMeter", {"NoteInt", "abc", "1.0", "note"}, false},  // not a number reads 0
        {"JtImgMeter", {"NoteInt", "nan", "1.0", "note"}, false},
        {"JtImgMeter", {"NoteInt", "inf", "1.0", "note"}, true},
        {"JtImgMeter", {"NoteInt", "1.0", "-Inf", "note"}, true},  // any offset
        {"JtImgMeter", {"NoteInt", "1.0", "1.0", "grey"}, false},  // colour, not image
        {"JtImgMeter", {"NoteInt", "1.0", "1.0", "missing"}, false},
        {"JtImgFracMeter", {"Level", "level"}, true},
        {"JtImgFracMeter", {"NoLevel", "level"}, true},
        {"JtImgFracMeter", {"Level"}, false},
        {"JtImgFracMeter", {"Level", "level", "x"}, false},
        {"JtImgFracMeter", {"NoteInt", "level"}, false},
        {"JtImgFracMeter", {"Level", "font"}, false},
        {"JtValue", {"Tune", "font"}, true},
        {"JTVALUE", {"tune", "FONT"}, true},
        {"JtValue", {"Tune"}, false},
        {"JtValue", {"Tune", "font", "x"}, false},
        {"JtValue", {"Pitch", "font"}, false},
        {"JtValue", {"Tune", "grey"}, false},
        {"JtFeatureText", {"FreqStr", "font"}, true},
        {"JtFeatureText", {"freqstr", "Font"}, true},
        {"JtFeatureText", {"NoteInt", "font"}, false},
        {"JtFeatureText", {"NoText", "font"}, false},  // a text feature needs a location
        {"JtFeatureText", {"FreqStr", "note"}, false},
        {"JtFeatureText", {"FreqStr"}, false},
        {"JtImgCentDisplay", {"NoteInt", "CentInt", "meter"}, true},
        {"jtimgcentdisplay", {"noteint", "centint", "METER"}, true},
        {"JtImgCentDisplay", {"NoteInt", "CentInt"}, false},
        {"JtImgCentDisplay", {"NoteInt", "CentInt", "meter", "x"}, false},
        {"JtImgCentDisplay", {"Unbound", "CentInt", "meter"}, false},
        {"JtImgCentDisplay", {"NoteInt", "Level", "meter"}, false},
        {"JtImgCentDisplay", {"NoteInt", "CentInt", "grey"}, false},
        {"JtCentDisplay", {"NoteInt", "CentInt", "grey", "red", "green"}, true},
        {"JTCENTDISPLAY", {"NoteInt", "CentInt", "GREY", "Red", "green"}, true},
        {"JtCentDisplay", {"NoteInt", "CentInt", "grey", "red"}, false},
        {"JtCentDisplay", {"NoteInt", "CentInt", "grey", "red", "green", "x"}, false},
        {"JtCentDisplay", {"NoteInt", "CentInt", "grey", "red", "meter"}, false},
        {"JtCentDisplay", {"NoteInt", "CentInt", "font", "red", "green"}, false},
        {"JtCentDisplay", {"NoteInt", "FreqStr", "grey", "red", "green"}, false},
        {"JtCentDisplay", {"NoteInt", "Unbound", "grey", "red", "green"}, false},
    };
    Fixture f;
    for (const CreatorCase& c : cases) {
        // These controls never reach the skin, so the unique_ptr frees each one at the end of its
        // row.
        std::unique_ptr<JtControl> control(f.create(c.keyword, c.args));
        std::string words;
        for (const char* w : c.args) words += std::string(" ") + w;
        // The words are joined into the message because many rows share a keyword and could not be
        // told apart otherwise.
        EXPECT_EQ(control != nullptr, c.created) << c.keyword << words;
    }
}

TEST(DisplayCreators, CentDisplaysOnlyThroughTheTunerFactory) {
    Fixture f;
    // Built without the third argument, so it knows the general keywords only.
    JtControlFactory plain(&f.plugin, kFrameworkControls);
    JtArray<const char*> args;
    for (const char* w : {"NoteInt", "CentInt", "meter"}) args.append(w);
    EXPECT_EQ(plain.createControl(&f.skin, "JtImgCentDisplay", args), nullptr);
    std::unique_ptr<JtControl> viaTuner(f.factory.createControl(&f.skin, "JtImgCentDisplay", args));
    // A dynamic_cast of null is null too, so this one check covers both a refused creation and a
    // control of the wrong class.
    EXPECT_NE(dynamic_cast<JtImgCentDisplay*>(viaTuner.get()), nullptr);

    // The counter-check: the plain factory does build a general control from the same skin and
    // plug-in, so the null above comes from the keyword and not from the setup.
    JtArray<const char*> meterArgs;
    for (const char* w : {"NoteInt", "1", "1", "note"}) meterArgs.append(w);
    std::unique_ptr<JtControl> general(plain.createControl(&f.skin, "JtImgMeter", meterArgs));
    EXPECT_NE(dynamic_cast<JtImgMeter*>(general.get()), nullptr);
}

TEST(DisplayCreators, ResourcesOfTheSameNameBindTheOneDeclaredLast) {
    Fixture f;
    // The name asked for matches the first strip letter for letter, yet the later "DUP" is
    // expected: names compare without case, and among equals the last declared wins.
    std::unique_ptr<JtControl> c(f.create("JtImgMeter", {"NoteInt", "1", "1", "dup"}));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(static_cast<JtImgMeter*>(c.get())->image(), f.dupLast);
}

// ------------------------------------------------------------------ image meters

TEST(ImgMeter, NoteIndexChoosesItsFrameAndDrawsIt) {
    struct Case {
        int32_t note;
        int32_t frame;
    };
    // With scale 1 and offset 1 the frame is the note plus 1, held to 0..12: note 5 gives 6, and
    // note 12 gives 13, cut to 12. The largest 32-bit integer plus 1 leaves the range and ends at
    // frame 0, while two less still fits and gives 12.
    const Case cases[] = {
        {-1, 0},
        {0, 1},
        {5, 6},
        {11, 12},
        {12, 12},
        {1000, 12},
        {-2, 0},
        {-1000, 0},
        // Beyond the integer range the conversion gives the most negative integer.
        {std::numeric_limits<int32_t>::min(), 0},
        {std::numeric_limits<int32_t>::max(), 0},
        {std::numeric_limits<int32_t>::max() - 2, 12},
    };
    Fixture f;
    auto* m = f.place<JtImgMeter>("JtImgMeter", {"NoteInt", "1.0", "1.0", "note"}, 10, 20, 20, 10);
    ASSERT_NE(m, nullptr);
    f.prepare(*m);
    for (const Case& c : cases) {
        f.plugin.note = c.note;
        // Neighbouring rows may share a frame, and then this draw paints nothing; the pixels
        // checked below are still right because the earlier paint is left in place.
        f.draw(*m);
        EXPECT_EQ(m->lastFrame(), c.frame) << c.note;
        EXPECT_EQ(f.pixel(*m), frameColour(c.frame)) << c.note;
        // The opposite corner of the 20 x 10 control, so the frame must cover the whole rectangle
        // and not just its first pixel.
        EXPECT_EQ(f.pixel(*m, 19, 9), frameColour(c.frame)) << c.note;
    }
}

TEST(ImgMeter, ScaleAndOffsetMapTheValueWithRounding) {
    struct Case {
        const char* scale;
        const char* offset;
        int32_t value;
        int32_t frame;
    };
    // The frame is value * scale + offset, rounded and then held to 0..12: 3 * 0.5 is 1.5 and
    // gives 2, 5 - 3.5 is 1.5 and gives 2 as well. That 0.5 becomes 1 rules out rounding halves to
    // the even neighbour. Infinity times 0 is NaN, which ends at frame 0 like the values out of
    // range.
    const Case cases[] = {
        {"2", "0", 3, 6},
        {"0.5", "0", 3, 2},
        {"0.5", "0", 1, 1},
        {"0.25", "0", 1, 0},
        {"1", "-3.5", 5, 2},
        {"1", "100", 5, 12},
        // Beyond the integer range: the most negative integer, frame 0 ("nan" reads as 0).
        {"1", "-Inf", 5, 0},
        {"1", "Inf", 5, 0},
        {"1", "nan", 5, 5},
        {"Inf", "0", 1, 0},
        {"Inf", "0", 0, 0},
        {"1e300", "0", 7, 0},
        {"1e300", "0", -7, 0},
    };
    Fixture f;
    for (const Case& c : cases) {
        // Scale and offset are words given to the creator, so each row needs a control of its own.
        // frameFor() is asked directly, without geometry or a draw.
        std::unique_ptr<JtControl> control(f.create("JtImgMeter", {"NoteInt", c.scale, c.offset, "note"}));
        ASSERT_NE(control, nullptr) << c.scale;
        EXPECT_EQ(static_cast<JtImgMeter*>(control.get())->frameFor(c.value), c.frame)
            << "scale " << c.scale << " offset " << c.offset << " value " << c.value;
    }
}

TEST(ImgMeter, WithoutValueLocationShowsFrameZero) {
    Fixture f;
    // The offset of 5 would choose frame 5 if it were applied to a missing value; frame 0 shows
    // that an unbound meter skips the calculation altogether.
    auto* m = f.place<JtImgMeter>("JtImgMeter", {"Unbound", "1.0", "5.0", "note"}, 0, 0, 20, 10);
    ASSERT_NE(m, nullptr);
    f.prepare(*m);
    f.draw(*m);
    EXPECT_EQ(m->lastFrame(), 0);
    EXPECT_EQ(f.pixel(*m), frameColour(0));
}

TEST(ImgMeter, AStripWithoutFramesRestoresOnlyTheBackground) {
    Fixture f;
    auto* m = f.place<JtImgMeter>("JtImgMeter", {"NoteInt", "1", "1", "empty"}, 0, 0, 20, 4);
    ASSERT_NE(m, nullptr);
    f.prepare(*m);
    f.plugin.note = 3;
    // The snapshot was taken before the marker went on, so finding kBackdrop afterwards means the
    // control put its background back and drew nothing over it.
    f.paintMarker(*m);
    f.draw(*m);
    // -1 stands for no frame, since 0 would name a real one.
    EXPECT_EQ(m->lastFrame(), -1);
    EXPECT_EQ(f.pixel(*m), kBackdrop);
}

TEST(ImgMeter, RepaintsOnlyWhenTheFrameChangesOrItIsDirty) {
    Fixture f;
    auto* m = f.place<JtImgMeter>("JtImgMeter", {"NoteInt", "1.0", "1.0", "note"}, 30, 5, 20, 10);
    ASSERT_NE(m, nullptr);
    f.prepare(*m);
    f.plugin.note = 2;
    f.draw(*m);
    EXPECT_EQ(f.pixel(*m), frameColour(3));

    // The control cannot know about the marker. Finding it intact after draw() means nothing was
    // painted; losing it means a repaint took place.
    f.paintMarker(*m);
    f.draw(*m);  // same value: the last paint stays
    EXPECT_EQ(f.pixel(*m), kMarker);
    f.plugin.note = 1000;
    // 1000 + 1 is held to the last frame, 12. The next value, 2000, is held to the same frame, so
    // the decision to repaint rests on the frame and not on the value.
    f.draw(*m);
    EXPECT_EQ(f.pixel(*m), frameColour(12));
    f.paintMarker(*m);
    f.plugin.note = 2000;  // another value, the same (last) frame
    f.draw(*m);
    EXPECT_EQ(f.pixel(*m), kMarker);

    m->reset();  // forced
    f.draw(*m);
    EXPECT_EQ(f.pixel(*m), frameColour(12));
    f.paintMarker(*m);
    // Value and frame are the same as at the previous draw, so this call alone must cause the
    // paint. The new snapshot holds the marker, which does not show because the frame covers the
    // whole control.
    f.prepare(*m);  // a full redraw takes a new snapshot and paints once
    f.draw(*m);
    EXPECT_EQ(f.pixel(*m), frameColour(12));
}

TEST(ImgMeter, SmallerControlShowsTheFramesTopLeftOnly) {
    Fixture f;
    auto* m = f.place<JtImgMeter>("JtImgMeter", {"NoteInt", "1", "1", "note"}, 0, 0, 5, 3);
    ASSERT_NE(m, nullptr);
    f.prepare(*m);
    f.plugin.note = 0;
    f.draw(*m);
    // (4, 2) is the last pixel inside the 5 x 3 control; (5, 2) and (4, 3) are the first ones
    // outside. The 20 x 10 frame is cut there, not scaled down.
    EXPECT_EQ(f.surface.pixelAt(4, 2), frameColour(1));
    EXPECT_EQ(f.surface.pixelAt(5, 2), kBackdrop);
    EXPECT_EQ(f.surface.pixelAt(4, 3), kBackdrop);
}

TEST(ImgFracMeter, SpreadsZeroToOneOverAllFrames) {
    struct Case {
        const char* image;
        double value;
        int32_t frame;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The frame is the value times the last frame index, cut to a whole number: 0.5 * 21 is 10.5
    // and gives 10, 0.999 * 12 is 11.988 and gives 11. Only a full 1.0 reaches the last frame.
    // Unlike JtImgMeter, a value too large for an integer ends at the last frame and not at 0; NaN
    // gives 0.
    const Case cases[] = {
        {"level", 0.5, 10},
        {"level", 0.0, 0},
        {"level", 1.0, 21},
        {"level", 0.999, 20},
        {"note", 0.999, 11},
        {"level", 1.5, 21},
        {"level", -0.1, 0},
        {"level", nan, 0},
        // beyond the integer range: above every frame, or below them
        {"level", 1e300, 21},
        {"level", 2147483648.0, 21},
        {"level", 1e8, 21},
        {"level", -1e300, 0},
        {"level", std::numeric_limits<double>::infinity(), 21},
        {"level", -std::numeric_limits<double>::infinity(), 0},
    };
    Fixture f;
    for (const Case& c : cases) {
        std::unique_ptr<JtControl> control(f.create("JtImgFracMeter", {"Level", c.image}));
        ASSERT_NE(control, nullptr);
        // The control stays outside the skin, so geometry and reset, which place() would have seen
        // to, are done by hand. The first argument is the page.
        control->setGeometry(1, 0, 0, 20, 4);
        control->reset();
        f.plugin.level = c.value;
        f.prepare(*control);
        f.draw(*control);
        auto* m = static_cast<JtImgFracMeter*>(control.get());
        EXPECT_EQ(m->lastFrame(), c.frame) << c.image << " " << c.value;
        EXPECT_EQ(f.pixel(*m), frameColour(c.frame)) << c.image << " " << c.value;
    }
}

TEST(ImgFracMeter, RepaintsOnlyWhenTheFrameChanges) {
    Fixture f;
    auto* m = f.place<JtImgFracMeter>("JtImgFracMeter", {"Level", "level"}, 0, 0, 20, 4);
    ASSERT_NE(m, nullptr);
    f.prepare(*m);
    f.plugin.level = 0.5;
    f.draw(*m);
    f.paintMarker(*m);
    f.plugin.level = 0.52;  // 10.92: still frame 10
    f.draw(*m);
    EXPECT_EQ(f.pixel(*m), kMarker);
    // 0.55 * 21 is 11.55, the first value here to leave frame 10.
    f.plugin.level = 0.55;
    f.draw(*m);
    EXPECT_EQ(f.pixel(*m), frameColour(11));
}

// ------------------------------------------------------------------ cent displays

TEST(ImgCentDisplay, CentsChooseTheMeterFrame) {
    struct Case {
        int32_t note;
        int32_t cents;
        int32_t frame;
    };
    // Frame 0 is kept for no note. With a note held the rows follow 11 + cents * 10 / 50, cut
    // toward zero and limited to 10 frames either way: 9 cents give 1.8, so frame 12; -49 give
    // -9.8, so frame 2; 50 give frame 21. The rows with the extreme integers make sure that the
    // multiplication does not wrap before the limit applies.
    const Case cases[] = {
        {-1, 0, 0},
        {-1, 30, 0},
        {3, 0, 11},
        {0, 0, 11},
        {3, 4, 11},
        {3, -4, 11},
        {3, 5, 12},
        {3, 7, 12},
        {3, 9, 12},
        {3, -5, 10},
        {3, -7, 10},
        {3, -9, 10},
        {3, 45, 20},
        {3, 49, 20},
        {3, 50, 21},
        {3, -50, 1},
        {3, -49, 2},
        {3, 51, 21},
        {3, 400, 21},
        {3, -400, 1},
        {3, std::numeric_limits<int32_t>::max(), 21},
        {3, std::numeric_limits<int32_t>::min(), 1},
    };
    Fixture f;
    auto* m = f.place<JtImgCentDisplay>("JtImgCentDisplay", {"NoteInt", "CentInt", "meter"}, 0, 0, 30, 6);
    ASSERT_NE(m, nullptr);
    // The 22 frames split into the idle frame 0, ten flat frames 1 to 10, the centre 11 and ten
    // sharp frames 12 to 21.
    EXPECT_EQ(m->centreFrame(), 11);
    EXPECT_EQ(m->range(), 10);
    f.prepare(*m);
    for (const Case& c : cases) {
        f.plugin.note = c.note;
        f.plugin.cents = c.cents;
        f.draw(*m);
        EXPECT_EQ(m->lastFrame(), c.frame) << c.note << " " << c.cents;
        EXPECT_EQ(f.pixel(*m, 29, 5), frameColour(c.frame)) << c.note << " " << c.cents;
    }
}

TEST(ImgCentDisplay, ShortStripsKeepTheirLimits) {
    Fixture f;
    // One frame: range -1, every held note asks for frame -1, which draws nothing.
    auto* one = f.place<JtImgCentDisplay>("JtImgCentDisplay", {"NoteInt", "CentInt", "single"}, 0, 0, 20, 4);
    // Two frames: range 0, frame 1 whenever a note is held.
    auto* two = f.place<JtImgCentDisplay>("JtImgCentDisplay", {"NoteInt", "CentInt", "pair"}, 0, 10, 20, 4);
    ASSERT_TRUE(one && two);
    // With such short strips the cents no longer matter, so both ends and the middle of the scale
    // must give the same answer.
    for (int32_t cents : {-50, 0, 50}) {
        EXPECT_EQ(one->frameFor(2, cents), -1);
        EXPECT_EQ(two->frameFor(2, cents), 1);
    }
    // Without a note even the strip of one frame shows its frame 0.
    EXPECT_EQ(one->frameFor(-1, 0), 0);
    f.prepare(*one);
    f.plugin.note = 2;
    // The marker goes on after prepare(), so a restored background can be told from a control that
    // did not paint at all.
    f.paintMarker(*one);
    f.draw(*one);
    EXPECT_EQ(f.pixel(*one), kBackdrop);  // background restored, no frame on it
}

TEST(ImgCentDisplay, RepaintsOnlyWhenTheFrameChanges) {
    Fixture f;
    auto* m = f.place<JtImgCentDisplay>("JtImgCentDisplay", {"NoteInt", "CentInt", "meter"}, 10, 10, 30, 6);
    ASSERT_NE(m, nullptr);
    f.prepare(*m);
    f.plugin.note = 3;
    f.plugin.cents = 1;
    f.draw(*m);
    f.paintMarker(*m);
    f.plugin.note = 7;  // another note, the same frame
    f.plugin.cents = -3;
    f.draw(*m);
    EXPECT_EQ(f.pixel(*m), kMarker);
    // 6 * 10 / 50 is 1.2, cut to 1, so the frame moves from the centre 11 to 12. Cents of 1 and -3
    // both cut to 0 and stay at the centre.
    f.plugin.cents = 6;
    f.draw(*m);
    EXPECT_EQ(f.pixel(*m), frameColour(12));
}

TEST(CentDisplay, BarsFollowTheControlSize) {
    Fixture f;
    auto* d = f.place<JtCentDisplay>("JtCentDisplay", {"NoteInt", "CentInt", "grey", "red", "green"}, 0, 0,
                                     248, 25);
    ASSERT_NE(d, nullptr);
    // The 21 bars share 22 cells, since the centre bar takes two: 248 / 22 gives cells of 11, each
    // a bar of 9 and a gap of 2. The ten flat bars therefore start at 0, 11, 22 and so on up to
    // 99.
    for (int32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(d->bar(i).left, 11 * i) << i;
        EXPECT_EQ(d->bar(i).right, 11 * i + 9) << i;
    }
    // Two cells wide, 22 pixels, with no gap taken off; the sharp bars start one gap of 2 further
    // on, at 134. The last of them ends at 242, and the remaining 6 pixels of the 248 stay unused.
    EXPECT_EQ(d->bar(10).left, 110);
    EXPECT_EQ(d->bar(10).right, 132);
    for (int32_t i = 11; i < 21; ++i) {
        EXPECT_EQ(d->bar(i).left, 134 + 11 * (i - 11)) << i;
        EXPECT_EQ(d->bar(i).right, 143 + 11 * (i - 11)) << i;
    }
    for (int32_t i = 0; i < 21; ++i) {
        EXPECT_EQ(d->bar(i).top, 0);
        EXPECT_EQ(d->bar(i).bottom, 25);
    }

    // A negative size gives bars of negative width and height, stored swapped: for
    // -220 x -4 the gap is -2, the cell -10, a bar -8 and the centre bar -20 wide.
    d->setGeometry(1, 0, 0, -220, -4);
    // Each change of geometry here is followed by reset() before the bars are read; keep that
    // order when adding sizes.
    d->reset();
    for (int32_t i = 0; i < 21; ++i) {
        // The bars now run leftwards, so the edge a bar starts from is its right one. Bar 0 starts
        // at 0 and ends at -8, the centre bar runs from -100 to -120, and bar 11 starts one gap
        // further at -122.
        const int32_t right = i < 10 ? -10 * i : i == 10 ? -100 : -122 - 10 * (i - 11);
        const int32_t left = i == 10 ? -120 : right - 8;
        EXPECT_EQ(d->bar(i).left, left) << i;
        EXPECT_EQ(d->bar(i).right, right) << i;
        EXPECT_EQ(d->bar(i).top, -4);
        EXPECT_EQ(d->bar(i).bottom, 0);
    }
    // Sizes at the ends of the 32-bit range still give ordered bars.
    for (int32_t w : {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
        // Only the order of the edges is checked at these widths, not their positions. Sums or
        // swaps that wrapped around would show up as a left edge beyond the right one.
        d->setGeometry(1, 0, 0, w, 25);
        d->reset();
        for (int32_t i = 0; i < 21; ++i) EXPECT_LE(d->bar(i).left, d->bar(i).right) << w << " bar " << i;
    }
}

TEST(CentDisplay, LightsTheBarTheCentsFallIn) {
    struct Case {
        int32_t note;
        int32_t cents;
        int32_t lit;
    };
    // The rows follow bar 10 + cents / 5, cut toward zero: 4 stays on 10, 7 gives 11, -7 gives 9
    // and 54 still gives 20. 55 would be bar 21, which does not exist, so nothing lights. This
    // differs from the image version, which holds such values at its last frame.
    const Case cases[] = {
        {-1, 0, -1}, {3, 0, 10},  {3, 4, 10},  {3, -4, 10}, {3, 7, 11},   {3, -7, 9},
        {3, 50, 20}, {3, -50, 0}, {3, 54, 20}, {3, 55, -1}, {3, -55, -1}, {0, 0, 10},
    };
    Fixture f;
    auto* d = f.place<JtCentDisplay>("JtCentDisplay", {"NoteInt", "CentInt", "grey", "red", "green"}, 0, 0,
                                     110, 12);
    ASSERT_NE(d, nullptr);
    f.prepare(*d);
    for (const Case& c : cases) {
        f.plugin.note = c.note;
        f.plugin.cents = c.cents;
        // The choice of bar is checked apart from the drawing, so a failure tells whether the
        // arithmetic or the painting went wrong.
        EXPECT_EQ(JtCentDisplay::litBar(c.note, c.cents), c.lit) << c.note << " " << c.cents;
        f.draw(*d);
        for (int32_t i = 0; i < JtCentDisplay::kBarCount; ++i) {
            const JtRect& r = d->bar(i);
            // One pixel in from the corner is the bar's inside; the left edge three rows down is
            // its outline.
            const uint32_t inside = f.pixel(*d, r.left + 1, r.top + 1);
            const uint32_t outline = f.pixel(*d, r.left, r.top + 3);
            // Bars that are not lit have an outline only, so their inside shows the restored
            // background. That also proves that the bar lit by the previous row has been wiped.
            uint32_t expected = kBackdrop;
            // The centre bar takes the "green" resource (0, 200, 0), the others "red" (200, 0, 0);
            // 200 is 0xC8. The outline below is "grey" (10, 20, 30), which is 0x0A141E.
            if (i == c.lit) expected = i == 10 ? 0x0000C800u : 0x00C80000u;
            EXPECT_EQ(inside, expected) << "bar " << i << " cents " << c.cents;
            EXPECT_EQ(outline, 0x000A141Eu) << "bar " << i;
        }
    }
}

TEST(CentDisplay, RepaintsWhenNoteOrCentsChange) {
    Fixture f;
    auto* d = f.place<JtCentDisplay>("JtCentDisplay", {"NoteInt", "CentInt", "grey", "red", "green"}, 0, 0,
                                     110, 12);
    ASSERT_NE(d, nullptr);
    f.prepare(*d);
    f.plugin.note = 3;
    f.plugin.cents = 7;
    f.draw(*d);
    f.paintMarker(*d);
    f.draw(*d);
    // Pixel (1, 1) lies inside bar 0, which neither 7 nor 8 cents light, so a repaint is seen as
    // the marker giving way to the backdrop.
    EXPECT_EQ(f.pixel(*d, 1, 1), kMarker);
    f.plugin.note = 4;  // the note alone
    f.draw(*d);
    EXPECT_EQ(f.pixel(*d, 1, 1), kBackdrop);
    f.paintMarker(*d);
    // 7 / 5 and 8 / 5 both light bar 11, and still a repaint is expected: this display compares
    // note and cents themselves, where the image version compares the resulting frame.
    f.plugin.cents = 8;  // cents alone, same bar
    f.draw(*d);
    EXPECT_EQ(f.pixel(*d, 1, 1), kBackdrop);
}

// ------------------------------------------------------------------ texts

TEST(Value, ShowsTheParameterTextWithUnitCentred) {
    Fixture f;
    auto* v = f.place<JtValue>("JtValue", {"Tune", "font"}, 40, 30, 47, 14);
    ASSERT_NE(v, nullptr);
    f.prepare(*v);
    f.draw(*v);
    EXPECT_EQ(f.font->calls, 1);
    EXPECT_EQ(f.font->lastText, "440 Hz");
    // The box starts at 0, 0 although the control stands at (40, 30), because the viewport already
    // moves the origin there.
    EXPECT_EQ(f.font->lastBox, (std::vector<int32_t>{0, 0, 47, 14}));
    EXPECT_EQ(f.font->lastAlign, JtFont::kAlignCentre);

    f.draw(*v);
    EXPECT_EQ(f.font->calls, 1);  // unchanged: no repaint
    // One step up from the starting value, which the text shows as one hertz more.
    f.plugin.setParameterValue(ControlsTestPlugin::kTune, 0.6);
    f.draw(*v);
    EXPECT_EQ(f.font->calls, 2);
    EXPECT_EQ(f.font->lastText, "441 Hz");
    // A step of 0.1 that is quantised to the same step is no change.
    f.plugin.setParameterValue(ControlsTestPlugin::kTune, 0.62);
    f.draw(*v);
    EXPECT_EQ(f.font->calls, 2);
}

TEST(Value, ChangesWithinTheToleranceWaitForAForcedRedraw) {
    Fixture f;
    auto* v = f.place<JtValue>("JtValue", {"Gain", "font"}, 0, 0, 40, 10);
    ASSERT_NE(v, nullptr);
    f.prepare(*v);
    f.draw(*v);
    // Later counts are given relative to this one, so the case does not depend on how often the
    // first draws painted.
    const int painted = f.font->calls;
    f.plugin.setParameterValue(ControlsTestPlugin::kGain, 0.5009);
    f.draw(*v);
    EXPECT_EQ(f.font->calls, painted);
    // 0.5009 and 0.5011 lie only 0.0002 apart, yet the second one repaints. The difference is
    // therefore taken from the value last painted and not from the one last looked at, so slow
    // drift cannot go unseen for good.
    f.plugin.setParameterValue(ControlsTestPlugin::kGain, 0.5011);
    f.draw(*v);
    EXPECT_EQ(f.font->calls, painted + 1);
    // Only 0.0004 from the 0.5011 just painted, so it stays within the tolerance.
    f.plugin.setParameterValue(ControlsTestPlugin::kGain, 0.5015);
    f.draw(*v);
    EXPECT_EQ(f.font->calls, painted + 1);
    v->reset();
    f.draw(*v);
    EXPECT_EQ(f.font->calls, painted + 2);
    // The forced paint also takes over the pending value, which becomes the reference for the next
    // comparison.
    EXPECT_DOUBLE_EQ(v->lastValue(), 0.5015);
}

TEST(Value, ClickOpensTheTextBoxOverTheControlWithoutCapture) {
    Fixture f;
    auto* v = f.place<JtValue>("JtValue", {"Tune", "font"}, 116, 182, 47, 14);
    auto* locked = f.place<JtValue>("JtValue", {"Locked", "font"}, 0, 0, 20, 10);
    ASSERT_TRUE(v && locked);
    // The false return asks for no mouse capture, although the click did open the text box.
    EXPECT_FALSE(v->onLeftDown(true, true, 3, 4));
    EXPECT_EQ(v->entry().openings(), 1);
    EXPECT_EQ(v->entry().font(), f.font->handle);
    // The box covers the control's rectangle in the skin's coordinates: 116 + 47 is 163 and 182 +
    // 14 is 196. The click position plays no part in it.
    const JtRect& r = v->entry().lastRect();
    EXPECT_EQ(r.left, 116);
    EXPECT_EQ(r.top, 182);
    EXPECT_EQ(r.right, 163);
    EXPECT_EQ(r.bottom, 196);
    // Other buttons leave it alone; a parameter that takes no text opens nothing.
    EXPECT_FALSE(v->onRightDown(false, false, 3, 4));
    EXPECT_EQ(v->entry().openings(), 1);
    EXPECT_FALSE(locked->onLeftDown(false, false, 1, 1));
    EXPECT_EQ(locked->entry().openings(), 0);

    // A control placed at the far end of the coordinate range: the box's far edges
    // stay in range.
    v->setGeometry(1, std::numeric_limits<int32_t>::max() - 5, 0, 47, 14);
    // The left edge plus 47 would be 42 past the largest 32-bit integer. The sum has to stop at
    // the limit, since a wrapped right edge would lie far to the left of the left one.
    v->onLeftDown(false, false, 0, 0);
    EXPECT_EQ(v->entry().lastRect().right, std::numeric_limits<int32_t>::max());
}

TEST(FeatureText, ShowsTheFeatureTextAndRepaintsOnlyWhenItChanges) {
    Fixture f;
    auto* t = f.place<JtFeatureText>("JtFeatureText", {"FreqStr", "font"}, 50, 40, 60, 14);
    ASSERT_NE(t, nullptr);
    f.prepare(*t);
    f.draw(*t);  // dirty after reset: the empty text is painted once
    EXPECT_EQ(f.font->calls, 1);
    EXPECT_EQ(f.font->lastText, "");
    EXPECT_EQ(f.font->lastBox, (std::vector<int32_t>{0, 0, 60, 14}));
    EXPECT_EQ(f.font->lastAlign, JtFont::kAlignCentre);
    f.draw(*t);
    EXPECT_EQ(f.font->calls, 1);

    f.plugin.frequencyText = "440.00Hz";
    f.draw(*t);
    EXPECT_EQ(f.font->calls, 2);
    EXPECT_EQ(f.font->lastText, "440.00Hz");
    // The same characters behind another pointer are no change.
    static const char sameText[] = "440.00Hz";
    // An array has storage of its own, so its address surely differs from that of the literal
    // assigned before. Were the pointers compared, this would repaint.
    f.plugin.frequencyText = sameText;
    f.draw(*t);
    EXPECT_EQ(f.font->calls, 2);

    // The text shown before was not empty, so null counts as a change and paints once more.
    f.plugin.frequencyText = nullptr;  // a null text shows as empty
    f.draw(*t);
    EXPECT_EQ(f.font->calls, 3);
    EXPECT_EQ(f.font->lastText, "");
}

TEST(FeatureText, LongTextIsCutToSixtyThreeCharacters) {
    Fixture f;
    auto* t = f.place<JtFeatureText>("JtFeatureText", {"FreqStr", "font"}, 0, 0, 60, 14);
    ASSERT_NE(t, nullptr);
    const std::string longText(100, 'x');
    // The plug-in is given a bare pointer, so the string behind it must live until the last draw
    // of the case.
    f.plugin.frequencyText = longText.c_str();
    f.prepare(*t);
    f.draw(*t);
    EXPECT_EQ(f.font->lastText, std::string(63, 'x'));
    EXPECT_STREQ(t->lastText(), std::string(63, 'x').c_str());
    // A text that differs only beyond the cut is no change.
    const std::string other = std::string(63, 'x') + "yyyy";
    f.plugin.frequencyText = other.c_str();
    f.draw(*t);
    EXPECT_EQ(f.font->calls, 1);
}

// ------------------------------------------------------------------ snapshots

TEST(DisplaySnapshot, ARepaintRestoresTheBackgroundUnderTheControl) {
    Fixture f;
    auto* t = f.place<JtFeatureText>("JtFeatureText", {"FreqStr", "font"}, 10, 10, 30, 10);
    ASSERT_NE(t, nullptr);
    f.prepare(*t);
    f.plugin.frequencyText = "abc";
    f.draw(*t);
    EXPECT_EQ(f.pixel(*t), 0x00030000u);  // the recording font's fill for 3 characters
    f.plugin.frequencyText = "";
    f.draw(*t);
    // No characters give a fill with red 0, so the black pixel shows that the change to an empty
    // text was painted.
    EXPECT_EQ(f.pixel(*t), 0x00000000u);
    // A control reaching beyond the back buffer keeps no snapshot and paints over
    // its previous pixels.
    auto* m = f.place<JtImgMeter>("JtImgMeter", {"NoteInt", "1", "1", "note"}, 110, 55, 20, 10);
    ASSERT_NE(m, nullptr);
    f.prepare(*m);
    // 110 + 20 passes the surface's width of 120, and 55 + 10 passes its height of 60. Null is the
    // expected answer here, so code that uses the snapshot must allow for it.
    EXPECT_EQ(m->snapshot(), nullptr);
    f.plugin.note = 0;
    f.draw(*m);
    EXPECT_EQ(f.pixel(*m), frameColour(1));
}

// ------------------------------------------------------------------ the embedded skin

// The embedded skin loaded for a plug-in, as the editor holds it.
template <typename Plugin>
class EmbeddedSkinOn : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
#ifndef _WIN32
        // Runs once for each fixture built from this template. Clearing first means the second one
        // does not register the same resources on top of the first one's.
        jt::platform::clearRegisteredResources();
        registerOrvaneResources();
#endif
    }

    void SetUp() override {
        // The factory lives only while the skin is loaded; the skin and its controls outlast it.
        JtControlFactory factory(&plugin, kFrameworkControls, kCentDisplayCreators);
        skin.reset(loadEmbeddedSkin(factory));
        // A fatal failure in SetUp keeps the test body from running, so the cases may index
        // controls 0 to 3 without checking first.
        ASSERT_TRUE(skin);
        ASSERT_EQ(skin->controls().count(), 4);
        for (JtControl* c : skin->controls()) c->reset();
    }

    // The view's full redraw and paint, into a buffer of the skin's size.
    void redraw() {
        surface.resetViewport();
        // The background has to be complete before any control is prepared, because prepare()
        // copies what it finds under the control. All snapshots are taken before the first control
        // paints, so none can pick up another control's pixels.
        skin->background()->drawFrame(surface, 0);
        for (JtControl* c : skin->controls()) {
            surface.setViewport(c->x(), c->y(), c->width(), c->height());
            c->prepare(surface);
        }
        paint();
    }
    void paint() {
        for (JtControl* c : skin->controls()) {
            // Controls draw from 0, 0, so the viewport must be set to each one's rectangle just
            // before its draw.
            surface.setViewport(c->x(), c->y(), c->width(), c->height());
            c->draw(surface);
        }
        surface.resetViewport();
    }
    // Pixels of the control's rectangle that differ from the bare background.
    int changedPixels(const JtControl& c) const {
        const JtBitmap& bg = skin->background()->bitmap();
        int n = 0;
        // Only the 24 colour bits are compared, as the alpha of the bitmap and of the surface need
        // not agree. There is no clipping, so the control must lie inside both.
        for (int32_t y = c.y(); y < c.y() + c.height(); ++y)
            for (int32_t x = c.x(); x < c.x() + c.width(); ++x)
                n += (surface.pixelAt(x, y) & 0xFFFFFFu) != (bg.row(y)[x] & 0xFFFFFFu);
        return n;
    }

    // Declared before the skin so that it is destroyed after it: the skin's controls read their
    // values from this object.
    Plugin plugin;
    std::unique_ptr<JtSkin> skin;
    JtSurface surface{267, 206};
};

using EmbeddedSkin = EmbeddedSkinOn<ControlsTestPlugin>;

TEST_F(EmbeddedSkin, PlacesTheFourControlsOnTheirRectangles) {
    struct Placed {
        int32_t x, y, w, h;
    };
    const Placed placed[] = {{54, 75, 159, 50}, {9, 133, 248, 25}, {116, 182, 47, 14}, {174, 182, 83, 14}};
    // The later cases pick controls by these positions: 0 the note, 1 the cent meter, 2 the value
    // and 3 the frequency text.
    const JtArray<JtControl*>& controls = skin->controls();
    EXPECT_NE(dynamic_cast<JtImgMeter*>(controls[0]), nullptr);
    EXPECT_NE(dynamic_cast<JtImgCentDisplay*>(controls[1]), nullptr);
    EXPECT_NE(dynamic_cast<JtValue*>(controls[2]), nullptr);
    EXPECT_NE(dynamic_cast<JtFeatureText*>(controls[3]), nullptr);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(controls[i]->page(), 1);
        EXPECT_EQ(controls[i]->x(), placed[i].x) << i;
        EXPECT_EQ(controls[i]->y(), placed[i].y) << i;
        EXPECT_EQ(controls[i]->width(), placed[i].w) << i;
        EXPECT_EQ(controls[i]->height(), placed[i].h) << i;
    }
    // The static casts rely on the class checks above, which do not stop the case when they fail.
    auto* note = static_cast<JtImgMeter*>(controls[0]);
    EXPECT_EQ(note->image(), skin->findResource("note"));
    // Each note gives its index plus 1, which pins the embedded skin to scale 1 and offset 1 and
    // leaves frame 0 for no pitch.
    for (auto [value, frame] : {std::pair{-1, 0}, {0, 1}, {5, 6}, {11, 12}})
        EXPECT_EQ(note->frameFor(value), frame);
    auto* cents = static_cast<JtImgCentDisplay*>(controls[1]);
    EXPECT_EQ(cents->centreFrame(), 11);
    EXPECT_EQ(cents->range(), 10);
    EXPECT_EQ(static_cast<JtValue*>(controls[2])->parameter(), ControlsTestPlugin::kTune);
}

TEST_F(EmbeddedSkin, NoPitchShowsBlankFramesAndAHeldNoteShowsItsName) {
    JtControl* note = skin->controls()[0];
    JtControl* meter = skin->controls()[1];
    redraw();
    // No pitch: the blank note frame leaves the panel as it is; the idle meter
    // frame still draws its empty bars.
    EXPECT_EQ(changedPixels(*note), 0);
    const int idleMeter = changedPixels(*meter);
    EXPECT_GT(idleMeter, 0);

    std::vector<int> letters;
    for (int32_t n = 0; n < 12; ++n) {
        plugin.note = n;
        // paint() and not redraw(): the background is not drawn again, so each control has to wipe
        // its own previous letter by means of its snapshot.
        paint();
        letters.push_back(changedPixels(*note));
        EXPECT_GT(letters.back(), 100) << "note " << n;  // a large letter, not a speck
    }
    plugin.note = -1;
    paint();
    // After twelve letters not one pixel may differ from the bare panel, so a snapshot that is too
    // small or misplaced would show up here.
    EXPECT_EQ(changedPixels(*note), 0);

    // Every cent frame draws something different from the idle one.
    plugin.note = 0;
    std::vector<std::vector<uint32_t>> frames;
    // Steps of 5 cents from -50 to 50 make 21 pictures, one for each of the frames 1 to 21.
    for (int32_t c = -50; c <= 50; c += 5) {
        plugin.cents = c;
        paint();
        std::vector<uint32_t> px;
        for (int32_t y = meter->y(); y < meter->y() + meter->height(); ++y)
            for (int32_t x = meter->x(); x < meter->x() + meter->width(); ++x)
                px.push_back(surface.pixelAt(x, y));
        // Each picture is compared with all earlier ones, so the 21 must differ pairwise and not
        // just from their neighbours.
        for (const auto& earlier : frames) EXPECT_NE(px, earlier) << "cents " << c;
        frames.push_back(px);
    }
}
// The tuner itself behind the embedded skin: what a musician sees.
struct ConfiguredTuner : TunerPlugin {
    // The fixture default-constructs its plug-in, so the constructor argument and the sample rate
    // have to be supplied here. The rate must match the 44100 used to generate the tones.
    ConfiguredTuner() : TunerPlugin(nullptr) { setSampleRate(44100.0f); }
};
using EmbeddedSkinOnTheTuner = EmbeddedSkinOn<ConfiguredTuner>;

TEST_F(EmbeddedSkinOnTheTuner, ATonesReadingReachesTheControls) {
    auto* note = dynamic_cast<JtImgMeter*>(skin->controls()[0]);
    auto* meter = dynamic_cast<JtImgCentDisplay*>(skin->controls()[1]);
    auto* value = dynamic_cast<JtValue*>(skin->controls()[2]);
    auto* freq = dynamic_cast<JtFeatureText*>(skin->controls()[3]);
    ASSERT_TRUE(note && meter && value && freq);
    TunerPlugin& tuner = plugin;
    // Takes the snapshots and paints the idle state once, so that the plain paint() calls below
    // have something to restore.
    redraw();
    EXPECT_EQ(note->lastFrame(), 0);
    EXPECT_EQ(meter->lastFrame(), 0);
    EXPECT_STREQ(freq->lastText(), "");

    // The controls show what the tuner published: the note name frame of its note
    // index, the meter frame of its cents, its frequency text. A 440 Hz tone is
    // exactly A in tune.
    struct Case {
        double hz;
        int32_t noteFrame;
    };
    // The note frame is the semitone above A plus 1. 445 Hz is about 20 cents sharp and still A,
    // 261.6256 Hz is C, three semitones up, so frame 4, and 415.3047 Hz is G sharp, index 11, so
    // frame 12.
    const Case cases[] = {{440.0, 1}, {445.0, 1}, {261.6256, 4}, {415.3047, 12}};
    for (const Case& c : cases) {
        // Drops what the previous tone left in the tuner, so each reading comes from its own tone
        // alone.
        tuner.resetProcessing();
        // A second and a half of sound at 44100 samples a second.
        std::vector<float> tone(66150);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = static_cast<float>(
                0.5 * std::sin(2.0 * 3.14159265358979323846 * c.hz * static_cast<double>(i) / 44100.0));
        tunertest::readings(tuner, tone, 512);
        paint();
        char text[16];
        tuner.readFrequencyText(text, sizeof text);
        EXPECT_EQ(note->lastFrame(), c.noteFrame) << c.hz;
        // The frame is checked twice: against the table, which catches a wrong reading, and
        // against the tuner's own index, which catches a control that shows something other than
        // what was published.
        EXPECT_EQ(note->lastFrame(), tuner.noteIndex() + 1) << c.hz;
        EXPECT_EQ(meter->lastFrame(), meter->frameFor(tuner.noteIndex(), tuner.cents())) << c.hz;
        EXPECT_STREQ(freq->lastText(), text) << c.hz;
        // Only this tone is exact enough for fixed values: 0 cents is the centre frame 11. The
        // others are compared with whatever the tuner reports.
        if (c.hz == 440.0) {
            EXPECT_EQ(meter->lastFrame(), 11);
            EXPECT_STREQ(freq->lastText(), "440.00Hz");
        }
    }
    // Silence again: the reading clears and so do the controls.
    tuner.resetProcessing();
    // One second of zeros has to bring both meters back to frame 0 and the text back to empty.
    tunertest::readings(tuner, std::vector<float>(44100, 0.0f), 512);
    paint();
    EXPECT_EQ(note->lastFrame(), 0);
    EXPECT_EQ(meter->lastFrame(), 0);
    EXPECT_STREQ(freq->lastText(), "");
}
// The audio thread publishes while the editor paints: each paint reads every
// feature once, without a lock, and what it shows is always something the tuner
// published (the thread sanitizer build checks that no read races a write).
TEST_F(EmbeddedSkinOnTheTuner, PaintsWhileTheAudioThreadPublishes) {
    auto* freq = dynamic_cast<JtFeatureText*>(skin->controls()[3]);
    ASSERT_NE(freq, nullptr);
    TunerPlugin& tuner = plugin;
    // Snapshots and the first paint are finished before the second thread starts, so that during
    // the run only paint() competes with the audio.
    redraw();

    // Two tones taking turns every fifth of a second, so the texts keep changing.
    std::atomic<bool> done{false};
    // The thread uses tuner and done by reference, so it must be joined before either goes out of
    // scope.
    std::thread audio([&] {
        std::vector<float> tone(512), out(512);
        double phase = 0.0;
        for (int block = 0; block < 1200; ++block) {
            // 17 blocks of 512 samples are 8704 samples, about 0.2 seconds. The integer division
            // makes the first run 330 Hz, the next 440 Hz and so on in turn.
            const double hz = (block / 17) % 2 ? 440.0 : 330.0;
            for (float& v : tone) {
                v = static_cast<float>(0.5 * std::sin(phase));
                // The phase runs on across blocks and across changes of pitch, so the wave has no
                // jumps that would add frequencies of their own.
                phase += 2.0 * 3.14159265358979323846 * hz / 44100.0;
            }
            // Both inputs share the tone and both outputs share one buffer; what comes out is not
            // looked at.
            float* in[2] = {tone.data(), tone.data()};
            float* outs[2] = {out.data(), out.data()};
            tuner.processReplacing(in, outs, 512);
        }
        // Set after the last block, so the painting loop keeps running for as long as readings can
        // still change.
        done = true;
    });
    std::set<std::string> shown;
    while (!done) {
        paint();
        // The text is copied into the set on the thread that paints, and checked only after the
        // join. The set keeps each different text once, however many paints showed it.
        shown.insert(freq->lastText());
    }
    audio.join();
    for (const std::string& text : shown) {
        // The text is empty until the first reading has been published and painted.
        if (text.empty()) continue;
        // A frequency text of the tuner's form: digits, a point, two digits, "Hz".
        const size_t point = text.find('.');
        // For "440.00Hz" the point is at 3, the size is 3 + 5 = 8, and "Hz" starts at 6. The size
        // is tested before compare(), which would throw if its start lay beyond the end of a
        // shorter text.
        EXPECT_TRUE(point != std::string::npos && point > 0 && text.size() == point + 5 &&
                    text.compare(point + 3, 2, "Hz") == 0)
            << text;
    }
}
}  // namespace
