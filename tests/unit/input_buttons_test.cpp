// Buttons, commands, fields and page selectors: what their creators refuse, what the
// host hears for each gesture, what reaches the plug-in's commands, and what lands in
// the back buffer for each state.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/display/JtValue.h"
#include "controls/input/JtDefPageSel.h"
#include "controls/input/JtField.h"
#include "controls/input/JtImgCommand.h"
#include "controls/input/JtKnobButton.h"
#include "controls/input/JtKnobCommand.h"
#include "controls/input/JtTextButton.h"
#include "controls/input/JtTextCommand.h"
#include "controls/input/JtTextPageSel.h"
#include "gui/JtPrimitives.h"
#include "gui/JtSurface.h"
#include "shell/JtPlugin.h"
#include "skin/JtFont.h"
#include "skin/JtResource.h"
#include "skin/JtSkin.h"
#include "unit/control_drawing.h"
#include "unit/input_test_plugin.h"

#ifdef _WIN32
#include "editor/JtEditorView.h"
#endif

namespace {

// Records the texts it draws and where; paints nothing, so fills stay readable.
class RecordingFont : public JtFont {
public:
    // The pixel positions in the round button and round command tests follow from this height: the
    // caption bands come out 14 high for a font of 10. Another value here would move the bands and
    // break those numbers.
    int32_t getHeight() const override { return 10; }
    JtFontHandle getHandle() const override { return nullptr; }
    int32_t textWidth(JtSurface&, const char* text) override {
        return static_cast<int32_t>(std::strlen(text));
    }
    // The text and its box go into the two vectors in step, so texts[i] and boxes[i] belong to the
    // same call. The trailing argument is ignored.
    void drawText(JtSurface&, const char* text, int32_t x, int32_t y, int32_t w, int32_t h,
                  int32_t) override {
        texts.push_back(text);
        // Position and size become edges: x 0, y 0, w 57, h 12 is kept as {0, 0, 57, 12}. The
        // coordinates are stored as the caller gave them, with no offset added.
        boxes.push_back({x, y, x + w, y + h});
    }
    // Both vectors grow until a test clears them, so a test that wants the texts of one paint
    // clears this one just before the draw.
    std::vector<std::string> texts;
    std::vector<JtRect> boxes;
};

constexpr int32_t kLevel = InputTestPlugin::kLevel;
constexpr int32_t kDim = InputTestPlugin::kDim;
constexpr int32_t kResetPeaks = InputTestPlugin::kResetPeaks;
constexpr int32_t kUnity = InputTestPlugin::kUnity;

// The top byte is zero because Fixture::at() masks that byte off. The colour differs from the four
// skin colours and the image greys, so a pixel nobody painted can be told apart.
constexpr uint32_t kBackdrop = 0x00203040;
// The four colours differ from one another, so a single pixel is enough to tell which state was
// drawn.
const JtColour kFrame{10, 10, 10, 255}, kOff{20, 0, 0, 255}, kOn{0, 200, 0, 255}, kPressed{0, 0, 220, 255};

// Packs a colour as 0x00RRGGBB without its alpha, the form Fixture::at() returns: kOff {20, 0, 0}
// gives 0x140000.
uint32_t rgb(const JtColour& c) {
    return (uint32_t{c.red} << 16) | (uint32_t{c.green} << 8) | uint32_t{c.blue};
}

// Member order matters: the skin is built with a pointer to the plug-in, so the plug-in has to be
// constructed first, and it is destroyed after the skin.
struct Fixture {
    InputTestPlugin plugin;
    JtSkin skin{&plugin};
    RecordingFont* font = nullptr;
    JtSurface surface{200, 100};

    Fixture() {
        colour("frame", kFrame);
        colour("off", kOff);
        colour("on", kOn);
        colour("pressed", kPressed);
        image("pair", 2);
        image("single", 1);
        auto owned = std::make_unique<RecordingFont>();
        // The raw pointer has to be taken before the move below, which leaves owned empty. It
        // stays usable only as long as the font resource lives, and the tests read the recorded
        // texts through it.
        font = owned.get();
        auto* f = new JtFontResource(std::move(owned));
        f->setName("font");
        skin.addResource(f);
        // Starting from a known backdrop lets a test prove that a control left a pixel alone, as
        // the round button test does beside its disc.
        control_test::fillSurface(surface, kBackdrop);
        // Done last, so the notes a test compares come from its own gestures and not from the
        // setup.
        plugin.notes.clear();
    }
    // The name is what the creators look up in the skin, so the words in a test's argument list
    // have to match one of the names registered here, in any case.
    void colour(const char* name, const JtColour& c) {
        auto* r = new JtColourResource(c);
        r->setName(name);
        skin.addResource(r);
    }
    // Frame i is filled with grey level 40 * (i + 1).
    void image(const char* name, int32_t frames) {
        JtBitmap bitmap;
        // The frames are stacked downwards, 10 rows each: two frames make a bitmap of 20 by 20.
        EXPECT_TRUE(bitmap.allocate(20, 10 * frames));
        for (int32_t y = 0; y < bitmap.height; ++y) {
            // Rows 0 to 9 give 40 (0x28) and rows 10 to 19 give 80 (0x50), the two greys the image
            // command test looks for.
            const uint32_t g = 40u * static_cast<uint32_t>(y / 10 + 1);
            for (int32_t x = 0; x < bitmap.width; ++x) bitmap.row(y)[x] = 0xFF000000u | g << 16 | g << 8 | g;
        }
        // The bitmap is moved away here, so filling it and reading its width and height have to be
        // finished before this line.
        auto* r = new JtImageResource(std::move(bitmap), 20, 10, frames);
        r->setName(name);
        skin.addResource(r);
    }

