// Input behaviours: what the host sees for each gesture, the drag and band
// arithmetic, the capture rules, and how a compound routes the mouse to its children.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "controls/input/JtButtonBase.h"
#include "controls/input/JtCommandBase.h"
#include "controls/input/JtCompoundBase.h"
#include "controls/input/JtLabel.h"
#include "controls/input/JtLayout.h"
#include "controls/input/JtPageSelBase.h"
#include "controls/input/JtPotBase.h"
#include "controls/input/JtRadioBase.h"
#include "controls/input/JtSwitchBase.h"
#include "gui/JtSurface.h"
#include "skin/JtFont.h"
#include "unit/control_drawing.h"
#include "unit/input_test_plugin.h"

#ifdef _WIN32
#include "editor/JtEditorView.h"
#include "skin/JtSkin.h"
#endif

namespace {

using P = InputTestPlugin;
// The two ends of the 32-bit range stand in for extreme pointer positions and sizes, where plain
// integer subtraction of two coordinates would overflow.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// The behaviours have no look of their own; these give them the draw they lack.
template <typename Base>
struct Bare : Base {
    using Base::Base;
    // An empty override is enough to make the behaviour instantiable. The inherited constructors
    // let a test pass the same arguments as the base takes.
    void draw(JtSurface&) override {}
};
using Pot = Bare<JtPotBase>;
using Switch = Bare<JtSwitchBase>;
using Radio = Bare<JtRadioBase>;
using Button = Bare<JtButtonBase>;
using Command = Bare<JtCommandBase>;
using PageSel = Bare<JtPageSelBase>;

// One mouse event as the view hands it to the control.
struct Event {
    enum Kind { down, move, up, lost, rightDown, rightUp } kind;
    // Coordinates are relative to the top left corner of the control that receives the event, not
    // to the window. The compound tests depend on this: their compound sits at 100,200 but is
    // pressed at points such as 5,20.
    int32_t x = 0;
    int32_t y = 0;
    bool shift = false;
    bool control = false;
};
Event press(int32_t x, int32_t y, bool shift = false, bool control = false) {
    return {Event::down, x, y, shift, control};
}
Event moveTo(int32_t x, int32_t y, bool shift = false) { return {Event::move, x, y, shift, false}; }
Event release(int32_t x = 0, int32_t y = 0, bool shift = false, bool control = false) {
    return {Event::up, x, y, shift, control};
}
// The remaining fields keep their defaults, since a capture loss carries no position and no
// modifiers.
Event captureLost() { return {Event::lost}; }

// Plays the events; answers what each press or release answered (moves and losses
// answer false), so a test sees which events asked for or released the capture.
std::vector<bool> play(JtControl& c, const std::vector<Event>& events) {
    // One entry is added per event, in order, so an expected list lines up with the event list
    // index by index.
    std::vector<bool> answers;
    for (const Event& e : events) {
        switch (e.kind) {
            case Event::down:
                answers.push_back(c.onLeftDown(e.shift, e.control, e.x, e.y));
                break;
            case Event::up:
                answers.push_back(c.onLeftUp(e.shift, e.control, e.x, e.y));
                break;
            case Event::rightDown:
                answers.push_back(c.onRightDown(e.shift, e.control, e.x, e.y));
                break;
            case Event::rightUp:
                answers.push_back(c.onRightUp(e.shift, e.control, e.x, e.y));
                break;
            case Event::move:
                // The handler returns nothing, so a false is stored by hand to keep the answers
                // aligned with the events.
                c.onMouseMove(e.shift, e.control, e.x, e.y);
                answers.push_back(false);
                break;
            case Event::lost:
                c.onCaptureLost();
                answers.push_back(false);
                break;
        }
    }
    return answers;
}

// --- the shared steps

TEST(InputSteps, ChangeParameterAnnouncesTheOldValueThenTheNewOne) {
    P plugin;
    // Sets the starting value without leaving a note; otherwise the list compared below would
    // begin with an extra entry.
    plugin.setParameterValue(P::kLevel, 0.3);
    plugin.changeParameter(P::kLevel, 0.8);
    // No begin or end appears here: changeParameter sends values alone, and the brackets come from
    // the controls that call it.
    EXPECT_EQ(plugin.notes, (std::vector<HostNote>{automated(P::kLevel, 0.3), automated(P::kLevel, 0.8)}));
    EXPECT_DOUBLE_EQ(plugin.readNormalised(P::kLevel), 0.8);
}

TEST(InputSteps, WithoutAHostTheValueStillChanges) {
    P plugin(false);
    Pot pot(&plugin, P::kLevel);
    pot.reset();
    // The pointer goes up by 50 pixels at 0.01 per pixel, which takes Level from its default of
    // 0.25 to 0.75.
    play(pot, {press(0, 100), moveTo(0, 50), release()});
    EXPECT_DOUBLE_EQ(plugin.readNormalised(P::kLevel), 0.75);
    // Mute starts at 0, so a single press turns it on. The path differs from the pot's, hence the
    // second control on the same plugin.
    Switch sw(&plugin, P::kMute);
    play(sw, {press(0, 0), release()});
    EXPECT_EQ(plugin.readNormalised(P::kMute), 1.0);
}

// --- pots

struct DragCase {
    const char* name;
    double start;
    std::vector<Event> moves;  // after a press at (0, 0)
    // Compared with a small tolerance, because a drag in several steps adds several rounded
    // products.
    double expected;
};

TEST(PotBase, DragAddsWhatTheArithmeticGives) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One pixel up adds 0.01 and one pixel right adds a quarter of that; Shift divides both by
    // ten. So right 40 with down 10 gives 0.1 - 0.1 = 0. Steps count from the previous point and
    // from the clamped value: 0.95 plus 20 pixels stops at 1.0, and one pixel back gives 0.99, not
    // 1.14. A NaN stays NaN after the addition and the clamp turns it into 0.0, so the 10 pixels
    // upward do not show.
    const DragCase cases[] = {
        {"up 50", 0.2, {moveTo(0, -50)}, 0.7},
        {"up 50 with Shift", 0.2, {moveTo(0, -50, true)}, 0.25},
        {"right 40", 0.2, {moveTo(40, 0)}, 0.3},
        {"right 40, down 10", 0.2, {moveTo(40, 10)}, 0.2},
        {"up 50 in five steps",
         0.2,
         {moveTo(0, -10), moveTo(0, -20), moveTo(0, -30), moveTo(0, -40), moveTo(0, -50)},
         0.7},
        {"down past the bottom", 0.1, {moveTo(0, 30)}, 0.0},
        {"held at the top, back by 1 pixel", 0.95, {moveTo(0, -20), moveTo(0, -19)}, 0.99},
        {"held at the bottom turns back at once", 0.05, {moveTo(0, 400), moveTo(0, 390)}, 0.1},
        {"far above the window", 0.5, {moveTo(0, kMin)}, 1.0},
        {"far below the window", 0.5, {moveTo(0, kMax)}, 0.0},
        {"from one end of the range to the other", 0.5, {moveTo(kMin, kMax), moveTo(kMax, kMin)}, 1.0},
        {"far right", 0.0, {moveTo(kMax, 0)}, 1.0},
        {"a stored 1.7 is clamped by the next step", 1.7, {moveTo(0, 1)}, 1.0},
        {"a stored -3 is clamped by the next step", -3.0, {moveTo(0, -1)}, 0.0},
        {"a stored NaN starts from the bottom", nan, {moveTo(0, -10)}, 0.0},
        {"no move keeps the stored value", 0.42, {}, 0.42},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new plugin per case keeps one case's value and notes out of the next. It is declared
        // before the pot that points to it, so it is destroyed after it.
        P plugin;
        plugin.setParameterValue(P::kLevel, c.start);
        Pot pot(&plugin, P::kLevel);
        pot.reset();
        std::vector<Event> events{press(0, 0)};
        events.insert(events.end(), c.moves.begin(), c.moves.end());
        // The release is given at 0,0, far from where most drags end, so a release that moved the
        // value would show up in the result.
        events.push_back(release());
        play(pot, events);
        EXPECT_NEAR(plugin.readNormalised(P::kLevel), c.expected, 1e-12);
    }
}

