// Pots, knobs, switches and radio items: what their creators refuse, what they
// paint for a value and a press, and what a scripted gesture on them changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/JtControlLibraries.h"
#include "controls/display/JtValue.h"
#include "controls/input/JtCompoundBase.h"
#include "controls/input/JtDefPot.h"
#include "controls/input/JtDefSwitch.h"
#include "controls/input/JtImgPot.h"
#include "controls/input/JtImgSwitch.h"
#include "controls/input/JtKnob.h"
#include "controls/input/JtLabel.h"
#include "gui/JtPrimitives.h"
#include "gui/JtSurface.h"
#include "skin/JtControlFactory.h"
#include "skin/JtFont.h"
#include "skin/JtResource.h"
#include "skin/JtSkin.h"
#include "unit/control_drawing.h"
#include "unit/input_test_plugin.h"

namespace {

using P = InputTestPlugin;
using Args = std::vector<const char*>;

// No two of these six colours are equal, so one pixel comparison tells which part of a control
// painted there, and a pixel that still equals kBackdrop shows the cleared surface. The alpha byte
// is left out because Fixture::at masks it off.
constexpr uint32_t kBackdrop = 0x203040;
constexpr uint32_t kRing = 0xC80000;
constexpr uint32_t kBody = 0x00C800;
constexpr uint32_t kPressed = 0x0000C8;
constexpr uint32_t kBack = 0x101010;
constexpr uint32_t kCross = 0xA0A000;

// Each cast to uint8_t drops the bits above the channel: 0xC80000 gives red 200, green 0, blue 0.
JtColour colourOf(uint32_t rgb) {
    JtColour c;
    c.red = static_cast<uint8_t>(rgb >> 16);
    c.green = static_cast<uint8_t>(rgb >> 8);
    c.blue = static_cast<uint8_t>(rgb);
    return c;
}

// Frame i of a strip is filled with 0x0i0i0i + 1, so the frame drawn can be read back.
uint32_t frameColour(int32_t frame) {
    // Adding 1 keeps frame 0 from being black. Frame 14 gives 15 and so 0x0F0F0F. The three
    // channels stay apart while frame + 1 is below 256; the longest strip here ends at frame 30,
    // which is 0x1F1F1F.
    const auto f = static_cast<uint32_t>(frame + 1);
    return (f << 16) | (f << 8) | f;
}

// Builds a vertical strip of 10 x 10 frames. The number of frames painted and the number declared
// to the resource are separate arguments, so that a case can ask for a strip whose declaration
// does not match its bitmap. The callers pass the raw pointer straight to skin.addResource.
JtImageResource* makeStrip(const char* name, int32_t frames, int32_t declared) {
    JtBitmap bitmap;
    // EXPECT rather than ASSERT, because a gtest ASSERT macro returns without a value and does not
    // compile in a function that returns a pointer.
    EXPECT_TRUE(bitmap.allocate(10, 10 * frames));
    // The integer division y / 10 sends rows 0 to 9 to frame 0, rows 10 to 19 to frame 1 and so
    // on. 0xFF000000 fills the top byte, which the reading side masks away.
    for (int32_t y = 0; y < bitmap.height; ++y)
        for (int32_t x = 0; x < bitmap.width; ++x) bitmap.row(y)[x] = 0xFF000000u | frameColour(y / 10);
    auto* image = new JtImageResource(std::move(bitmap), 10, 10, declared);
    image->setName(name);
    return image;
}

// The skin every case binds to: six colours, a font, strips of 31, 11, 2 and 1
// frames, one declaring more frames than it holds, and one declaring none.
struct Fixture {
    // The plugin comes first because the skin and the factory are given its address. Members are
    // destroyed in reverse order, so it outlives both. The tests declare their controls after the
    // fixture for the same reason: the controls go first.
    P plugin;
    JtSkin skin{&plugin};
    JtControlFactory factory{&plugin, kFrameworkControls};
    // Borrowed pointer to the log that the font resource takes over in the constructor. Tests read
    // the drawn texts through it, so it must not be used once that resource is gone.
    control_test::TextLog* font = nullptr;
    JtSurface surface{200, 100};

    Fixture() {
        // The names are the words that the skin lines in the tests use. "mark" has the same colour
        // as "ring", which is why the switch and radio tests look for kRing where the mark colour
        // is expected.
        const struct {
            const char* name;
            uint32_t rgb;
        } colours[] = {{"ring", kRing}, {"body", kBody},   {"pressed", kPressed},
                       {"back", kBack}, {"cross", kCross}, {"mark", kRing}};
        for (const auto& c : colours) {
            auto* r = new JtColourResource(colourOf(c.rgb));
            r->setName(c.name);
            skin.addResource(r);
        }
        auto f = std::make_unique<control_test::TextLog>();
        // The address has to be taken before the std::move below, since f is null afterwards.
        font = f.get();
        auto* fr = new JtFontResource(std::move(f));
        fr->setName("font");
        skin.addResource(fr);
        skin.addResource(makeStrip("strip31", 31, 31));
        skin.addResource(makeStrip("strip11", 11, 11));
        skin.addResource(makeStrip("pair", 2, 2));
        skin.addResource(makeStrip("single", 1, 1));
        // Four frames of 10 rows make a bitmap 40 high, while five declared frames would need 50.
        // This strip and "none", which declares 0, are there for the creators to refuse.
        skin.addResource(makeStrip("overdeclared", 4, 5));
        skin.addResource(makeStrip("none", 4, 0));
        clear();
    }

    void clear() { control_test::fillSurface(surface, kBackdrop); }