    // Returns the bare result of the creator, null when it refuses the words. A control that is
    // not placed in a skin afterwards is the caller's to delete, which the creator table does with
    // a unique_ptr.
    JtControl* create(ControlCreator creator, const std::vector<const char*>& words) {
        return control_test::created(creator, plugin, skin, words);
    }
    template <typename T>
    T* place(ControlCreator creator, const std::vector<const char*>& words, int32_t x, int32_t y, int32_t w,
             int32_t h) {
        // Creates the control and gives it its place in one step. A refusal shows up as null, so
        // the tests assert on the result before using it.
        return control_test::placed<T>(skin, create(creator, words), x, y, w, h);
    }
    // Called once after placing and before the first draw(). Later draws go without it, so that
    // they show what the control repaints of its own accord.
    void prepare(JtControl& c) { control_test::prepareIn(surface, c); }
    void draw(JtControl& c) { control_test::drawIn(surface, c); }
    // dx and dy count from the control's top left corner. For a control at (10, 20), at(c, 5, 14)
    // reads surface pixel (15, 34). The top byte is cleared so the result compares directly with
    // rgb() and kBackdrop.
    uint32_t at(const JtControl& c, int32_t dx, int32_t dy) const {
        return surface.pixelAt(c.x() + dx, c.y() + dy) & 0x00FFFFFFu;
    }
};

}  // namespace