TEST(PotBase, DeltaIsComputedWithoutOverflow) {
    // The arguments are the old x and y, the new x and y, and whether Shift is held. Moving from
    // the lowest to the highest point spans 2^32 - 1 pixels, which does not fit in 32 bits, so the
    // difference has to be taken in double.
    EXPECT_DOUBLE_EQ(JtPotBase::dragDelta(0, kMax, 0, kMin, false), (double(kMax) - double(kMin)) / 100.0);
    // The same span to the left with Shift: 400 pixels per full range horizontally, times ten,
    // gives the divisor of 4000 and a negative result.
    EXPECT_DOUBLE_EQ(JtPotBase::dragDelta(kMax, 0, kMin, 0, true), (double(kMin) - double(kMax)) / 4000.0);
    // The products as written, bit for bit: 0.01 and 0.1 are not exact, so a division
    // by 100 or 1000 would differ in the last bit for some distances.
    for (int32_t d = -300; d <= 300; ++d) {
        // The new y is -d because screen y grows downward while the value grows upward. ASSERT
        // stops at the first distance that differs instead of reporting hundreds.
        ASSERT_EQ(JtPotBase::dragDelta(0, 0, 0, -d, false), double(d) * 0.01) << d;
        ASSERT_EQ(JtPotBase::dragDelta(0, 0, d, 0, true), double(d) * 0.25 * 0.01 * 0.1) << d;
    }
}

TEST(PotBase, DragSequenceAsTheHostSeesIt) {
    P plugin;
    Pot pot(&plugin, P::kLevel);
    pot.reset();
    // Up 10 adds 0.1 and right 40 adds another 0.1, giving 0.35 and then 0.45. The release at
    // 99,99 lies far from the last move and must add no further step.
    const std::vector<bool> answers =
        play(pot, {press(5, 20), moveTo(5, 10), moveTo(45, 10), release(99, 99)});
    // True at the press asks for the capture and true at the release gives it back; moves have no
    // answer of their own.
    EXPECT_EQ(answers, (std::vector<bool>{true, false, false, true}));
    // The old value is announced once for the whole drag, not again before the second step, and
    // both steps share one begin and end pair.
    EXPECT_EQ(plugin.notes,
              (std::vector<HostNote>{began(P::kLevel), automated(P::kLevel, 0.25), automated(P::kLevel, 0.35),
                                     automated(P::kLevel, 0.45), ended(P::kLevel)}));
    EXPECT_FALSE(pot.pressed());
}