    // Runs one skin line through the factory and places the result on page 1. A refused line comes
    // back as null with no geometry set, and the creator table depends on that. The rectangle is
    // set before reset(), so reset() already sees the final size.
    std::unique_ptr<JtControl> make(const char* keyword, const Args& words, int32_t x = 10, int32_t y = 10,
                                    int32_t w = 40, int32_t h = 30) {
        std::unique_ptr<JtControl> c(control_test::created(factory, skin, keyword, words));
        if (c) {
            c->setGeometry(1, x, y, w, h);
            c->reset();
        }
        return c;
    }

    // Like make, but returns the concrete type so that a test can read its geometry or last frame.
    // With a refused line or another type the cast gives null, the expectation fails and the
    // caller gets null, so a test should check the result before using it.
    template <typename T>
    std::unique_ptr<T> makeAs(const char* keyword, const Args& words, int32_t x = 10, int32_t y = 10,
                              int32_t w = 40, int32_t h = 30) {
        std::unique_ptr<JtControl> c = make(keyword, words, x, y, w, h);
        T* typed = dynamic_cast<T*>(c.get());
        EXPECT_NE(typed, nullptr) << keyword;
        // Ownership moves over only when the cast succeeded. If it failed, c still owns the
        // control and deletes it on return, so there is exactly one owner in both cases.
        if (typed) c.release();
        return std::unique_ptr<T>(typed);
    }

