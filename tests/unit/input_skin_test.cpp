// A whole skin of input controls, loaded from its text with the real factory and
// driven the way the editor view drives it: its mouse messages through the
// portable router, its paints through the editor's painter. What the host sees is
// the test effect's list of notifications.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/JtControlLibraries.h"
#include "controls/display/JtValue.h"
#include "controls/input/JtKnob.h"
#include "editor/JtEditorPainter.h"
#include "editor/JtMouseRouter.h"
#include "gui/JtSurface.h"
#include "skin/JtControlFactory.h"
#include "skin/JtSkin.h"
#include "skin/JtSkinParser.h"
#include "skin/JtStream.h"
#include "unit/input_test_plugin.h"

namespace {

using P = InputTestPlugin;
using Button = JtMouseRouter::Button;

// Page 0: a pot; page 1: a knob and a switch; page 2: a two-item radio group
// where the switch is on page 1. Controls 0 to 4 in this order.
const char kSkin[] =
    "Set Width 200\r\n"
    "Set Height 100\r\n"
    "Set PageCount 2\r\n"
    "AddResource ring RGBColour 220 220 230\r\n"
    "AddResource body RGBColour 60 70 90\r\n"
    "AddResource pressed RGBColour 200 120 40\r\n"
    "AddResource back RGBColour 30 30 36\r\n"
    "AddResource cross RGBColour 200 60 60\r\n"
    "AddResource mark RGBColour 90 160 220\r\n"
    "AddResource font DefFont 10 ring\r\n"
    "AddControl 0 0 0 40 40 JtDefPot \"Level\" ring body pressed\r\n"
    "AddControl 1 50 0 60 90 JtKnob \"Tune\" font ring body pressed\r\n"
    "AddControl 1 120 0 80 20 JtDefSwitch \"Mute\" font back cross mark pressed\r\n"
    "AddControl 2 120 0 80 20 JtDefRadio \"Route\" 0 1 \"Stereo\" font back cross mark pressed\r\n"
    "AddControl 2 120 25 80 20 JtDefRadio \"Route\" 1 1 \"Mono\" font back cross mark pressed\r\n";

// Indices into the skin's controls, which stand in the order of the AddControl lines. The router
// reports the captured control by the same index, so these change if a line is inserted above.
constexpr int32_t kPot = 0;
constexpr int32_t kKnob = 1;

// Stands in for the editor window: mouse calls go through the router, which picks the control and
// holds the capture, and painting goes through JtEditorPainter. The plugin is declared first, so
// it outlives the skin whose controls work on it.
struct Editor {
    P plugin;
    JtControlFactory factory{&plugin, kFrameworkControls};
    std::unique_ptr<JtSkin> skin;
    std::unique_ptr<JtSurface> surface;
    JtMouseRouter router;
    int32_t page = 1;