TEST(PotBase, CtrlClickWritesTheDefaultAndStartsNoDrag) {
    P plugin;
    plugin.setParameterValue(P::kLevel, 0.9);
    Pot pot(&plugin, P::kLevel);
    pot.reset();
    play(pot, {press(0, 0, false, true)});
    // Pressed and dragging are separate states. Being pressed lets the release close the edit,
    // while not dragging makes the moves below leave the default alone.
    EXPECT_TRUE(pot.pressed());
    EXPECT_FALSE(pot.dragging());
    play(pot, {moveTo(0, -40), moveTo(30, 0)});
    // Had the moves counted, the value would have risen to 0.65 after the first one.
    EXPECT_DOUBLE_EQ(plugin.readNormalised(P::kLevel), 0.25);
    play(pot, {release()});
    EXPECT_EQ(plugin.notes, (std::vector<HostNote>{began(P::kLevel), automated(P::kLevel, 0.9),
                                                   automated(P::kLevel, 0.25), ended(P::kLevel)}));
}

TEST(PotBase, MovesWithoutAPressChangeNothing) {
    P plugin;
    Pot pot(&plugin, P::kLevel);
    pot.reset();
    // Without a press there is no edit to end, so the release answers false and neither it nor the
    // capture loss may send an end to the host.
    const std::vector<bool> answers = play(pot, {moveTo(0, -50), release(), captureLost()});
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(plugin.notes.empty());
    EXPECT_DOUBLE_EQ(plugin.readNormalised(P::kLevel), 0.25);
}

TEST(PotBase, ResetDropsTheGestureState) {
    P plugin;
    Pot pot(&plugin, P::kLevel);
    play(pot, {press(0, 0)});
    pot.reset();
    EXPECT_FALSE(pot.pressed());
    EXPECT_FALSE(pot.dragging());
    // A reset also asks for a repaint, since the pot may have been drawn in its pressed state.
    EXPECT_TRUE(pot.isDirty());
}

// --- edit brackets of every behaviour that opens one

struct BracketCase {
    const char* name;
    std::vector<Event> events;
    // How many begin / end pairs the host sees.
    int pairs;
};

// The make argument builds the control under test for a given plugin, so one table serves several
// behaviours. The table checks just what they share, the pairing of begin and end, and leaves the
// written values to the tests of each kind. The index is the parameter that the notes must name.
template <typename Make>
void checkBrackets(const char* kind, int32_t index, Make make) {
    // A second press while the first is still open must close the old edit before opening its own,
    // hence two pairs. A release that follows a capture loss finds the edit already ended, so that
    // case stays at one pair.
    const BracketCase cases[] = {
        {"press, release", {press(1, 1), release(1, 1)}, 1},
        {"press, release far outside", {press(1, 1), release(kMin, kMax)}, 1},
        {"capture lost mid-gesture", {press(1, 1), moveTo(1, -5), captureLost()}, 1},
        {"capture lost, then a release", {press(1, 1), captureLost(), release(1, 1)}, 1},
        {"a release with no press", {release(1, 1)}, 0},
        {"a second press with no release", {press(1, 1), press(1, 1), release(1, 1)}, 2},
        {"Ctrl-press, capture lost", {press(1, 1, false, true), captureLost()}, 1},
        {"two clicks", {press(1, 1), release(1, 1), press(1, 1), release(1, 1)}, 2},
    };
    for (const BracketCase& c : cases) {
        SCOPED_TRACE(std::string(kind) + ": " + c.name);
        P plugin;
        // The type differs with the lambda, but in each case it is an owning pointer that frees
        // the control before the plugin goes.
        auto control = make(&plugin);
        control->reset();
        play(*control, c.events);
        // Checked apart from the count below, because counting the begins alone would miss an edit
        // that was opened and never ended.
        EXPECT_TRUE(plugin.bracketsClosed());
        int begins = 0;
        for (const HostNote& n : plugin.notes) {
            if (n.kind == HostNote::beginEdit) ++begins;
            if (n.kind != HostNote::command) {
                EXPECT_EQ(n.index, index);
            }
        }
        EXPECT_EQ(begins, c.pairs);
        // Holds for the case with no press too, so no event order in the table may leave a control
        // stuck down.
        EXPECT_FALSE(control->pressed());
    }
}

TEST(EditBrackets, EveryGestureClosesWhatItOpened) {
    checkBrackets("pot", P::kLevel, [](P* p) { return std::make_unique<Pot>(p, P::kLevel); });
    checkBrackets("switch", P::kMute, [](P* p) { return std::make_unique<Switch>(p, P::kMute); });
    // The last argument is the index of the last item, not the number of items, so this is the
    // second of four.
    checkBrackets("radio", P::kRoute, [](P* p) { return std::make_unique<Radio>(p, P::kRoute, 1, 3); });
}

TEST(EditBrackets, CaptureLostMidDragEndsTheEditAndLeavesThePotUnpressed) {
    P plugin;
    Pot pot(&plugin, P::kLevel);
    pot.reset();
    play(pot, {press(0, 0), moveTo(0, -10)});
    // Clears what the press and the move sent, so the comparison below sees just what the capture
    // loss adds: one end and no new value.
    plugin.notes.clear();
    play(pot, {captureLost()});
    EXPECT_EQ(plugin.notes, (std::vector<HostNote>{ended(P::kLevel)}));
    EXPECT_FALSE(pot.pressed());
    EXPECT_TRUE(pot.isDirty());
    // A drag that survived the loss would add another 0.5 here. The value stays at the 0.25 + 0.1
    // reached before it.
    play(pot, {moveTo(0, -60)});
    EXPECT_NEAR(plugin.readNormalised(P::kLevel), 0.35, 1e-12);
}