namespace {

// ------------------------------------------------------------------ creators

struct CreatorCase {
    // One row of the table: which creator to call, the words of its line, and whether it has to
    // return a control or null.
    ControlCreator creator;
    std::vector<const char*> args;
    bool created;
};

TEST(InputCreators, RefuseWrongCountsNamesAndResourceKinds) {
    const ControlCreator button = JtTextButton::create, knobButton = JtKnobButton::create,
                         command = JtTextCommand::create, image = JtImgCommand::create,
                         knobCommand = JtKnobCommand::create, field = JtField::create,
                         dial = JtDialField::create, textPage = JtTextPageSel::create,
                         defPage = JtDefPageSel::create;
    // Most refused rows differ from an accepted row of the same creator in a single respect, so a
    // failure points at the check that is wrong. The two page selectors take their first two words
    // in opposite order: number then caption for the text kind, caption then number for the
    // default kind.
    const CreatorCase cases[] = {
        {button, {"Dim", "Dim", "font", "frame", "off", "on"}, true},
        {button, {"dim", "Dim", "FONT", "Frame", "OFF", "on"}, true},  // names in any case
        {button, {"Dim", "Dim", "font", "frame", "off"}, false},
        {button, {"Dim", "Dim", "font", "frame", "off", "on", "on"}, false},
        {button, {"Pan", "Dim", "font", "frame", "off", "on"}, false},  // no such parameter
        {button, {"Dim", "Dim", "on", "frame", "off", "on"}, false},    // a colour for the font
        {button, {"Dim", "Dim", "font", "pair", "off", "on"}, false},   // an image for a colour
        {button, {"Dim", "Dim", "font", "frame", "off", "blue"}, false},
        {knobButton, {"Dim", "Dim", "font", "frame", "off", "on"}, true},
        {knobButton, {"Dim", "Dim", "font", "frame", "off"}, false},
        {knobButton, {"Unity", "U", "font", "frame", "off", "on"}, false},  // a command, not a parameter
        {knobButton, {"Dim", "D", "font", "font", "off", "on"}, false},
        {command, {"ResetPeaks", "Reset", "font", "frame", "off", "pressed"}, true},
        {command, {"unity", "U", "font", "frame", "off", "pressed"}, true},
        {command, {"Panic", "P", "font", "frame", "off", "pressed"}, false},  // not declared
        {command, {"Level", "L", "font", "frame", "off", "pressed"}, false},  // a parameter
        {command, {"Unity", "U", "font", "frame", "off", "on", "x"}, false},
        {image, {"Unity", "pair"}, true},
        {image, {"Panic", "pair"}, false},
        {image, {"Unity", "single"}, false},  // no frame for the press
        {image, {"Unity", "on"}, false},
        {image, {"Unity"}, false},
        {knobCommand, {"Unity", "Unity", "font", "frame", "off", "pressed"}, true},
        {knobCommand, {"Panic", "P", "font", "frame", "off", "pressed"}, false},
        {knobCommand, {"Unity", "U", "font", "frame", "off"}, false},
        {field, {"Level", "60", "font", "frame", "off", "on"}, true},
        {field, {"Level", "1", "font", "frame", "off", "on"}, true},
        {field, {"Level", "0", "font", "frame", "off", "on"}, false},
        {field, {"Level", "wide", "font", "frame", "off", "on"}, false},  // reads as 0
        {field, {"Level", "-5", "font", "frame", "off", "on"}, false},
        {field, {"Pan", "60", "font", "frame", "off", "on"}, false},
        {field, {"Level", "60", "font", "frame", "off"}, false},
        {field, {"Level", "60", "pair", "frame", "off", "on"}, false},
        {dial, {"Level", "50", "font", "frame", "off", "on"}, true},
        {dial, {"Level", "0", "font", "frame", "off", "on"}, false},
        {dial, {"Level", "x", "font", "frame", "off", "on"}, false},
        {dial, {"Level", "50", "font", "frame", "off", "on", "x"}, false},
        {dial, {"Level", "50", "font", "frame", "pair", "on"}, false},
        {textPage, {"2", "History", "font", "frame", "off", "on", "pressed"}, true},
        {textPage, {"0", "All", "font", "frame", "off", "on", "pressed"}, true},  // any page
        {textPage, {"-3", "?", "font", "frame", "off", "on", "pressed"}, true},
        {textPage, {"2", "H", "font", "frame", "off", "on"}, false},
        {textPage, {"2", "H", "off", "frame", "off", "on", "pressed"}, false},
        {defPage, {"Meters", "1", "font", "off", "on", "pressed"}, true},
        {defPage, {"All", "0", "font", "off", "on", "pressed"}, false},  // 1 or more
        {defPage, {"?", "-1", "font", "off", "on", "pressed"}, false},
        {defPage, {"1", "Meters", "font", "off", "on", "pressed"}, false},  // the other kind's order
        {defPage, {"M", "1", "font", "off", "on", "pressed", "x"}, false},
        {defPage, {"M", "1", "font", "off", "on", "blue"}, false},
    };
    Fixture f;
    for (const CreatorCase& c : cases) {
        // These controls are never added to the skin, so the unique_ptr deletes each one at the
        // end of its pass, while the shared plug-in and skin still exist.
        std::unique_ptr<JtControl> control(f.create(c.creator, c.args));
        std::string words;
        for (const char* w : c.args) words += std::string(" ") + w;
        // An expectation rather than an assertion, so one bad row does not hide the rows after it.
        // The joined words name the row in the failure message.
        EXPECT_EQ(control != nullptr, c.created) << words;
    }
}

// A plug-in without commands (the tuner) refuses every command line.
class NoCommands : public JtPlugin {
public:
    NoCommands() : JtPlugin(nullptr, 10, 0) { buildBank(); }
    // The overrides do nothing because the test only hands this plug-in to creators and never
    // processes audio with it.
    void processReplacing(float**, float**, VstInt32) override {}
    void resetProcessing() override {}
    void onParametersChanged(bool) override {}
};

// Each line goes through the same creator twice with the same skin and words. Only the plug-in
// changes, so the refusal can come from nothing but the command lookup. The accepted first call
// shows that the words themselves are in order.
TEST(InputCreators, CommandLinesNeedACommandThePlugInDeclares) {
    Fixture f;
    NoCommands tuner;
    const std::vector<const char*> captioned = {"ResetPeaks", "R", "font", "frame", "off", "pressed"};
    const struct {
        ControlCreator creator;
        std::vector<const char*> words;
    } lines[] = {{JtTextCommand::create, captioned},
                 {JtImgCommand::create, {"ResetPeaks", "pair"}},
                 {JtKnobCommand::create, captioned}};
    for (const auto& line : lines) {
        // The argument array is built by hand because Fixture::create() passes the fixture's own
        // plug-in, and this test needs to swap in another.
        JtArray<const char*> args;
        for (const char* w : line.words) args.append(w);
        std::unique_ptr<JtControl> withCommands(line.creator(&f.plugin, &f.skin, args));
        EXPECT_NE(withCommands, nullptr);
        EXPECT_EQ(line.creator(&tuner, &f.skin, args), nullptr);
    }
}

}  // namespace