    Editor() {
        // sizeof counts the terminating zero of the literal, which is not part of the skin text.
        JtMemoryStream stream(kSkin, sizeof kSkin - 1);
        skin.reset(parseSkin(&stream, factory));
        // If the text does not parse, the surface stays null too. That is why the tests assert
        // e.skin before they touch anything else.
        if (!skin) return;
        skin->attachView(nullptr, nullptr);
        // The surface is higher than the skin by the strip that the painter reserves below the
        // controls.
        surface = std::make_unique<JtSurface>(skin->width(), skin->height() + JtEditorPainter::kCreditHeight);
        JtEditorPainter::redrawAll(*surface, *skin, &plugin, page);
        paint();
    }
    // Changing the page needs the full redraw, since the controls of the old page have to
    // disappear. paint() alone just lets the controls of the current page draw themselves.
    void show(int32_t p) {
        page = p;
        JtEditorPainter::redrawAll(*surface, *skin, &plugin, page);
        paint();
    }
    void paint() { JtEditorPainter::drawControls(*surface, *skin, page); }
    // Returns the router's answer, whether a control took the capture. A click that merely opens a
    // text entry therefore returns false.
    bool press(int32_t x, int32_t y, bool shift = false, bool control = false) {
        return router.buttonDown(*skin, page, Button::left, shift, control, x, y);
    }
    void move(int32_t x, int32_t y, bool shift = false) { router.mouseMove(*skin, page, shift, false, x, y); }
    bool release(int32_t x, int32_t y) {
        return router.buttonUp(*skin, page, Button::left, false, false, x, y);
    }
    uint32_t at(int32_t x, int32_t y) const {
        // These are window coordinates, so a test has to add the control's position itself.
        return surface->pixels()[y * surface->width() + x] & 0xFFFFFFu;
    }
};

// The skin's "body" and "pressed" lines in hexadecimal: 60 70 90 is 3C 46 5A, and 200 120 40 is C8
// 78 28.
constexpr uint32_t kBody = 0x3C465A;
constexpr uint32_t kPressed = 0xC87828;

TEST(InputSkin, LoadsEveryLineWithTheRealFactory) {
    Editor e;
    ASSERT_TRUE(e.skin);
    ASSERT_EQ(e.skin->controls().count(), 5);
    EXPECT_NE(dynamic_cast<JtKnob*>(e.skin->controls()[kKnob]), nullptr);
}

// The first move is 10 pixels up and takes 0.25 to 0.35; the second goes far past the top and
// stops at 1.0. The release at the largest 16-bit coordinates must reach the pot through the
// capture and adds no value of its own.
TEST(InputSkin, ADragReleasedFarOutsideTheWindowEndsAtTheTop) {
    Editor e;
    ASSERT_TRUE(e.skin);
    EXPECT_TRUE(e.press(20, 20));
    EXPECT_EQ(e.router.captured(), kPot);
    e.paint();
    EXPECT_EQ(e.at(20, 20), kPressed);
    e.move(20, 10);
    e.move(-30000, -30000);
    EXPECT_TRUE(e.release(32767, 32767));
    EXPECT_EQ(e.router.captured(), -1);
    e.paint();
    EXPECT_EQ(e.at(20, 20), kBody);
    EXPECT_DOUBLE_EQ(e.plugin.readNormalised(P::kLevel), 1.0);
    EXPECT_EQ(e.plugin.notes,
              (std::vector<HostNote>{began(P::kLevel), automated(P::kLevel, 0.25), automated(P::kLevel, 0.35),
                                     automated(P::kLevel, 1.0), ended(P::kLevel)}));
}

// With Shift, 50 pixels add 0.05 to 0.25. The Ctrl press then restores 0.25, and the same movement
// without Shift changes nothing, because such a press starts no drag.
TEST(InputSkin, ShiftIsTenTimesFinerAndCtrlRestoresTheDefault) {
    Editor e;
    ASSERT_TRUE(e.skin);
    e.press(20, 20);
    e.move(20, -30, true);
    e.release(20, -30);
    EXPECT_NEAR(e.plugin.readNormalised(P::kLevel), 0.30, 1e-12);
    e.press(20, 20, false, true);
    e.move(20, -30);
    e.release(20, -30);
    EXPECT_DOUBLE_EQ(e.plugin.readNormalised(P::kLevel), 0.25);
    EXPECT_TRUE(e.plugin.bracketsClosed());
}

TEST(InputSkin, EachPageHandsThePointToItsOwnControls) {
    struct {
        int32_t page;
        int32_t x, y;
        int32_t parameter;
        // The switch writes 1. A radio group of two has bands of one half and writes their
        // middles: 0.5 / 2 = 0.25 for item 0 and 1.5 / 2 = 0.75 for item 1.
        double written;
    } const cases[] = {
        {1, 130, 10, P::kMute, 1.0},    // the switch
        {2, 130, 10, P::kRoute, 0.25},  // radio item 0 in the same place
        {2, 130, 30, P::kRoute, 0.75},  // radio item 1
        {0, 130, 10, P::kMute, 1.0},    // page 0 shows every page: the earlier line wins
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + ": " + std::to_string(c.x) + "," + std::to_string(c.y));
        Editor e;
        ASSERT_TRUE(e.skin);
        e.show(c.page);
        EXPECT_TRUE(e.press(c.x, c.y));
        EXPECT_DOUBLE_EQ(e.plugin.readNormalised(c.parameter), c.written);
        EXPECT_TRUE(e.release(c.x, c.y));
        // A click makes four notes: begin, the old value, the new value, end. A control of another
        // page that also reacted would add its own.
        ASSERT_EQ(e.plugin.notes.size(), 4u);
        EXPECT_EQ(e.plugin.notes.front(), began(c.parameter));
        EXPECT_EQ(e.plugin.notes.back(), ended(c.parameter));
    }
}

TEST(InputSkin, AKnobRoutesToItsPotAndItsValueText) {
    Editor e;
    ASSERT_TRUE(e.skin);
    auto* knob = dynamic_cast<JtKnob*>(e.skin->controls()[kKnob]);
    ASSERT_NE(knob, nullptr);
    auto* value = dynamic_cast<JtValue*>(knob->child(2));
    ASSERT_NE(value, nullptr);
    // The value text opens its entry and takes no capture.
    EXPECT_FALSE(e.press(80, 82));
    EXPECT_FALSE(e.release(80, 82));
    EXPECT_EQ(value->entry().openings(), 1);
    EXPECT_EQ(e.router.captured(), -1);
    // The caption takes nothing.
    EXPECT_FALSE(e.press(80, 5));
    EXPECT_TRUE(e.plugin.notes.empty());
    // A drag on the pot, its capture lost half-way.
    EXPECT_TRUE(e.press(80, 45));
    EXPECT_EQ(e.router.captured(), kKnob);
    e.move(80, 35);
    // With true as its second argument, captureLost ends the control's edit, so the host gets its
    // closing note. The value reached so far, 0.5 plus 10 pixels = 0.6, is kept.
    EXPECT_TRUE(e.router.captureLost(*e.skin, true));
    EXPECT_EQ(e.router.captured(), -1);
    // With the capture gone, the move and the release below belong to no gesture. Were the drag
    // still alive, this move would add another value to the notes.
    e.move(80, 0);
    EXPECT_FALSE(e.release(80, 45));
    EXPECT_NEAR(e.plugin.readNormalised(P::kTune), 0.6, 1e-12);
    EXPECT_EQ(e.plugin.notes, (std::vector<HostNote>{began(P::kTune), automated(P::kTune, 0.5),
                                                     automated(P::kTune, 0.6), ended(P::kTune)}));
}