// --- switches

struct ToggleCase {
    const char* name;
    int32_t parameter;
    double stored;
    bool control;
    double written;
};

TEST(SwitchBase, TogglesAtThePressByTheRoundedValue) {
    // The stored value is rounded to the parameter's steps first, and a result of 0.5 or more
    // switches off. In ten steps 0.46 becomes 4.6, then 5, so 0.5, and goes to 0; 0.44 becomes
    // 4.4, then 4, so 0.4, and goes to 1. Level shows no such rounding, so 0.49 there still
    // switches on. Ctrl skips the toggle and writes the default.
    const ToggleCase cases[] = {
        {"exactly 0.5 switches off", P::kLevel, 0.5, false, 0.0},
        {"0.49 switches on", P::kLevel, 0.49, false, 1.0},
        {"0 switches on", P::kMute, 0.0, false, 1.0},
        {"1 switches off", P::kMute, 1.0, false, 0.0},
        {"0.46 rounds to 0.5 in ten steps", P::kTune, 0.46, false, 0.0},
        {"0.44 rounds to 0.4 in ten steps", P::kTune, 0.44, false, 1.0},
        {"beyond 1 rounds to 1", P::kLevel, 1.7, false, 0.0},
        {"Ctrl writes the default", P::kLevel, 0.9, true, 0.25},
        {"Ctrl writes the default, ten steps", P::kTune, 0.0, true, 0.5},
    };
    for (const ToggleCase& c : cases) {
        SCOPED_TRACE(c.name);
        P plugin;
        plugin.setParameterValue(c.parameter, c.stored);
        Switch sw(&plugin, c.parameter);
        sw.reset();
        EXPECT_EQ(play(sw, {press(3, 3, false, c.control)}), std::vector<bool>{true});
        // Read before the release, which proves that the press does the writing.
        EXPECT_DOUBLE_EQ(plugin.readNormalised(c.parameter), c.written);
        EXPECT_TRUE(sw.pressed());
        EXPECT_EQ(play(sw, {release(3, 3)}), std::vector<bool>{true});
        // The old value goes out as it was stored, 0.46 and not the rounded 0.5. The rounding
        // serves the decision alone. The release adds nothing but the end.
        EXPECT_EQ(plugin.notes,
                  (std::vector<HostNote>{began(c.parameter), automated(c.parameter, c.stored),
                                         automated(c.parameter, c.written), ended(c.parameter)}));
    }
}

// --- radio items

TEST(RadioBase, BandsDivideTheRange) {
    P plugin;
    // The arguments end with the item's index and the last index, so a last index of 2 makes three
    // bands, each a third wide.
    const Radio items[] = {
        {&plugin, P::kLevel, 0, 2}, {&plugin, P::kLevel, 1, 2}, {&plugin, P::kLevel, 2, 2}};
    // Item i of three has its centre at (2i + 1) / 6, for example 3/6 for the middle one.
    const double centres[] = {1.0 / 6, 0.5, 5.0 / 6};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(items[i].centre(), centres[i]);
        EXPECT_DOUBLE_EQ(items[i].lower(), i / 3.0);
        EXPECT_DOUBLE_EQ(items[i].upper(), (i + 1) / 3.0);
    }
    // A band includes its lower edge and excludes its upper one, so 1/3 belongs to item 1 and 2/3
    // to item 2. The last band is the exception and takes 1.0 as well, or the top of the range
    // would select nothing.
    struct {
        double value;
        int selected;
    } const values[] = {{0.0, 0},    {0.3333, 0},  {1.0 / 3, 1}, {0.5, 1},
                        {0.6666, 1}, {2.0 / 3, 2}, {0.999, 2},   {1.0, 2}};
    for (const auto& v : values) {
        SCOPED_TRACE(v.value);
        // Also checks that the other two items answer false, so a value never selects two items at
        // once.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(items[i].selects(v.value), i == v.selected) << "item " << i;
    }
}

TEST(RadioBase, TheLargestGroupsKeepTheirBands) {
    P plugin;
    // The number of items here is kMax + 1, which overflows a 32-bit integer, so the division has
    // to be done in a wider type.
    const Radio last(&plugin, P::kLevel, kMax, kMax);
    EXPECT_EQ(last.upper(), 1.0);
    EXPECT_TRUE(last.selects(1.0));
    EXPECT_GT(last.lower(), 0.999999);
    const Radio first(&plugin, P::kLevel, 0, kMax);
    EXPECT_TRUE(first.selects(0.0));
    // A band is 1 / 2^31 wide, about 4.7e-10, so 1e-9 already lies beyond the first item.
    EXPECT_FALSE(first.selects(1e-9));
}