namespace {

// ------------------------------------------------------------------ buttons

TEST(TextButton, HoldsItsParameterAtOneWhilePressedAndShowsIt) {
    Fixture f;
    auto* b = f.place<JtTextButton>(JtTextButton::create, {"Dim", "DIM", "font", "frame", "off", "on"}, 10,
                                    10, 40, 20);
    ASSERT_NE(b, nullptr);
    f.prepare(*b);
    f.draw(*b);
    // The frame is two pixels wide. On this 40 by 20 button it takes columns 0, 1, 38 and 39 and
    // rows 0, 1, 18 and 19, so (2, 2) and (37, 17) are opposite corners of the panel inside it.
    EXPECT_EQ(f.at(*b, 0, 0), rgb(kFrame));
    EXPECT_EQ(f.at(*b, 1, 19), rgb(kFrame));
    EXPECT_EQ(f.at(*b, 2, 2), rgb(kOff));
    EXPECT_EQ(f.at(*b, 37, 17), rgb(kOff));
    EXPECT_EQ(f.font->texts.back(), "DIM");

    // Mouse positions count from the control's own corner, so (5, 5) is inside the button although
    // it stands at (10, 10). Both modifiers are held to show that they do not alter the press.
    EXPECT_TRUE(b->onLeftDown(true, true, 5, 5));
    EXPECT_DOUBLE_EQ(f.plugin.readNormalised(kDim), 1.0);
    f.draw(*b);
    EXPECT_EQ(f.at(*b, 20, 10), rgb(kOn));
    // Released far outside: the capture brings the release here all the same.
    EXPECT_TRUE(b->onLeftUp(false, false, -300, 900));
    EXPECT_DOUBLE_EQ(f.plugin.readNormalised(kDim), 0.0);
    f.draw(*b);
    EXPECT_EQ(f.at(*b, 20, 10), rgb(kOff));
    EXPECT_FALSE(b->onLeftUp(false, false, 5, 5)) << "a second release is not a gesture";
    // Each write is heard as a pair, the value before and the value after: 0 then 1 at the press,
    // 1 then 0 at the release. The refused second release adds nothing, since the list is compared
    // after it.
    const std::vector<HostNote> expected = {automated(kDim, 0), automated(kDim, 1), automated(kDim, 1),
                                            automated(kDim, 0)};
    EXPECT_EQ(f.plugin.notes, expected) << "no edit bracket";
}

// The button lights from 0.5 upwards: 0.49 stays unlit and 0.5 is lit. Level is used because it
// can hold values between 0 and 1.
TEST(TextButton, AValueFromTheHostLightsItWithoutAClick) {
    const struct {
        double value;
        bool lit;
    } cases[] = {{0.0, false}, {0.49, false}, {0.5, true}, {0.7, true}, {1.0, true}};
    for (const auto& c : cases) {
        // A fresh fixture for each value keeps the value and the painted state of the previous
        // case from carrying over.
        Fixture f;
        auto* b = f.place<JtTextButton>(JtTextButton::create, {"Level", "G", "font", "frame", "off", "on"}, 0,
                                        0, 30, 20);
        ASSERT_NE(b, nullptr);
        f.prepare(*b);
        // This first draw paints the button unlit at Level's initial 0.25. The second draw then
        // has to notice the new value by itself, as no mouse event reaches the button.
        f.draw(*b);
        // Stored, not rounded: the lit test reads the value as it is.
        f.plugin.setParameterValue(kLevel, c.value);
        f.draw(*b);
        EXPECT_EQ(f.at(*b, 15, 10), rgb(c.lit ? kOn : kOff)) << c.value;
    }
}

TEST(Buttons, LosingTheCaptureMidPressWritesZero) {
    Fixture f;
    auto* text =
        f.place<JtTextButton>(JtTextButton::create, {"Dim", "D", "font", "frame", "off", "on"}, 0, 0, 30, 20);
    // Both buttons work the same parameter, so the second pass of the loop depends on the first
    // having put Dim back to 0.
    auto* knob = f.place<JtKnobButton>(JtKnobButton::create, {"Dim", "D", "font", "frame", "off", "on"}, 40,
                                       0, 40, 60);
    ASSERT_TRUE(text && knob);
    // The casts give the list one element type; two different pointer types would not deduce.
    for (JtControl* c : {static_cast<JtControl*>(text), static_cast<JtControl*>(knob)}) {
        f.plugin.notes.clear();
        // The centre works for both shapes. On the 40 by 60 round button it is (20, 30), inside
        // the disc and away from the captions.
        ASSERT_TRUE(c->onLeftDown(false, false, c->width() / 2, c->height() / 2));
        EXPECT_DOUBLE_EQ(f.plugin.readNormalised(kDim), 1.0);
        c->onCaptureLost();
        EXPECT_DOUBLE_EQ(f.plugin.readNormalised(kDim), 0.0);
        // The same four notes as a normal release: losing the capture ends the press instead of
        // leaving Dim stuck at 1.
        const std::vector<HostNote> expected = {automated(kDim, 0), automated(kDim, 1), automated(kDim, 1),
                                                automated(kDim, 0)};
        EXPECT_EQ(f.plugin.notes, expected);
        // The first call already ended the press, so this one finds nothing to undo and the count
        // stays at four.
        c->onCaptureLost();
        EXPECT_EQ(f.plugin.notes.size(), 4u) << "no second zero";
    }
}

TEST(RoundButton, IsARingAroundALitOrUnlitDisc) {
    Fixture f;
    auto* k = f.place<JtKnobButton>(JtKnobButton::create, {"Dim", "Dim", "font", "frame", "off", "on"}, 0, 0,
                                    30, 58);
    ASSERT_NE(k, nullptr);
    // Font height 10: header band 0..14, middle 17..41 (24 high), footer 44..58.
    f.prepare(*k);
    f.draw(*k);
    const JtRect& middle = k->bands().middle;
    EXPECT_EQ(middle.top, 17);
    EXPECT_EQ(middle.bottom, 41);
    // A 30 x 24 middle: outer radius 12 around (15, 29), inner radius 8.
    EXPECT_EQ(f.at(*k, 15, 29), rgb(kOff));
    // Ten pixels from the centre lies between the inner radius 8 and the outer radius 12, so this
    // is the ring.
    EXPECT_EQ(f.at(*k, 15 + 10, 29), rgb(kFrame));
    // Fourteen pixels from the centre is beyond the outer radius, so the backdrop has to show
    // through.
    EXPECT_EQ(f.at(*k, 1, 29), kBackdrop) << "the middle is not filled";
    EXPECT_EQ(f.font->texts, (std::vector<std::string>{"Dim", "Dim"})) << "the caption above and below";
    EXPECT_EQ(f.at(*k, 0, 0), rgb(kFrame));
    EXPECT_EQ(f.at(*k, 5, 5), rgb(kOff)) << "caption panel in colour2";

    // A press on the caption does nothing; on the disc it holds Dim at 1.
    EXPECT_FALSE(k->onLeftDown(false, false, 15, 5));
    EXPECT_DOUBLE_EQ(f.plugin.readNormalised(kDim), 0.0);
    EXPECT_TRUE(k->onLeftDown(false, false, 15, 29));
    EXPECT_DOUBLE_EQ(f.plugin.readNormalised(kDim), 1.0);
    f.draw(*k);
    EXPECT_EQ(f.at(*k, 15, 29), rgb(kOn));
    // Once the disc has taken the press, the release counts wherever it lands, so the working area
    // is tested only at the press.
    EXPECT_TRUE(k->onLeftUp(false, false, 400, 400));
    EXPECT_DOUBLE_EQ(f.plugin.readNormalised(kDim), 0.0);
    f.draw(*k);
    EXPECT_EQ(f.at(*k, 15, 29), rgb(kOff));
}

}  // namespace