// Every control that opens an edit bracket closes it, whatever the router hands it
// while it holds the capture.
TEST(InputSkin, EditBracketsCloseWhateverHappensDuringTheGesture) {
    // Some of these names also exist as members of Editor. They do not clash, because the members
    // are called through e.
    enum Step { press, pressElsewhere, pressRight, move, release, releaseElsewhere, lose };
    const struct {
        const char* name;
        int32_t page, x, y;
        int32_t parameter;
    } controls[] = {
        {"pot", 1, 20, 20, P::kLevel},           {"knob's pot", 1, 80, 45, P::kTune},
        {"switch", 1, 130, 10, P::kMute},        {"radio item", 2, 130, 10, P::kRoute},
        {"radio item 1", 2, 130, 30, P::kRoute},
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
        // The number of edits the gesture must open. A second press during a capture first closes
        // the running edit and then opens another, hence 2.
        int begins;
    } gestures[] = {
        {"capture lost mid-gesture", {press, move, lose}, 1},
        {"capture lost, then a release", {press, lose, release}, 1},
        {"a second press", {press, press, release}, 2},
        {"a second press over another control", {press, pressElsewhere, releaseElsewhere}, 2},
        {"the right button meanwhile", {press, pressRight, move, release}, 1},
        {"a second press, then the capture lost", {press, move, press, lose}, 2},
        {"released elsewhere", {press, move, releaseElsewhere}, 1},
    };
    for (const auto& c : controls) {
        for (const auto& g : gestures) {
            SCOPED_TRACE(std::string(c.name) + ": " + g.name);
            Editor e;
            ASSERT_TRUE(e.skin);
            e.show(c.page);
            // The pot of page 0 lies under (20, 20) on every page; elsewhere is its far side.
            const int32_t otherX = c.x == 20 ? 130 : 20;
            for (const Step step : g.steps) {
                switch (step) {
                    case press:
                        e.press(c.x, c.y);
                        break;
                    case pressElsewhere:
                        // The captured control must get this press although the point lies
                        // elsewhere. If the pot under (20, 20) took it instead, its parameter
                        // would appear in the notes and the index check below would fail.
                        e.press(otherX, 20);
                        break;
                    case pressRight:
                        e.router.buttonDown(*e.skin, e.page, Button::right, false, false, c.x, c.y);
                        e.router.buttonUp(*e.skin, e.page, Button::right, false, false, c.x, c.y);
                        break;
                    case move:
                        e.move(c.x, c.y - 10);
                        break;
                    case release:
                        e.release(c.x, c.y);
                        break;
                    case releaseElsewhere:
                        e.release(otherX, 20);
                        break;
                    case lose:
                        e.router.captureLost(*e.skin, true);
                        break;
                }
            }
            EXPECT_EQ(e.router.captured(), -1);
            EXPECT_TRUE(e.plugin.bracketsClosed());
            int begins = 0;
            for (const HostNote& n : e.plugin.notes) {
                EXPECT_EQ(n.index, c.parameter);
                if (n.kind == HostNote::beginEdit) ++begins;
            }
            EXPECT_EQ(begins, g.begins);
        }
    }
}

// With false, captureLost drops the capture without a word to the effect. The notes of the press
// are cleared first, so anything left in the list would come from the teardown. The second call
// returns false because nothing is captured any more.
TEST(InputSkin, AViewTornDownMidGestureLeavesTheEffectAlone) {
    Editor e;
    ASSERT_TRUE(e.skin);
    e.press(20, 20);
    e.plugin.notes.clear();
    EXPECT_TRUE(e.router.captureLost(*e.skin, false));
    EXPECT_TRUE(e.plugin.notes.empty());
    EXPECT_FALSE(e.router.captureLost(*e.skin, true));
}

// The points lie over controls of page 1 or page 2, and some are empty on the other page. The
// right button must be left unhandled in both situations and must not open an edit.
TEST(InputSkin, TheRightButtonChangesNothing) {
    Editor e;
    ASSERT_TRUE(e.skin);
    for (const int32_t page : {1, 2}) {
        e.show(page);
        for (const auto& [x, y] :
             std::vector<std::pair<int32_t, int32_t>>{{20, 20}, {80, 45}, {130, 10}, {130, 30}}) {
            EXPECT_FALSE(e.router.buttonDown(*e.skin, page, Button::right, false, false, x, y));
            EXPECT_FALSE(e.router.buttonUp(*e.skin, page, Button::right, false, false, x, y));
        }
    }
    EXPECT_TRUE(e.plugin.notes.empty());
}

}  // namespace