TEST(RadioBase, ItemsSelectTheirBandsAtThePress) {
    struct {
        int32_t item;
        bool control;
        double written;
    } const cases[] = {{0, false, 1.0 / 6}, {1, false, 0.5}, {2, false, 5.0 / 6}, {2, true, 0.25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        P plugin;
        // Starts at 0.4, inside the band of item 1. Pressing that item still moves the value to
        // its centre, 0.5, although it is selected already.
        plugin.setParameterValue(P::kLevel, 0.4);
        Radio items[] = {{&plugin, P::kLevel, 0, 2}, {&plugin, P::kLevel, 1, 2}, {&plugin, P::kLevel, 2, 2}};
        for (Radio& r : items) r.reset();
        play(items[c.item], {press(1, 1, false, c.control)});
        EXPECT_DOUBLE_EQ(plugin.readNormalised(P::kLevel), c.written);
        // The items share one parameter and hold no selection of their own, so a press on one
        // changes what the others answer.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(items[i].isSelected(), items[i].selects(c.written));
        play(items[c.item], {release(1, 1)});
        EXPECT_EQ(plugin.notes, (std::vector<HostNote>{began(P::kLevel), automated(P::kLevel, 0.4),
                                                       automated(P::kLevel, c.written), ended(P::kLevel)}));
    }
}

TEST(RadioBase, ARoundedValueDecidesTheSelection) {
    P plugin;
    // Route has three steps, so 0.4 and 0.3 both read as 1/3: the band of item 1 of
    // three; 0.1 reads as 0.
    plugin.setParameterValue(P::kRoute, 0.4);
    const Radio item1(&plugin, P::kRoute, 1, 2);
    EXPECT_TRUE(item1.isSelected());
    // Unrounded, 0.3 would lie below 1/3 and belong to item 0. Rounding gives 0.9, then 1, so
    // exactly the lower edge of item 1, which counts as inside.
    plugin.setParameterValue(P::kRoute, 0.3);
    EXPECT_TRUE(item1.isSelected());
    plugin.setParameterValue(P::kRoute, 0.1);
    EXPECT_FALSE(item1.isSelected());
}

// --- momentary buttons

TEST(ButtonBase, OneWhileHeldAndNoBrackets) {
    // Both edges of the press announce the old and the new value: 0 then 1 when it goes down, 1
    // then 0 when it comes up. A capture loss writes the same 1 then 0 as a release, so the
    // parameter cannot stay at 1, and the release that follows answers false. Modifiers make no
    // difference: Ctrl writes no default here.
    struct {
        const char* name;
        std::vector<Event> events;
        std::vector<bool> answers;
        std::vector<HostNote> notes;
    } const cases[] = {
        {"click",
         {press(2, 2), release(2, 2)},
         {true, true},
         {automated(P::kDim, 0), automated(P::kDim, 1), automated(P::kDim, 1), automated(P::kDim, 0)}},
        {"released far outside",
         {press(2, 2, true, true), release(kMax, kMin)},
         {true, true},
         {automated(P::kDim, 0), automated(P::kDim, 1), automated(P::kDim, 1), automated(P::kDim, 0)}},
        {"capture lost",
         {press(2, 2), captureLost(), release(2, 2)},
         {true, false, false},
         {automated(P::kDim, 0), automated(P::kDim, 1), automated(P::kDim, 1), automated(P::kDim, 0)}},
        {"a release with no press", {release(2, 2), captureLost()}, {false, false}, {}},
        {"the right button does nothing",
         {{Event::rightDown, 2, 2}, {Event::rightUp, 2, 2}},
         {false, false},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        P plugin;
        Button button(&plugin, P::kDim);
        button.reset();
        EXPECT_EQ(play(button, c.events), c.answers);
        EXPECT_EQ(plugin.notes, c.notes);
        // Exactly 0 after the cases with no press as well, where nothing was written.
        EXPECT_EQ(plugin.readNormalised(P::kDim), 0.0);
        EXPECT_FALSE(button.pressed());
    }
}

TEST(ButtonBase, HoldsOneDuringThePress) {
    P plugin;
    Button button(&plugin, P::kDim);
    button.reset();
    play(button, {press(0, 0)});
    // Without this test a button that sent its notes but did not store the 1 could pass, as the
    // table above reads the value after the gesture.
    EXPECT_EQ(plugin.readNormalised(P::kDim), 1.0);
    EXPECT_TRUE(button.pressed());
}

// --- commands

TEST(CommandBase, FiresOnceAtTheReleaseWithTheLatchedModifiers) {
    // A modifier counts if it was held at the press or at the release, so Ctrl at one and Shift at
    // the other report both. The latches are cleared between clicks, otherwise the second click of
    // the double case would still report Shift and Ctrl. A capture loss cancels the command,
    // unlike the momentary button, which finishes its gesture.
    struct {
        const char* name;
        std::vector<Event> events;
        std::vector<HostNote> notes;
    } const cases[] = {
        {"click", {press(1, 1), release(1, 1)}, {fired(P::kUnity, false, false)}},
        {"released far outside", {press(1, 1), release(kMin, kMin)}, {fired(P::kUnity, false, false)}},
        {"Shift held only at the press", {press(1, 1, true), release(1, 1)}, {fired(P::kUnity, true, false)}},
        {"Ctrl held only at the release",
         {press(1, 1), release(1, 1, false, true)},
         {fired(P::kUnity, false, true)}},
        {"both, at different times",
         {press(1, 1, false, true), release(1, 1, true)},
         {fired(P::kUnity, true, true)}},
        {"latches start afresh",
         {press(1, 1, true, true), release(), press(1, 1), release()},
         {fired(P::kUnity, true, true), fired(P::kUnity, false, false)}},
        {"capture lost: nothing fires", {press(1, 1), captureLost(), release(1, 1)}, {}},
        {"a release with no press", {release(1, 1)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        P plugin;
        Command command(&plugin, P::kUnity);
        command.reset();
        play(command, c.events);
        EXPECT_EQ(plugin.notes, c.notes);
        EXPECT_FALSE(command.pressed());
    }
}

TEST(CommandBase, PressedFromThePressToTheRelease) {
    P plugin;
    Command command(&plugin, P::kResetPeaks);
    command.reset();
    EXPECT_EQ(play(command, {press(0, 0)}), std::vector<bool>{true});
    EXPECT_TRUE(command.pressed());
    // The press asks for the capture but sends nothing, which leaves time for a capture loss to
    // cancel it.
    EXPECT_TRUE(plugin.notes.empty());
    EXPECT_EQ(play(command, {release(0, 0)}), std::vector<bool>{true});
    EXPECT_FALSE(command.pressed());
}

// --- page selectors (the page change itself needs a view)

TEST(PageSelBase, PressedUntilTheReleaseOrTheCaptureLoss) {
    P plugin;
    // No view is set, so the selector must go through its press and release without one.
    PageSel sel(&plugin, 2);
    sel.reset();
    EXPECT_EQ(play(sel, {press(0, 0)}), std::vector<bool>{true});
    EXPECT_TRUE(sel.pressed());
    // The second release finds nothing pressed and so does not claim to give back a capture.
    EXPECT_EQ(play(sel, {release(0, 0), release(0, 0)}), (std::vector<bool>{true, false}));
    play(sel, {press(0, 0), captureLost()});
    EXPECT_FALSE(sel.pressed());
    // With no view there is no current page to compare with, so the answer is false.
    EXPECT_FALSE(sel.isShown());
    EXPECT_TRUE(plugin.notes.empty());
}

// --- compounds

// A child that records what reaches it and answers as told.
struct Probe : JtControl {
    Probe(std::vector<std::string>* into, const char* called, bool takesCapture)
        : JtControl(nullptr), log(into), name(called), takes(takesCapture) {}
    // Writes to the log while dying, so the log has to outlive the probe. The tests declare it
    // before the compound for that reason.
    ~Probe() override { log->push_back(name + " destroyed"); }
    void reset() override { log->push_back(name + " reset"); }
    void draw(JtSurface&) override {}
    void note(const char* what, int32_t x, int32_t y) {
        log->push_back(name + " " + what + " " + std::to_string(x) + "," + std::to_string(y));
    }
    bool onLeftDown(bool, bool, int32_t x, int32_t y) override {
        note("down", x, y);
        // The one flag answers both press and release, which lets a probe play either a child that
        // takes the capture or one that ignores the mouse.
        return takes;
    }
    bool onLeftUp(bool, bool, int32_t x, int32_t y) override {
        note("up", x, y);
        return takes;
    }
    bool onRightDown(bool, bool, int32_t x, int32_t y) override {
        note("rdown", x, y);
        // Answers false even for a probe that takes the capture, so a right press adds no capture
        // of its own.
        return false;
    }
    void onMouseMove(bool shift, bool, int32_t x, int32_t y) override {
        // Shift is written into the log to show that the modifiers reach the child along with the
        // position.
        note(shift ? "move+shift" : "move", x, y);
    }
    void onCaptureLost() override { log->push_back(name + " lost"); }
    std::vector<std::string>* log;
    std::string name;
    bool takes;
};

// Caption strip over a working element, the two overlapping by one row.
struct TwoChildren : JtCompoundBase {
    explicit TwoChildren(std::vector<std::string>* into) : JtCompoundBase(nullptr), log(into) {}
    void reset() override {
        // The children are built in reset, which can run more than once. Clearing first keeps a
        // second run from adding another pair.
        clearChildren();
        // Position and size are relative to the compound. The hit test includes the far edge, so
        // with height 10 the caption also covers row 10, the first row of the knob. The child
        // added first wins there, so the order of these two calls matters.
        addChild(new Probe(log, "caption", false), 0, 0, 40, 10);
        addChild(new Probe(log, "knob", true), 0, 10, 40, 30);
    }
    std::vector<std::string>* log;
};

TEST(CompoundBase, RoutesTheMouseToItsChildren) {
    using Log = std::vector<std::string>;
    // The knob starts at row 10, so a y of 20 reaches it as 10. While it holds the capture it gets
    // events from anywhere, even 5,5 over the caption, as 5,-5. The caption takes no capture, so
    // after a press on it the next events go by position again. In the first case kMin - 10 does
    // not fit in 32 bits and stays at kMin instead of wrapping round to a large positive y.
    struct {
        const char* name;
        std::vector<Event> events;
        std::vector<bool> answers;
        Log log;
    } const cases[] = {
        {"a drag on the knob, released outside",
         {press(5, 20), moveTo(-300, 900, true), release(kMax, kMin)},
         {true, false, true},
         {"knob down 5,10", "knob move+shift -300,890", "knob up 2147483647,-2147483648"}},
        {"the overlap row belongs to the earlier caption, which takes no capture",
         {press(5, 10), moveTo(5, 30), release(5, 30)},
         {false, false, true},
         {"caption down 5,10", "knob move 5,20", "knob up 5,20"}},
        {"outside every child", {press(50, 50), release(50, 50)}, {false, false}, {}},
        {"capture lost goes to the captured child only",
         {press(5, 30), captureLost(), moveTo(5, 5)},
         {true, false, false},
         {"knob down 5,20", "knob lost", "caption move 5,5"}},
        {"a second button while captured goes to the captured child, no new capture",
         {press(5, 30), {Event::rightDown, 5, 5}, release(5, 5)},
         {true, false, true},
         {"knob down 5,20", "knob rdown 5,-5", "knob up 5,-5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        TwoChildren compound(&log);
        // The place at 100,200 must leave no trace in the logged coordinates, which are relative
        // to the child.
        compound.setGeometry(3, 100, 200, 40, 40);
        compound.reset();
        // Drops whatever the building of the children logged, so the list holds the routed events
        // alone.
        log.clear();
        EXPECT_EQ(play(compound, c.events), c.answers);
        EXPECT_EQ(log, c.log);
        // -1 means that no child is captured; each gesture in the table has to end that way.
        EXPECT_EQ(compound.captured(), -1);
    }
}

TEST(CompoundBase, ChildrenLiveInViewCoordinatesAndDieWithIt) {
    std::vector<std::string> log;
    {
        TwoChildren compound(&log);
        compound.setGeometry(3, 100, 200, 40, 40);
        compound.reset();
        // The second reset replaces the children of the first, so the count below is 2 and not 4.
        compound.reset();
        ASSERT_EQ(compound.childCount(), 2);
        const JtControl* knob = compound.child(1);
        EXPECT_EQ(knob->page(), 3);
        EXPECT_EQ(knob->x(), 100);
        // The compound's y of 200 plus the child's own 10. The child also takes over the page.
        EXPECT_EQ(knob->y(), 210);
        EXPECT_EQ(knob->width(), 40);
        EXPECT_EQ(knob->height(), 30);
        log.clear();
    }
    // The compound owns its children: leaving the block deletes both, in the order they were
    // added.
    EXPECT_EQ(log, (std::vector<std::string>{"caption destroyed", "knob destroyed"}));
}

TEST(CompoundBase, APotInsideSendsItsBracketsThroughTheCompound) {
    struct PotCompound : JtCompoundBase {
        explicit PotCompound(P* p) : JtCompoundBase(p) {}
        void reset() override {
            clearChildren();
            // The pot gets the compound's plugin, so its notes arrive in the same list the test
            // reads.
            addChild(new Pot(plugin(), P::kLevel), 10, 10, 20, 20);
        }
    };
    P plugin;
    PotCompound compound(&plugin);
    compound.setGeometry(1, 0, 0, 40, 40);
    compound.reset();
    // The press reaches the pot as 5,5 and the move as 5,-5. Ten pixels up take the value from
    // 0.25 to 0.35, whatever the offset of the child.
    EXPECT_EQ(play(compound, {press(15, 15), moveTo(15, 5)}), (std::vector<bool>{true, false}));
    // The loss is reported to the compound, which has to pass it on; otherwise the pot's edit
    // would stay open.
    play(compound, {captureLost()});
    EXPECT_EQ(plugin.notes, (std::vector<HostNote>{began(P::kLevel), automated(P::kLevel, 0.25),
                                                   automated(P::kLevel, 0.35), ended(P::kLevel)}));
}

// --- repaints

TEST(InputView, EveryChangeOfStateAsksForARepaint) {
    P plugin;
    std::vector<std::unique_ptr<JtControl>> controls;
    controls.push_back(std::make_unique<Pot>(&plugin, P::kLevel));
    controls.push_back(std::make_unique<Switch>(&plugin, P::kMute));
    controls.push_back(std::make_unique<Radio>(&plugin, P::kRoute, 2, 3));
    controls.push_back(std::make_unique<Button>(&plugin, P::kDim));
    controls.push_back(std::make_unique<Command>(&plugin, P::kUnity));
    controls.push_back(std::make_unique<PageSel>(&plugin, 2));
    // Run in this order on the same control: the release ends the press before it, and the last
    // gesture ends its own press by a capture loss.
    const std::vector<Event> gestures[] = {{press(0, 0)}, {release(0, 0)}, {press(0, 0), captureLost()}};
    for (auto& c : controls) {
        c->reset();
        for (const auto& g : gestures) {
            // Nothing paints here, so the dirty flag may still be set from the step before. The
            // counter is what shows that this gesture made a new request.
            const int32_t before = c->invalidateRequests();
            play(*c, g);
            EXPECT_GT(c->invalidateRequests(), before);
            EXPECT_TRUE(c->isDirty());
        }
        // Nothing to end: no repaint either.
        const int32_t idle = c->invalidateRequests();
        play(*c, {release(0, 0), captureLost()});
        EXPECT_EQ(c->invalidateRequests(), idle);
    }
    Pot pot(&plugin, P::kLevel);
    play(pot, {press(0, 0)});
    const int32_t pressed = pot.invalidateRequests();
    play(pot, {moveTo(0, -3), moveTo(0, -6)});
    // One request for each of the two moves, as each changes the value.
    EXPECT_EQ(pot.invalidateRequests(), pressed + 2);
}

// --- labels and layout

TEST(Label, DrawsItsCaptionOnceCentredAtPrepare) {
    control_test::TextLog font;
    JtLabel label(nullptr, "Output gain", &font);
    label.setGeometry(0, 5, 5, 60, 14);
    label.reset();
    JtSurface surface(80, 30);
    // Drawing before prepare must leave the font untouched: the text is rendered in prepare, and
    // draw reuses the result.
    label.draw(surface);
    EXPECT_TRUE(font.drawn.empty());
    label.prepare(surface);
    label.draw(surface);
    // A single entry, although draw ran after prepare as well. The caption is placed at 0,0 and
    // not at the label's 5,5, so it is laid out within the label's own area.
    EXPECT_EQ(font.drawn, std::vector<std::string>{"Output gain @0,0 60x14 align 1"});
    // A label refuses the press, so it never takes the capture.
    EXPECT_FALSE(label.onLeftDown(false, false, 1, 1));
}

TEST(Label, KeepsItsOwnCopyCutToALineLength) {
    std::string text(400, 'a');
    control_test::TextLog font;
    JtLabel label(nullptr, text.c_str(), &font);
    // Overwrites the text the label was built from. A label that kept the pointer instead of a
    // copy would now show the letter b.
    text.assign(400, 'b');
    EXPECT_EQ(std::string(label.text()), std::string(kMaxCaption, 'a'));
    // A null caption is accepted and reads as an empty string, not as a null pointer.
    JtLabel none(nullptr, nullptr, &font);
    EXPECT_STREQ(none.text(), "");
}

// Turned into a plain list so that a rectangle can be compared with the table in one step and a
// failure prints its four numbers.
std::vector<int32_t> edges(const JtRect& r) { return {r.left, r.top, r.right, r.bottom}; }

TEST(ThreeBandLayout, BandsAroundTheWorkingElement) {
    struct {
        // A band is f + 4 high and its caption lies 2 inside it; the middle keeps 3 more from both
        // bands. With f = 10 and h = 80 that gives a header of 0 to 14, a middle of 17 to 63 and a
        // footer of 66 to 80. Edges that come out reversed are swapped: width 3 gives caption
        // edges 2 and 1, stored as 1 and 2. Subtractions below kMin stop there, so kMin - 12
        // remains kMin in the last case.
        int32_t f, w, h;
        std::vector<std::vector<int32_t>>
            rects;  // header band, header caption, middle, footer band, footer caption
    } const cases[] = {
        {10, 60, 80, {{0, 0, 60, 14}, {2, 2, 58, 12}, {0, 17, 60, 63}, {0, 66, 60, 80}, {2, 68, 58, 78}}},
        // Height below 2F + 14: the middle's edges swap.
        {10, 60, 30, {{0, 0, 60, 14}, {2, 2, 58, 12}, {0, 13, 60, 17}, {0, 16, 60, 30}, {2, 18, 58, 28}}},
        // Narrower than the captions' margins.
        {8, 3, 40, {{0, 0, 3, 12}, {1, 2, 2, 10}, {0, 15, 3, 25}, {0, 28, 3, 40}, {1, 30, 2, 38}}},
        {8,
         kMax,
         kMax,
         {{0, 0, kMax, 12},
          {2, 2, kMax - 2, 10},
          {0, 15, kMax, kMax - 15},
          {0, kMax - 12, kMax, kMax},
          {2, kMax - 10, kMax - 2, kMax - 2}}},
        {8,
         kMin,
         kMin,
         {{kMin, 0, 0, 12},
          {kMin, 2, 2, 10},
          {kMin, kMin, 0, 15},
          {kMin, kMin, 0, kMin},
          {kMin, kMin, 2, kMin}}},
    };
    for (const auto& c : cases) {
        // The cases have no names, so the size identifies the one that failed.
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const JtThreeBands b = threeBandLayout(c.f, c.w, c.h);
        EXPECT_EQ(edges(b.headerBand), c.rects[0]);
        EXPECT_EQ(edges(b.headerCaption), c.rects[1]);
        EXPECT_EQ(edges(b.middle), c.rects[2]);
        EXPECT_EQ(edges(b.footerBand), c.rects[3]);
        EXPECT_EQ(edges(b.footerCaption), c.rects[4]);
    }
}

#ifdef _WIN32
// Only Windows has an editor view; this one records the page changes the selectors
// ask of it instead of touching a window.
struct RecordingView : JtEditorView {
    explicit RecordingView(JtPlugin* plugin) : JtEditorView(plugin, new JtSkin(plugin)) {}
    // There is no window to repaint, so the request is dropped.
    void invalidate() override {}
    // Besides recording the call it changes the current page, because the selectors find out from
    // the view whether theirs is shown.
    void setPage(int32_t page) override {
        pages.push_back(page);
        shown = page;
    }
    int32_t getPage() override { return shown; }
    std::vector<int32_t> pages;
    // Page 1 is current at the start, which is why the first selector reports itself as shown
    // before any press.
    int32_t shown = 1;
};

TEST(PageSelBase, ShowsItsPageAtThePress) {
    P plugin;
    // Declared before the selectors that are given its address, so it outlives them.
    RecordingView view(&plugin);
    PageSel first(&plugin, 1);
    PageSel second(&plugin, 2);
    for (PageSel* s : {&first, &second}) {
        // The view is set before the reset, so the selector already has it when its state is set
        // up.
        s->setView(&view);
        s->reset();
    }
    EXPECT_TRUE(first.isShown());
    EXPECT_FALSE(second.isShown());
    play(second, {press(0, 0)});
    // The page has changed while the button is still down, so the change does not wait for the
    // release.
    EXPECT_EQ(view.pages, std::vector<int32_t>{2});
    EXPECT_TRUE(second.isShown());
    EXPECT_FALSE(first.isShown());
    EXPECT_TRUE(second.pressed());
    play(second, {release(0, 0), press(0, 0), release(0, 0)});
    // The releases ask for no page. The second press asks again although page 2 is already
    // showing, so the request is not filtered by the selector.
    EXPECT_EQ(view.pages, (std::vector<int32_t>{2, 2}));
    EXPECT_TRUE(plugin.notes.empty());
}
#endif

}  // namespace