namespace {

// ------------------------------------------------------------------ commands

struct ClickCase {
    const char* what;
    bool shiftDown, controlDown;  // at the press
    bool shiftUp, controlUp;      // at the release
    int32_t upX, upY;
    bool loseCapture;             // instead of the release
    std::vector<HostNote> heard;  // the command as the plug-in got it; nothing else
};

// Every command kind: once per click, at the release, wherever it is, with a
// modifier that was held at either end; nothing after a lost capture.
TEST(Commands, FireOnceAtTheReleaseWithTheModifiersOfEitherEnd) {
    // A modifier counts if it was down at either end, so the two states are joined with "or":
    // shift at the press and control at the release fire with both set. fired() takes the command,
    // then shift, then control.
    const ClickCase cases[] = {
        {"plain click", false, false, false, false, 5, 5, false, {fired(kUnity, false, false)}},
        {"shift only at the press", true, false, false, false, 5, 5, false, {fired(kUnity, true, false)}},
        {"ctrl only at the release", false, false, false, true, 5, 5, false, {fired(kUnity, false, true)}},
        {"both, at different ends", true, false, false, true, 5, 5, false, {fired(kUnity, true, true)}},
        {"released far outside",
         false,
         false,
         false,
         false,
         -500,
         3000,
         false,
         {fired(kUnity, false, false)}},
        {"capture lost", true, true, false, false, 0, 0, true, {}},
    };
    // The command name is spelt in three ways to show that case does not matter. Each press point
    // has to hit the part that works: (10, 5) is inside the 20 by 10 image, and (20, 30) is the
    // centre of the round element in a 40 by 60 control.
    const struct {
        const char* kind;
        ControlCreator creator;
        std::vector<const char*> args;
        int32_t pressX, pressY;  // on the working element
    } kinds[] = {
        {"text", JtTextCommand::create, {"Unity", "U", "font", "frame", "off", "pressed"}, 10, 10},
        {"image", JtImgCommand::create, {"unity", "pair"}, 10, 5},
        {"knob", JtKnobCommand::create, {"UNITY", "U", "font", "frame", "off", "pressed"}, 20, 30},
    };
    for (const auto& kind : kinds) {
        for (const ClickCase& c : cases) {
            SCOPED_TRACE(std::string(kind.kind) + ": " + c.what);
            // Each pairing of kind and click gets its own fixture, 18 in all, so the notes start
            // empty and no press is left over.
            Fixture f;
            JtControl* command = f.place<JtControl>(kind.creator, kind.args, 10, 10, 40, 60);
            ASSERT_NE(command, nullptr);
            EXPECT_TRUE(command->onLeftDown(c.shiftDown, c.controlDown, kind.pressX, kind.pressY));
            // The press only remembers the modifiers and the held state. Firing here as well would
            // make a click count twice.
            EXPECT_TRUE(f.plugin.notes.empty()) << "nothing fires at the press";
            if (c.loseCapture)
                command->onCaptureLost();
            else
                EXPECT_TRUE(command->onLeftUp(c.shiftUp, c.controlUp, c.upX, c.upY));
            EXPECT_EQ(f.plugin.notes, c.heard) << "no parameter changes either";
            // No press is pending any more, whether it ended by release or by lost capture, so
            // this release has to be refused. In the lost capture case it also proves that the
            // command was dropped and not just delayed.
            EXPECT_FALSE(command->onLeftUp(false, false, kind.pressX, kind.pressY)) << "one click fires once";
            EXPECT_EQ(f.plugin.notes, c.heard);
        }
    }
}

TEST(TextCommand, ShowsPressedColourWhileHeld) {
    Fixture f;
    auto* c = f.place<JtTextCommand>(
        JtTextCommand::create, {"ResetPeaks", "Reset", "font", "frame", "off", "pressed"}, 0, 0, 50, 20);
    ASSERT_NE(c, nullptr);
    f.prepare(*c);
    f.draw(*c);
    EXPECT_EQ(f.at(*c, 1, 1), rgb(kFrame));
    EXPECT_EQ(f.at(*c, 25, 10), rgb(kOff));
    EXPECT_EQ(f.font->texts, std::vector<std::string>{"Reset"});
    // A second draw with nothing changed adds no text, so the count of 1 shows that the control
    // skips the paint.
    f.draw(*c);
    EXPECT_EQ(f.font->texts.size(), 1u) << "nothing changed, nothing painted";
    c->onLeftDown(false, false, 3, 3);
    f.draw(*c);
    EXPECT_EQ(f.at(*c, 25, 10), rgb(kPressed));
    c->onLeftUp(false, false, 3, 3);
    f.draw(*c);
    EXPECT_EQ(f.at(*c, 25, 10), rgb(kOff));
    // A single note for the whole sequence: neither the draws nor the press added one.
    EXPECT_EQ(f.plugin.notes, std::vector<HostNote>{fired(kResetPeaks, false, false)});
}

TEST(ImgCommand, ShowsFrameOneWhileHeld) {
    Fixture f;
    auto* c = f.place<JtImgCommand>(JtImgCommand::create, {"Unity", "pair"}, 5, 5, 20, 10);
    ASSERT_NE(c, nullptr);
    f.prepare(*c);
    f.draw(*c);
    // The greys Fixture::image() gives the two frames: 40 is 0x28 and 80 is 0x50. The control has
    // the size of one frame, so (10, 5) is in the middle of it.
    const uint32_t frame0 = 0x282828, frame1 = 0x505050;
    EXPECT_EQ(f.at(*c, 10, 5), frame0);
    // Shift is held only here and not at the release below, yet the command is expected with shift
    // set.
    c->onLeftDown(true, false, 1, 1);
    f.draw(*c);
    EXPECT_EQ(f.at(*c, 10, 5), frame1);
    c->onLeftUp(false, false, 100, 100);
    f.draw(*c);
    EXPECT_EQ(f.at(*c, 10, 5), frame0);
    EXPECT_EQ(f.plugin.notes, std::vector<HostNote>{fired(kUnity, true, false)});
}

TEST(KnobCommand, TheRoundElementShowsThePressAndTheCaptionsTakeNoClick) {
    Fixture f;
    auto* k = f.place<JtKnobCommand>(JtKnobCommand::create,
                                     {"Unity", "Unity", "font", "frame", "off", "pressed"}, 0, 0, 30, 58);
    ASSERT_NE(k, nullptr);
    f.prepare(*k);
    f.draw(*k);
    EXPECT_EQ(f.at(*k, 15, 29), rgb(kOff));
    EXPECT_EQ(f.at(*k, 25, 29), rgb(kFrame));
    // Row 50 lies in the footer band, rows 44 to 58, outside the round element. As no press was
    // taken, the release after it is refused too.
    EXPECT_FALSE(k->onLeftDown(false, false, 15, 50)) << "the footer caption ignores the press";
    EXPECT_FALSE(k->onLeftUp(false, false, 15, 50));
    EXPECT_TRUE(f.plugin.notes.empty());
    EXPECT_TRUE(k->onLeftDown(false, false, 15, 29));
    f.draw(*k);
    EXPECT_EQ(f.at(*k, 15, 29), rgb(kPressed));
    // The same footer point that refused a press accepts the release, because this press began on
    // the disc.
    EXPECT_TRUE(k->onLeftUp(false, false, 15, 50));
    f.draw(*k);
    EXPECT_EQ(f.at(*k, 15, 29), rgb(kOff));
    EXPECT_EQ(f.plugin.notes, std::vector<HostNote>{fired(kUnity, false, false)});
}

}  // namespace