    // What the view does: the full redraw's prepare, then a paint's draw, each with
    // the viewport on the control.
    void prepare(JtControl& c) { control_test::prepareIn(surface, c); }
    void draw(JtControl& c) { control_test::drawIn(surface, c); }
    // Pixel in control coordinates.
    uint32_t at(const JtControl& c, int32_t x, int32_t y) const {
        // Adds the control's origin and masks the top byte. For a control at (10, 10), the point
        // (20, 15) is surface pixel (30, 25), index 25 * 200 + 30 = 5030. There is no bounds
        // check, so the point must lie on the 200 x 100 surface.
        return surface.pixels()[(c.y() + y) * surface.width() + c.x() + x] & 0xFFFFFFu;
    }
};

// --- creators

struct CreatorCase {
    const char* keyword;
    Args args;
    // True if the factory must hand back a control for the line, false if it must hand back null.
    bool accepted;
};

// Next to the accepted lines stand variants that differ in one respect: a word too few or too
// many, an unknown parameter, a resource of the wrong kind, or a strip whose frame count does not
// fit. The second line shows that keyword, parameter and resource names match without regard to
// case.
TEST(InputCreators, RefuseWhatDoesNotFit) {
    // For JtDefRadio the second and third words are the item and the last item. Item 3 of 3 fits,
    // 4 of 3 and -1 do not. Text that is no number counts as 0: item "x" of 3 is item 0 and is
    // accepted, while item 1 of "x" is 1 of 0 and is refused.
    const CreatorCase cases[] = {
        {"JtDefPot", {"Level", "ring", "body", "pressed"}, true},
        {"jtdefpot", {"level", "RING", "Body", "pressed"}, true},
        {"JtDefPot", {"Level", "ring", "body"}, false},
        {"JtDefPot", {"Level", "ring", "body", "pressed", "pressed"}, false},
        {"JtDefPot", {"Nothing", "ring", "body", "pressed"}, false},
        {"JtDefPot", {"Level", "font", "body", "pressed"}, false},
        {"JtDefPot", {"Level", "ring", "strip31", "pressed"}, false},
        {"JtDefPot", {"Level", "ring", "body", "missing"}, false},
        {"JtImgPot", {"Level", "strip31"}, true},
        {"JtImgPot", {"Level", "single"}, true},
        {"JtImgPot", {"Level"}, false},
        {"JtImgPot", {"Level", "strip31", "x"}, false},
        {"JtImgPot", {"Nothing", "strip31"}, false},
        {"JtImgPot", {"Level", "ring"}, false},
        {"JtImgPot", {"Level", "overdeclared"}, false},
        {"JtImgPot", {"Level", "none"}, false},
        {"JtKnob", {"Level", "font", "ring", "body", "pressed"}, true},
        {"JtKnob", {"Level", "font", "ring", "body"}, false},
        {"JtKnob", {"Level", "ring", "ring", "body", "pressed"}, false},
        {"JtKnob", {"Level", "font", "ring", "body", "strip11"}, false},
        {"JtKnob", {"Nothing", "font", "ring", "body", "pressed"}, false},
        {"JtDefSwitch", {"Mute", "font", "back", "cross", "mark", "pressed"}, true},
        {"JtDefSwitch", {"Mute", "font", "back", "cross", "mark"}, false},
        {"JtDefSwitch", {"Mute", "font", "back", "cross", "mark", "pressed", "x"}, false},
        {"JtDefSwitch", {"Nothing", "font", "back", "cross", "mark", "pressed"}, false},
        {"JtDefSwitch", {"Mute", "back", "back", "cross", "mark", "pressed"}, false},
        {"JtDefSwitch", {"Mute", "font", "back", "font", "mark", "pressed"}, false},
        {"JtImgSwitch", {"Mute", "pair"}, true},
        {"JtImgSwitch", {"Mute", "strip11"}, true},
        {"JtImgSwitch", {"Mute", "single"}, false},
        {"JtImgSwitch", {"Mute", "overdeclared"}, false},
        {"JtImgSwitch", {"Mute", "ring"}, false},
        {"JtImgSwitch", {"Mute"}, false},
        {"JtImgSwitch", {"Nothing", "pair"}, false},
        {"JtTextSwitch", {"Mute", "MUTE", "font", "ring", "back", "body", "pressed"}, true},
        {"JtTextSwitch", {"Mute", "MUTE", "font", "ring", "back", "body"}, false},
        {"JtTextSwitch", {"Mute", "MUTE", "ring", "ring", "back", "body", "pressed"}, false},
        {"JtTextSwitch", {"Mute", "MUTE", "font", "ring", "back", "body", "pair"}, false},
        {"JtTextSwitch", {"Nothing", "MUTE", "font", "ring", "back", "body", "pressed"}, false},
        {"JtDefRadio", {"Route", "0", "3", "Stereo", "font", "back", "cross", "mark", "pressed"}, true},
        {"JtDefRadio", {"Route", "3", "3", "Mid/Side", "font", "back", "cross", "mark", "pressed"}, true},
        {"JtDefRadio", {"Route", "x", "3", "text is 0", "font", "back", "cross", "mark", "pressed"}, true},
        {"JtDefRadio", {"Route", "4", "3", "beyond", "font", "back", "cross", "mark", "pressed"}, false},
        {"JtDefRadio", {"Route", "-1", "3", "negative", "font", "back", "cross", "mark", "pressed"}, false},
        {"JtDefRadio", {"Route", "1", "x", "last is 0", "font", "back", "cross", "mark", "pressed"}, false},
        {"JtDefRadio", {"Route", "0", "3", "Stereo", "font", "back", "cross", "mark"}, false},
        {"JtDefRadio", {"Route", "0", "3", "Stereo", "font", "back", "cross", "mark", "pressed", "x"}, false},
        {"JtDefRadio", {"Nothing", "0", "3", "Stereo", "font", "back", "cross", "mark", "pressed"}, false},
        {"JtDefRadio", {"Route", "0", "3", "Stereo", "pair", "back", "cross", "mark", "pressed"}, false},
    };
    Fixture f;
    // One fixture serves the whole table, because a case only creates a control and drops it. The
    // trace spells out the complete line, as a bare true/false mismatch would not tell which case
    // failed.
    for (const CreatorCase& c : cases) {
        std::string args;
        for (const char* a : c.args) args += std::string(" ") + a;
        SCOPED_TRACE(std::string(c.keyword) + args);
        EXPECT_EQ(f.make(c.keyword, c.args) != nullptr, c.accepted);
    }
}

// --- pots

TEST(DefPot, GeometryFollowsTheSize) {
    Fixture f;
    // The centre is half of each side. The radius is half of the shorter side, min(40, 30) / 2 =
    // 15, and the body is 2 smaller to leave room for the ring. 9.1 has no exact binary form,
    // hence the tolerance for the pointer radius below.
    auto pot = f.makeAs<JtDefPot>("JtDefPot", {"Level", "ring", "body", "pressed"}, 10, 10, 40, 30);
    ASSERT_TRUE(pot);
    EXPECT_DOUBLE_EQ(pot->centreX(), 20.0);
    EXPECT_DOUBLE_EQ(pot->centreY(), 15.0);
    EXPECT_DOUBLE_EQ(pot->radius(), 15.0);
    EXPECT_DOUBLE_EQ(pot->bodyRadius(), 13.0);
    EXPECT_NEAR(pot->pointerRadius(), 9.1, 1e-12);
}

// The dot sweeps 270 degrees: value 0 lies 45 degrees below the horizontal on the left, 0.5 at the
// top, 1 at the mirrored place on the right. The quarter at the bottom is never reached, so the
// pixel checked there must show the body for all three values.
TEST(DefPot, TheDotTravelsFromLowerLeftOverTheTopToLowerRight) {
    struct {
        double value;
        int32_t x, y;  // pixel under the dot's centre, in a 40 x 40 pot
    } const cases[] = {
        {0.0, 20 - 8, 20 + 8},  // 11.6 * sin(45 degrees) = 8.2 down and left
        {0.5, 20, 20 - 12},     // 11.6 straight up
        {1.0, 20 + 8, 20 + 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // A new fixture for each case gives an untouched backdrop and a control that has not
        // painted yet, so a dot from the previous value cannot satisfy the check.
        Fixture f;
        f.plugin.setParameterValue(P::kLevel, c.value);
        auto pot = f.make("JtDefPot", {"Level", "ring", "body", "pressed"}, 10, 10, 40, 40);
        f.prepare(*pot);
        f.draw(*pot);
        EXPECT_EQ(f.at(*pot, c.x, c.y), kRing);
        EXPECT_EQ(f.at(*pot, 20, 20), kBody);
        EXPECT_EQ(f.at(*pot, 20, 20 + 12), kBody) << "no dot at the bottom";
        EXPECT_EQ(f.at(*pot, 20, 1), kRing) << "the 2-pixel ring";
        // (2, 37) is about 24.8 pixels from the centre and (37, 37) about 24, both beyond the
        // radius of 20. The end marks therefore lie outside the dial, while the corner (1, 1) at
        // the top left stays unpainted.
        EXPECT_EQ(f.at(*pot, 2, 37), kRing) << "the lower-left end mark";
        EXPECT_EQ(f.at(*pot, 37, 37), kRing) << "the lower-right end mark";
        EXPECT_EQ(f.at(*pot, 1, 1), kBackdrop);
    }
}

// A press with Ctrl restores the default, 0.25, instead of leaving the value at 0.8. It still
// counts as a press: it returns true and the pressed body stays until the button comes up, even
// though no drag follows.
TEST(DefPot, ShowsThePressedBodyWhileTheButtonIsDownAlsoAfterACtrlClick) {
    for (const bool ctrl : {false, true}) {
        SCOPED_TRACE(ctrl);
        Fixture f;
        f.plugin.setParameterValue(P::kLevel, 0.8);
        auto pot = f.make("JtDefPot", {"Level", "ring", "body", "pressed"});
        f.prepare(*pot);
        f.draw(*pot);
        EXPECT_EQ(f.at(*pot, 20, 15), kBody);
        EXPECT_TRUE(pot->onLeftDown(false, ctrl, 20, 15));
        f.draw(*pot);
        EXPECT_EQ(f.at(*pot, 20, 15), kPressed);
        EXPECT_DOUBLE_EQ(f.plugin.readNormalised(P::kLevel), ctrl ? 0.25 : 0.8);
        EXPECT_TRUE(pot->onLeftUp(false, false, 20, 15));
        f.draw(*pot);
        EXPECT_EQ(f.at(*pot, 20, 15), kBody);
    }
}

// The two steps lie on either side of a tolerance of about 0.001. Parameter changes smaller than
// that must leave the painted pixels alone.
TEST(DefPot, RepaintsOnlyForAChangeBeyondTheTolerance) {
    struct {
        const char* control;
        double step;
        bool repaints;
    } const cases[] = {{"JtDefPot", 0.0009, false}, {"JtDefPot", 0.0011, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        Fixture f;
        f.plugin.setParameterValue(P::kLevel, 0.5);
        auto pot = f.make(c.control, {"Level", "ring", "body", "pressed"});
        f.prepare(*pot);
        // This first draw has to come before the marker is set. It paints the pot at 0.5, the
        // value that the next draw compares with.
        f.draw(*pot);
        // A marker over the body shows whether the next draw paints.
        f.surface.pixels()[(pot->y() + 15) * f.surface.width() + pot->x() + 20] = 0x777777;
        f.plugin.setParameterValue(P::kLevel, 0.5 + c.step);
        f.draw(*pot);
        // If the draw painted, the marker is gone and the pixel is kBody again. If it did not, the
        // pixel is still 0x777777 and the comparison is false.
        EXPECT_EQ(f.at(*pot, 20, 15) == kBody, c.repaints);
    }
}

// Going up, 100 pixels cover the whole range, so 50 pixels add 0.5. Shift makes that ten times
// finer, 0.05. Going right counts a quarter as much: 40 pixels add 0.1. A drag far beyond the
// range stops at 1.0.
TEST(DefPot, ScriptedDragsMoveTheDotByTheArithmetic) {
    struct {
        const char* name;
        double start;
        int32_t dx, dy;
        bool shift;
        double expected;
    } const cases[] = {
        {"up 50", 0.2, 0, -50, false, 0.7},
        {"up 50 with Shift", 0.2, 0, -50, true, 0.25},
        {"right 40", 0.2, 40, 0, false, 0.3},
        {"far outside the window", 0.2, 100000, -100000, false, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.plugin.setParameterValue(P::kLevel, c.start);
        auto pot = f.makeAs<JtDefPot>("JtDefPot", {"Level", "ring", "body", "pressed"});
        f.prepare(*pot);
        f.draw(*pot);
        pot->onLeftDown(false, false, 20, 15);
        pot->onMouseMove(c.shift, false, 20 + c.dx, 15 + c.dy);
        f.draw(*pot);
        // The release is at the same point as the last move and adds no note of its own.
        // lastValue() is read after a draw, since it tells what was painted and not what the
        // parameter holds.
        pot->onLeftUp(false, false, 20 + c.dx, 15 + c.dy);
        f.draw(*pot);
        EXPECT_NEAR(f.plugin.readNormalised(P::kLevel), c.expected, 1e-12);
        EXPECT_NEAR(pot->lastValue(), c.expected, 1e-12);
        // The press itself reports the unchanged start value right after opening the edit, before
        // the mouse has moved. The host therefore sees start, new value and end, in this order.
        const std::vector<HostNote> expected{began(P::kLevel), automated(P::kLevel, c.start),
                                             automated(P::kLevel, c.expected), ended(P::kLevel)};
        EXPECT_EQ(f.plugin.notes, expected);
    }
}

TEST(DialKnob, APointerLineFromTheCentreToTheEdge) {
    struct {
        double value;
        int32_t x, y;  // on the pointer, about 7 pixels out in a 20 x 20 knob
    } const cases[] = {{0.0, 10 - 5, 10 + 5}, {0.5, 10, 10 - 7}, {1.0, 10 + 4, 10 + 4}};
    // A one-pixel line covers its pixels partly: its colour shows in the red channel.
    const auto red = [](uint32_t rgb) { return rgb >> 16; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Fixture f;
        f.plugin.setParameterValue(P::kLevel, c.value);
        // This control is built directly from colours and a parameter index, not through the
        // factory and a skin line. The test therefore does itself what Fixture::make does
        // elsewhere: geometry first, then reset().
        JtDialKnob knob(&f.plugin, P::kLevel, colourOf(kRing), colourOf(kBody), colourOf(kPressed));
        knob.setGeometry(1, 10, 10, 20, 20);
        knob.reset();
        EXPECT_DOUBLE_EQ(knob.radius(), 10.0);
        f.prepare(knob);
        f.draw(knob);
        // kBody and kPressed have no red at all, so any red in this pixel comes from the pointer.
        // A threshold is used because a thin slanted line may cover just a part of the pixel.
        EXPECT_GE(red(f.at(knob, c.x, c.y)), 0x20u);
        // Subtracting from 20 mirrors the point through the centre (10, 10). For value 0 the
        // pointer is checked at (5, 15) and the plain body at (15, 5). A line drawn across the
        // full diameter would fail here.
        EXPECT_EQ(f.at(knob, 20 - c.x, 20 - c.y), kBody) << "nothing opposite the pointer";
        EXPECT_EQ(f.at(knob, 10, 16), kBody);
        EXPECT_EQ(f.at(knob, 0, 0), kBackdrop);
        // Pressed: the body changes colour; a change below the tolerance does not repaint.
        knob.onLeftDown(false, false, 10, 10);
        f.draw(knob);
        EXPECT_EQ(f.at(knob, 10, 16), kPressed);
        knob.onLeftUp(false, false, 10, 10);
        f.draw(knob);
        // The marker is set after the draw that follows the release. Set any earlier, it would be
        // painted over when the body returns to its normal colour.
        f.surface.pixels()[(knob.y() + 16) * f.surface.width() + knob.x() + 10] = 0x777777;
        // In the last case this writes 1.0009, beyond the top of the range. The picture must stay
        // as it is there too.
        f.plugin.setParameterValue(P::kLevel, c.value + 0.0009);
        f.draw(knob);
        EXPECT_EQ(f.at(knob, 10, 16), 0x777777u);
    }
}

TEST(ImgPot, ShowsTheNearestFrame) {
    struct {
        const char* strip;
        int32_t parameter;
        double value;
        int32_t frame;
    } const cases[] = {
        {"strip31", P::kLevel, 0.0, 0},  {"strip31", P::kLevel, 0.48, 14}, {"strip31", P::kLevel, 0.49, 15},
        {"strip31", P::kLevel, 0.5, 15}, {"strip31", P::kLevel, 1.0, 30},  {"strip31", P::kLevel, 1.7, 30},
        {"strip31", P::kLevel, -2.0, 0}, {"single", P::kLevel, 0.7, 0},    {"strip11", P::kTune, 0.46, 5},
        {"strip11", P::kTune, 0.44, 4},  {"strip11", P::kTune, 0.999, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.strip) + " " + std::to_string(c.value));
        Fixture f;
        f.plugin.setParameterValue(c.parameter, c.value);
        // The control is as large as one frame, so the point (5, 5) is in the middle of the
        // picture. lastFrame() checks which frame was chosen, the pixel checks that this frame was
        // really copied.
        auto pot = f.makeAs<JtImgPot>("JtImgPot", {c.parameter == P::kTune ? "Tune" : "Level", c.strip}, 10,
                                      10, 10, 10);
        ASSERT_TRUE(pot);
        f.prepare(*pot);
        f.draw(*pot);
        EXPECT_EQ(pot->lastFrame(), c.frame);
        EXPECT_EQ(f.at(*pot, 5, 5), frameColour(c.frame));
    }
}

// Moves up pixel by pixel over the full range. One pixel is 0.01 of the range, a tenth of a step
// of Tune. If each move were rounded to a step and the next one started from there, the pot would
// never leave frame 0, so the movement has to add up unrounded.
TEST(ImgPot, ASteppedParameterShowsOnlyItsSteps) {
    Fixture f;
    f.plugin.setParameterValue(P::kTune, 0.0);
    auto pot = f.makeAs<JtImgPot>("JtImgPot", {"Tune", "strip11"}, 10, 10, 10, 10);
    f.prepare(*pot);
    // y = 100 is below the 10-pixel control. That does not matter here, because the test calls the
    // handler directly and no hit test comes first.
    pot->onLeftDown(false, false, 0, 100);
    std::vector<int32_t> frames;
    for (int32_t y = 99; y >= 0; --y) {
        pot->onMouseMove(false, false, 0, y);
        f.draw(*pot);
        // Records a frame only when it differs from the one before. The list thus shows the order
        // of the frames: a skipped frame or a step back would make it differ from 0 to 10.
        if (frames.empty() || frames.back() != pot->lastFrame()) frames.push_back(pot->lastFrame());
    }
    pot->onLeftUp(false, false, 0, 0);
    EXPECT_EQ(frames, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_DOUBLE_EQ(f.plugin.readNormalised(P::kTune), 1.0);
}

// --- knobs

TEST(Knob, NameAbovePotInTheMiddleValueBelow) {
    Fixture f;
    f.plugin.setParameterValue(P::kLevel, 0.5);
    auto knob = f.makeAs<JtKnob>("JtKnob", {"Level", "font", "ring", "body", "pressed"}, 20, 10, 40, 60);
    ASSERT_TRUE(knob);
    // The children have fixed places: 0 is the caption, 1 the pot and 2 the value text. The other
    // knob tests reach them by these indices.
    ASSERT_EQ(knob->childCount(), 3);
    auto* label = dynamic_cast<JtLabel*>(knob->child(0));
    auto* pot = dynamic_cast<JtDefPot*>(knob->child(1));
    auto* value = dynamic_cast<JtValue*>(knob->child(2));
    ASSERT_TRUE(label && pot && value);
    EXPECT_STREQ(label->text(), "Main level");
    const auto rect = [](const JtControl* c) {
        return std::vector<int32_t>{c->x(), c->y(), c->width(), c->height()};
    };
    // Children are placed in surface coordinates, not relative to the knob at (20, 10). The texts
    // are inset by 2, giving x = 22, y = 12 and a width of 36. The pot gets what remains between
    // 17 pixels at the top and 17 at the bottom: y = 27 and height 60 - 34 = 26.
    EXPECT_EQ(rect(label), (std::vector<int32_t>{22, 12, 36, 10}));
    EXPECT_EQ(rect(pot), (std::vector<int32_t>{20, 27, 40, 26}));
    EXPECT_EQ(rect(value), (std::vector<int32_t>{22, 58, 36, 10}));
    EXPECT_EQ(pot->page(), 1);
    EXPECT_DOUBLE_EQ(pot->radius(), 13.0);

    f.prepare(*knob);
    f.draw(*knob);
    EXPECT_EQ(f.at(*knob, 0, 0), kRing) << "header band, colour 1";
    EXPECT_EQ(f.at(*knob, 5, 5), kBody) << "header caption, colour 2";
    EXPECT_EQ(f.at(*knob, 0, 59), kRing) << "footer band";
    EXPECT_EQ(f.at(*knob, 5, 55), kBody) << "footer caption";
    // y = 16 lies between the header band and the pot, which starts at 17. The knob paints nothing
    // there, so what was behind it stays visible.
    EXPECT_EQ(f.at(*knob, 1, 16), kBackdrop) << "the middle is not filled";
    EXPECT_EQ(f.at(*knob, 20, 30), kBody) << "the pot's body";
    // ASSERT, because the two lines below index the list. The texts appear in child order, each
    // with a rectangle relative to its own child and not to the knob.
    ASSERT_GE(f.font->drawn.size(), 2u);
    EXPECT_EQ(f.font->drawn[0], "Main level @0,0 36x10 align 1");
    EXPECT_EQ(f.font->drawn[1], "0.50 @0,0 36x10 align 1");
}

// Points are relative to the knob, and the press goes to the child under it: y = 5 is the caption,
// y = 52 the value text, y = 40 the pot. The return value tells the caller whether to take the
// capture.
TEST(Knob, TheMouseReachesTheRightChild) {
    Fixture f;
    auto knob = f.makeAs<JtKnob>("JtKnob", {"Level", "font", "ring", "body", "pressed"}, 20, 10, 40, 60);
    auto* value = dynamic_cast<JtValue*>(knob->child(2));
    ASSERT_TRUE(value);
    // The caption ignores the press and the compound takes no capture.
    EXPECT_FALSE(knob->onLeftDown(false, false, 10, 5));
    EXPECT_TRUE(f.plugin.notes.empty());
    // The value text opens its entry and takes no capture either.
    EXPECT_FALSE(knob->onLeftDown(false, false, 10, 52));
    EXPECT_EQ(value->entry().openings(), 1);
    // A drag on the pot, released far outside.
    EXPECT_TRUE(knob->onLeftDown(false, false, 20, 40));
    knob->onMouseMove(false, false, 20, 10);
    // This point is over no child, yet the release must reach the pot that took the press, or its
    // edit would stay open. It adds nothing to the value: 30 pixels up from 0.25 is 0.55, and that
    // remains.
    EXPECT_TRUE(knob->onLeftUp(false, false, -5000, 90000));
    EXPECT_NEAR(f.plugin.readNormalised(P::kLevel), 0.55, 1e-12);
    EXPECT_EQ(f.plugin.notes, (std::vector<HostNote>{began(P::kLevel), automated(P::kLevel, 0.25),
                                                     automated(P::kLevel, 0.55), ended(P::kLevel)}));
}

TEST(Knob, TooLowForAMiddleStillHasItsPot) {
    Fixture f;
    auto knob = f.makeAs<JtKnob>("JtKnob", {"Level", "font", "ring", "body", "pressed"}, 0, 0, 40, 30);
    ASSERT_TRUE(knob);
    auto* pot = dynamic_cast<JtDefPot*>(knob->child(1));
    ASSERT_TRUE(pot);
    // middle (0, 17)-(40, 13), put in order: 40 x 4.
    EXPECT_EQ(pot->y(), 13);
    EXPECT_EQ(pot->height(), 4);
    EXPECT_DOUBLE_EQ(pot->radius(), 2.0);
    // make has already called reset() once. A second call must not add another set of children.
    knob->reset();
    EXPECT_EQ(knob->childCount(), 3);
}

// --- switches and radio items

TEST(DefSwitch, GeometryOfA100By20Switch) {
    // The mark sits in a square as wide as the switch is high: centre (10, 10), radius 10 - 2 = 8.
    // The panel begins at x = 20 and keeps 2 pixels from the other edges, hence right 98 and
    // bottom 18. The text starts 5 pixels inside the panel.
    Fixture f;
    auto sw = f.makeAs<JtDefSwitch>("JtDefSwitch", {"Mute", "font", "back", "cross", "mark", "pressed"}, 0, 0,
                                    100, 20);
    ASSERT_TRUE(sw);
    const JtMarkBox& look = sw->look();
    EXPECT_DOUBLE_EQ(look.markX, 10.0);
    EXPECT_DOUBLE_EQ(look.markY, 10.0);
    EXPECT_DOUBLE_EQ(look.markRadius, 8.0);
    EXPECT_EQ((std::vector<int32_t>{look.panel.left, look.panel.top, look.panel.right, look.panel.bottom}),
              (std::vector<int32_t>{20, 2, 98, 18}));
    EXPECT_EQ(look.textBox.left, 25);
    // At 3 x 3 the same arithmetic gives left 3, top 2, right 1, bottom 1. The edges are then put
    // in order, which yields 1, 1, 3, 2.
    auto tiny = f.makeAs<JtDefSwitch>("JtDefSwitch", {"Mute", "font", "back", "cross", "mark", "pressed"}, 0,
                                      0, 3, 3);
    const JtRect& p = tiny->look().panel;
    EXPECT_EQ((std::vector<int32_t>{p.left, p.top, p.right, p.bottom}), (std::vector<int32_t>{1, 1, 3, 2}));
}

// The state changes at the press, not at the release. The release may happen anywhere, here at
// (500, 500), and just closes the edit and swaps the pressed colour for the mark colour.
TEST(DefSwitch, TurnsOnAtThePressInThePressedColour) {
    Fixture f;
    auto sw = f.make("JtDefSwitch", {"Mute", "font", "back", "cross", "mark", "pressed"}, 10, 10, 100, 20);
    f.prepare(*sw);
    f.draw(*sw);
    EXPECT_EQ(f.at(*sw, 7, 7), kCross) << "off: the cross";
    EXPECT_EQ(f.at(*sw, 10, 10), kCross);
    EXPECT_EQ(f.at(*sw, 0, 0), kBack);
    EXPECT_EQ(f.at(*sw, 50, 10), kRing) << "the panel in the mark colour";
    // The text box runs from x = 25 to the panel's right edge at 98, which makes it 73 wide, and
    // from 2 to 18, which makes it 16 high.
    EXPECT_EQ(f.font->drawn.back(), "Mute output @25,2 73x16 align 0");

    EXPECT_TRUE(sw->onLeftDown(false, false, 50, 10));
    EXPECT_EQ(f.plugin.readNormalised(P::kMute), 1.0);
    f.draw(*sw);
    EXPECT_EQ(f.at(*sw, 10, 10), kPressed) << "the disc, pressed";
    EXPECT_EQ(f.at(*sw, 50, 10), kPressed) << "the panel, pressed";
    EXPECT_EQ(f.at(*sw, 1, 1), kBack);
    EXPECT_TRUE(sw->onLeftUp(false, false, 500, 500));
    f.draw(*sw);
    EXPECT_EQ(f.at(*sw, 10, 10), kRing) << "the disc in the mark colour";
    EXPECT_EQ(f.at(*sw, 7, 7), kRing);
    EXPECT_EQ(f.plugin.notes, (std::vector<HostNote>{began(P::kMute), automated(P::kMute, 0),
                                                     automated(P::kMute, 1), ended(P::kMute)}));
}

TEST(DefSwitch, ARoundedValueShowsTheState) {
    struct {
        int32_t parameter;
        const char* name;
        double value;
        bool on;
    } const cases[] = {{P::kTune, "Tune", 0.46, true},
                       {P::kTune, "Tune", 0.44, false},
                       {P::kLevel, "Level", 0.5, true},
                       {P::kLevel, "Level", 0.4999, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Fixture f;
        f.plugin.setParameterValue(c.parameter, c.value);
        auto sw =
            f.make("JtDefSwitch", {c.name, "font", "back", "cross", "mark", "pressed"}, 10, 10, 100, 20);
        f.prepare(*sw);
        f.draw(*sw);
        EXPECT_EQ(f.at(*sw, 10, 10), c.on ? kRing : kCross);
    }
}

// Items 0 to 2 divide the range into three equal bands, and a click writes the middle of the
// item's band: (2 + 0.5) / 3 = 5 / 6. The starting value 0.25 is below 1 / 3 and so belongs to
// item 0.
TEST(DefRadio, AGroupOfThreeSelectsTheBandClicked) {
    Fixture f;
    std::vector<std::unique_ptr<JtControl>> items;
    const char* const numbers[] = {"0", "1", "2"};
    for (int i = 0; i < 3; ++i)
        items.push_back(f.make("JtDefRadio",
                               {"Level", numbers[i], "2", "item", "font", "back", "cross", "mark", "pressed"},
                               10, 10 + 25 * i, 100, 20));
    for (auto& item : items) {
        f.prepare(*item);
        f.draw(*item);
    }
    EXPECT_EQ(f.at(*items[0], 10, 10), kRing) << "0.25 lies in the first band";
    EXPECT_EQ(f.at(*items[1], 10, 10), kCross);
    EXPECT_EQ(f.at(*items[2], 10, 10), kCross);
    items[2]->onLeftDown(false, false, 5, 5);
    items[2]->onLeftUp(false, false, 5, 5);
    EXPECT_DOUBLE_EQ(f.plugin.readNormalised(P::kLevel), 5.0 / 6);
    // The items do not know each other. Item 0 loses its mark because it reads the shared
    // parameter again when drawn, so all three are drawn and not just the one clicked.
    for (auto& item : items) f.draw(*item);
    EXPECT_EQ(f.at(*items[0], 10, 10), kCross);
    EXPECT_EQ(f.at(*items[1], 10, 10), kCross);
    EXPECT_EQ(f.at(*items[2], 10, 10), kRing);
    EXPECT_EQ(f.font->drawn.back(), "item @25,2 73x16 align 0");
}

// With two frames the nearest-frame rule turns into a threshold at 0.5. The value 3.0 checks that
// a value above the range stays on the last frame.
TEST(ImgSwitch, FrameOneFromHalfWayUp) {
    struct {
        double value;
        int32_t frame;
    } const cases[] = {{0.0, 0}, {0.49, 0}, {0.5, 1}, {0.75, 1}, {1.0, 1}, {3.0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Fixture f;
        f.plugin.setParameterValue(P::kLevel, c.value);
        auto sw = f.makeAs<JtImgSwitch>("JtImgSwitch", {"Level", "pair"}, 10, 10, 10, 10);
        f.prepare(*sw);
        f.draw(*sw);
        EXPECT_EQ(sw->lastFrame(), c.frame);
        EXPECT_EQ(f.at(*sw, 5, 5), frameColour(c.frame));
    }
}

TEST(TextSwitch, FillShowsOffOnAndPressedOn) {
    Fixture f;
    auto sw =
        f.make("JtTextSwitch", {"Mute", "MUTE", "font", "back", "cross", "body", "pressed"}, 10, 10, 40, 20);
    f.prepare(*sw);
    f.draw(*sw);
    EXPECT_EQ(f.at(*sw, 0, 0), kBack) << "the frame";
    EXPECT_EQ(f.at(*sw, 20, 10), kCross) << "off";
    EXPECT_EQ(f.font->drawn.back(), "MUTE @2,2 36x16 align 1");
    const struct {
        bool down;
        // The second press switches off, and the fill shows the off colour at once although the
        // button is still down. The pressed colour appears only together with the on state.
        uint32_t fill;
    } steps[] = {{true, kPressed}, {false, kBody}, {true, kCross}, {false, kCross}};
    for (const auto& s : steps) {
        if (s.down) {
            sw->onLeftDown(false, false, 5, 5);
        } else {
            sw->onLeftUp(false, false, 5, 5);
        }
        f.draw(*sw);
        EXPECT_EQ(f.at(*sw, 20, 10), s.fill);
        EXPECT_EQ(f.at(*sw, 1, 1), kBack);
    }
}

// --- every input kind at any size a skin line can give

TEST(InputControls, AnySizeDrawsOnlyInsideTheControl) {
    const struct {
        const char* keyword;
        Args args;
    } lines[] = {
        {"JtDefPot", {"Level", "ring", "body", "pressed"}},
        {"JtImgPot", {"Level", "strip31"}},
        {"JtKnob", {"Level", "font", "ring", "body", "pressed"}},
        {"JtDefSwitch", {"Mute", "font", "back", "cross", "mark", "pressed"}},
        {"JtImgSwitch", {"Mute", "pair"}},
        {"JtTextSwitch", {"Mute", "MUTE", "font", "ring", "back", "body", "pressed"}},
        {"JtDefRadio", {"Route", "1", "3", "Mono", "font", "back", "cross", "mark", "pressed"}},
        {"JtTextButton", {"Dim", "DIM", "font", "ring", "back", "body"}},
        {"JtKnobButton", {"Dim", "DIM", "font", "ring", "back", "body"}},
        {"JtTextCommand", {"Unity", "UNITY", "font", "ring", "back", "body"}},
        {"JtImgCommand", {"Unity", "pair"}},
        {"JtKnobCommand", {"Unity", "UNITY", "font", "ring", "back", "body"}},
        {"JtField", {"Level", "60", "font", "ring", "back", "body"}},
        {"JtField", {"Level", "2147483647", "font", "ring", "back", "body"}},
        {"JtDialField", {"Level", "50", "font", "ring", "back", "body"}},
        {"JtDialField", {"Level", "2147483647", "font", "ring", "back", "body"}},
        {"JtTextPageSel", {"2", "HISTORY", "font", "ring", "back", "body", "pressed"}},
        {"JtDefPageSel", {"HISTORY", "2", "font", "back", "body", "pressed"}},
    };
    // With the control at x = 10, a width of INT32_MAX puts the right edge beyond what int32_t can
    // hold. INT32_MIN is a case of its own, because its negation does not fit either.
    constexpr int32_t kMin = INT32_MIN;
    constexpr int32_t kMax = INT32_MAX;
    const struct {
        int32_t w, h;
    } sizes[] = {{kMin, kMin}, {kMin, 30}, {40, kMin}, {-7, -7},   {0, 0},      {1, 1},
                 {3, 3},       {5, 40},    {kMax, 30}, {40, kMax}, {kMax, kMax}};
    for (const auto& line : lines) {
        for (const auto& size : sizes) {
            // The second word is part of the trace because the two JtField lines differ only
            // there, and so do the two JtDialField lines.
            SCOPED_TRACE(std::string(line.keyword) + " " + line.args[1] + " " + std::to_string(size.w) + "x" +
                         std::to_string(size.h));
            Fixture f;
            std::unique_ptr<JtControl> c = f.make(line.keyword, line.args, 10, 10, size.w, size.h);
            ASSERT_TRUE(c);
            f.prepare(*c);
            f.draw(*c);
            c->onLeftDown(false, false, 0, 0);
            // The distance from the press at y = 0 to INT32_MIN does not fit in an int32_t. The
            // drag must therefore work in a wider type or limit the distance first.
            c->onMouseMove(true, false, kMax, kMin);
            f.draw(*c);
            c->onLeftUp(false, false, kMin, kMax);
            f.draw(*c);
            // A compound too small for its layout gives its children rectangles that
            // reach beyond its own, and each child draws in its own.
            std::vector<const JtControl*> owners{c.get()};
            // For a plain control the cast gives null and its own rectangle remains the only one
            // allowed.
            if (const auto* compound = dynamic_cast<const JtCompoundBase*>(c.get()))
                for (int32_t i = 0; i < compound->childCount(); ++i) owners.push_back(compound->child(i));
            // The edges are half-open, and x + width is computed in 64 bits because it can exceed
            // INT32_MAX. With a zero or negative width or height no point is inside, so such a
            // control must not paint anything.
            const auto inside = [&owners](int32_t x, int32_t y) {
                for (const JtControl* o : owners)
                    if (x >= o->x() && x < int64_t{o->x()} + o->width() && y >= o->y() &&
                        y < int64_t{o->y()} + o->height())
                        return true;
                return false;
            };
            // Stray pixels are counted and checked once. An expectation for each of the 20000
            // pixels could bury the one useful message.
            int outside = 0;
            for (int32_t y = 0; y < f.surface.height(); ++y)
                for (int32_t x = 0; x < f.surface.width(); ++x)
                    if (!inside(x, y) && (f.surface.pixelAt(x, y) & 0xFFFFFFu) != kBackdrop) ++outside;
            EXPECT_EQ(outside, 0);
        }
    }
}

}  // namespace