namespace {

// ------------------------------------------------------------------ fields

bool sameRect(const JtRect& r, int32_t l, int32_t t, int32_t rt, int32_t b) {
    return r.left == l && r.top == t && r.right == rt && r.bottom == b;
}

// In a plain field the panels keep 2 pixels from the border and leave a gap of 2 around the label
// width. For 60 in a width of 120, the name ends at 59 and the value runs from 61 to 118. For 80
// in a width of 50, the value would run from 81 back to 48, so the edges are swapped to 48 and 81.
// In the dial field of height 20 the name starts at 20, ends at 20 + 50 = 70, and the value starts
// at 72.
TEST(Fields, LayTheirPanelsOutFromTheLabelWidth) {
    const struct {
        const char* what;
        ControlCreator creator;
        const char* labelWidth;
        int32_t w, h;
        JtRect name, value;
    } cases[] = {
        {"field", JtField::create, "60", 120, 16, {2, 2, 59, 14}, {61, 2, 118, 14}},
        // Too narrow: the value panel's edges put in order, overlapping the name.
        {"narrow field", JtField::create, "80", 50, 16, {2, 2, 79, 14}, {48, 2, 81, 14}},
        // The label width counts from after the knob's square.
        {"dial field", JtDialField::create, "50", 150, 20, {20, 2, 70, 18}, {72, 2, 148, 18}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        // The dial field is handled as a JtField too, so the same two panel accessors serve all
        // three cases.
        auto* field = f.place<JtField>(c.creator, {"Level", c.labelWidth, "font", "frame", "off", "on"}, 0, 0,
                                       c.w, c.h);
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(sameRect(field->namePanel(), c.name.left, c.name.top, c.name.right, c.name.bottom));
        EXPECT_TRUE(sameRect(field->valuePanel(), c.value.left, c.value.top, c.value.right, c.value.bottom));
    }
}

TEST(DialField, ItsKnobDragsTheValueAndATypedValueTurnsIt) {
    Fixture f;
    auto* dial = f.place<JtDialField>(JtDialField::create, {"Level", "50", "font", "frame", "off", "pressed"},
                                      10, 20, 150, 20);
    ASSERT_NE(dial, nullptr);
    EXPECT_TRUE(sameRect(dial->knobSquare(), 2, 2, 18, 18));
    ASSERT_EQ(dial->childCount(), 3);
    f.prepare(*dial);
    f.draw(*dial);
    // The knob (radius 8 at (10, 10)) is drawn over the frame: body colour2 at its
    // centre, frame colour1 in the corner of its square outside the disc.
    EXPECT_EQ(f.at(*dial, 5, 14), rgb(kOff));
    EXPECT_EQ(f.at(*dial, 2, 2), rgb(kFrame));

    // A drag of 20 pixels up from the knob's centre: +0.2, announced as it goes.
    EXPECT_TRUE(dial->onLeftDown(false, false, 10, 10));
    // The move ends above the control, at row -10, and still counts. Level starts at 0.25 and 20
    // pixels add 0.2, which makes 0.01 per pixel.
    dial->onMouseMove(false, false, 10, -10);
    f.font->texts.clear();
    f.draw(*dial);
    // The list holds the value alone, so the unchanged name was not painted again.
    EXPECT_EQ(f.font->texts, std::vector<std::string>{"0.45"}) << "the value text follows at the next paint";
    EXPECT_EQ(f.at(*dial, 5, 14), rgb(kPressed)) << "pressed body while held";
    EXPECT_TRUE(dial->onLeftUp(false, false, 200, 200));
    EXPECT_NEAR(f.plugin.readNormalised(kLevel), 0.45, 1e-12);
    // Unlike the buttons, the knob wraps its change in a begin and an end. Between them come the
    // old value and the new one, as a pair.
    const std::vector<HostNote> expected = {began(kLevel), automated(kLevel, 0.25), automated(kLevel, 0.45),
                                            ended(kLevel)};
    EXPECT_EQ(f.plugin.notes, expected);

    // The value as text from the box turns the knob.
    auto knobPixels = [&] {
        // Copies the 16 by 16 pixels of the knob's square, so a later draw cannot alter an earlier
        // snapshot.
        std::vector<uint32_t> out;
        for (int32_t y = 2; y < 18; ++y)
            for (int32_t x = 2; x < 18; ++x) out.push_back(f.at(*dial, x, y));
        return out;
    };
    // The release changed the body back from the pressed colour. Without this draw the snapshot
    // would still hold that colour, and the comparison below would succeed even if the pointer had
    // not moved.
    f.draw(*dial);
    const std::vector<uint32_t> before = knobPixels();
    f.plugin.setParameterFromText(kLevel, "0.9");
    f.font->texts.clear();
    f.draw(*dial);
    EXPECT_EQ(f.font->texts, std::vector<std::string>{"0.90"});
    EXPECT_NE(knobPixels(), before) << "the pointer moved";
    // A press on the name does nothing.
    f.plugin.notes.clear();
    // (40, 10) is in the name panel, which spans columns 20 to 70 here.
    EXPECT_FALSE(dial->onLeftDown(false, false, 40, 10));
    EXPECT_TRUE(f.plugin.notes.empty());
}

TEST(Field, ShowsTheNameAndTheValueOnItsFrame) {
    Fixture f;
    auto* field =
        f.place<JtField>(JtField::create, {"Level", "60", "font", "frame", "off", "on"}, 10, 20, 120, 16);
    ASSERT_NE(field, nullptr);
    f.prepare(*field);
    f.draw(*field);
    // The frame shows around and between the panels.
    EXPECT_EQ(f.at(*field, 0, 0), rgb(kFrame));
    // Right edges are exclusive: the name panel ends before column 59 and the value panel starts
    // at 61, so columns 59 and 60 are the gap.
    EXPECT_EQ(f.at(*field, 59, 8), rgb(kFrame));
    EXPECT_EQ(f.at(*field, 60, 8), rgb(kFrame));
    EXPECT_EQ(f.at(*field, 119, 15), rgb(kFrame));
    EXPECT_EQ(f.at(*field, 2, 2), rgb(kOff));
    EXPECT_EQ(f.at(*field, 61, 13), rgb(kOff));
    // The long name, then the value with its unit.
    EXPECT_EQ(f.font->texts, (std::vector<std::string>{"Main level", "0.25"}));
    ASSERT_EQ(f.font->boxes.size(), 2u);
    // The box counts from the panel's own corner: the panel from (2, 2) to (59, 14) is 57 wide and
    // 12 high.
    EXPECT_TRUE(sameRect(f.font->boxes[0], 0, 0, 57, 12)) << "the name is drawn in its panel";
}

TEST(Field, APressOnTheValueOpensTheTextEntryOverItWithoutCapture) {
    Fixture f;
    auto* field =
        f.place<JtField>(JtField::create, {"Tune", "60", "font", "frame", "off", "on"}, 10, 20, 120, 16);
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->onLeftDown(false, false, 30, 8)) << "the name takes no click";
    // Returns false although the click is used: the press opens the text entry and leaves no drag
    // or release for the field to follow.
    EXPECT_FALSE(field->onLeftDown(false, false, 90, 8));
    auto* value = dynamic_cast<JtValue*>(field->child(1));
    ASSERT_NE(value, nullptr);
    // Exactly one opening also shows that the earlier press on the name opened nothing.
    EXPECT_EQ(value->entry().openings(), 1);
    const JtRect& box = value->entry().lastRect();
    // The value panel's edges are shifted by the field's position (10, 20), which gives 71, 22,
    // 128, 34.
    EXPECT_TRUE(sameRect(box, 10 + 61, 20 + 2, 10 + 118, 20 + 14))
        << "over the value panel, in view coordinates";
    EXPECT_FALSE(field->onLeftUp(false, false, 90, 8));
}

}  // namespace

// ------------------------------------------------------------------ page selectors
// They talk to the editor view, which exists only on Windows; without a window it
// keeps its page and redraws nothing, which is all a selector needs of it.
#ifdef _WIN32
namespace {

struct PageFixture : Fixture {
    // A second skin for the view's controls; the fonts and colours still come from the fixture's
    // own skin. It has to be declared before the view, whose initialiser uses it.
    JtSkin* pages = new JtSkin(&plugin);
    JtEditorView view{&plugin, pages};

    JtControl* add(ControlCreator creator, const std::vector<const char*>& words, int32_t page, int32_t x) {
        JtControl* c = create(creator, words);
        // An expectation, because an assertion cannot be used in a function that returns a value.
        // The null return leaves the stop to the caller's ASSERT_TRUE.
        EXPECT_NE(c, nullptr);
        if (!c) return nullptr;
        c->setGeometry(page, x, 0, 40, 20);
        pages->addControl(c);
        // The selector switches pages through this view, so it has to be set before a press is
        // sent.
        c->setView(&view);
        c->reset();
        return c;
    }
};

TEST(PageSelectors, ShowTheirPageAtThePressAndDrawWhichIsShown) {
    const struct {
        const char* kind;
        ControlCreator creator;
        std::vector<const char*> meters, history;
        bool framed;
    } kinds[] = {
        {"text",
         JtTextPageSel::create,
         {"1", "Meters", "font", "frame", "off", "on", "pressed"},
         {"2", "History", "font", "frame", "off", "on", "pressed"},
         true},
        {"default",
         JtDefPageSel::create,
         {"Meters", "1", "font", "off", "on", "pressed"},
         {"History", "2", "font", "off", "on", "pressed"},
         false},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.kind);
        PageFixture f;
        JtControl* meters = f.add(kind.creator, kind.meters, 0, 0);
        JtControl* history = f.add(kind.creator, kind.history, 0, 50);
        ASSERT_TRUE(meters && history);
        // Set before the first draw, so that Meters starts lit and History unlit.
        f.view.setPage(1);
        for (JtControl* c : {meters, history}) f.prepare(*c), f.draw(*c);
        // The framed kind has its panel inside a border of 2 pixels; the other kind has no border,
        // so its panel already begins at (0, 0).
        const int32_t in = kind.framed ? 2 : 0;
        EXPECT_EQ(f.at(*meters, in, in), rgb(kOn));
        EXPECT_EQ(f.at(*history, in, in), rgb(kOff));
        if (kind.framed) {
            EXPECT_EQ(f.at(*history, 0, 0), rgb(kFrame));
        }

        EXPECT_TRUE(history->onLeftDown(false, false, 5, 5));
        EXPECT_EQ(f.view.getPage(), 2) << "shown at the press";
        // Both are drawn because the page change has to unlight Meters too, which received no
        // click.
        for (JtControl* c : {meters, history}) f.draw(*c);
        // While held, the pressed colour takes precedence over the lit one, although page 2 is
        // already shown.
        EXPECT_EQ(f.at(*history, in, in), rgb(kPressed));
        EXPECT_EQ(f.at(*meters, in, in), rgb(kOff));
        // The release only ends the pressed look. The page was switched at the press, so letting
        // go outside does not take it back.
        EXPECT_TRUE(history->onLeftUp(false, false, -40, 90));
        for (JtControl* c : {meters, history}) f.draw(*c);
        EXPECT_EQ(f.at(*history, in, in), rgb(kOn));
        EXPECT_EQ(f.view.getPage(), 2);

        // The page already shown: a click changes nothing but the press look.
        history->onLeftDown(false, false, 5, 5);
        history->onLeftUp(false, false, 5, 5);
        EXPECT_EQ(f.view.getPage(), 2);
        EXPECT_TRUE(f.plugin.notes.empty()) << "the page is no parameter";
    }
}

TEST(PageSelectors, PageZeroAndPagesBeyondTheSkinAreShownAsTheViewShowsThem) {
    PageFixture f;
    // With three pages, 7 is out of range. The selector passes its number on unchanged, and the
    // view reports 7.
    f.pages->setPageCount(3);
    JtControl* all =
        f.add(JtTextPageSel::create, {"0", "All", "font", "frame", "off", "on", "pressed"}, 0, 0);
    JtControl* beyond =
        f.add(JtTextPageSel::create, {"7", "?", "font", "frame", "off", "on", "pressed"}, 0, 50);
    ASSERT_TRUE(all && beyond);
    all->onLeftDown(false, false, 1, 1);
    EXPECT_EQ(f.view.getPage(), 0);
    all->onLeftUp(false, false, 1, 1);
    beyond->onLeftDown(false, false, 1, 1);
    EXPECT_EQ(f.view.getPage(), 7);
    // The selector is still held at this point, as no release was sent, so the draw has to show
    // the pressed colour even for a page the skin does not have.
    f.prepare(*beyond);
    f.draw(*beyond);
    EXPECT_EQ(f.at(*beyond, 2, 2), rgb(kPressed));
}

}  // namespace
#endif
