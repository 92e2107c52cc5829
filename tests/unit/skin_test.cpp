/*
 * Drives the skin loading chain from raw bytes to drawn pixels: streams feed the line reader, its
 * tokens feed the parser, and the parser fills a skin with resources and with controls made by a
 * factory. Most tests are tables of cases, each with a short text and the result expected from it,
 * and the failing case is named in the message. The parser tests mainly use probe controls, which
 * keep their arguments and write their calls to one shared log that the fixture clears before each
 * test. The embedded resources and the module folder are process-wide state, so a test that
 * changes them has to put them back before the next one runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/JtArray.h"
#include "controls/display/JtControl.h"
#include "gui/JtPrimitives.h"
#include "gui/JtSurface.h"
#include "gui/JtTextGdi.h"
#include "image/JtSharedImages.h"
#include "image/PngDecoder.h"
#include "platform/Platform.h"
#include "skin/JtControlFactory.h"
#include "skin/JtFont.h"
#include "skin/JtLineReader.h"
#include "skin/JtResource.h"
#include "skin/JtSkin.h"
#include "skin/JtSkinFont.h"
#include "skin/JtSkinParser.h"
#include "skin/JtStream.h"
#include "tuner/TunerPlugin.h"
#include "unit/skin_test_plugin.h"

#ifndef _WIN32
#include "OrvaneResources.h"
#endif

#include "controls/JtControlLibraries.h"
#include "controls/display/JtCentDisplay.h"
#include "controls/display/JtDisplayControls.h"
#include "controls/display/JtImgMeter.h"
#include "controls/display/JtValue.h"

namespace {

// ---------------------------------------------------------------------------
// Streams and helpers

// Delivers its text at most `chunk` bytes per read, so lines cross refills.
class ChunkedStream : public JtStream {
public:
    // The chunk must be at least 1. With 0 each read would return 0, the same answer as at the end
    // of the text, and a reader would see no data at all.
    ChunkedStream(std::string text, size_t chunk) : text_(std::move(text)), chunk_(chunk) {}
    bool isOpen() const override { return true; }
    size_t read(void* buffer, size_t maxBytes) override {
        // The smallest of the caller's room, the chunk and what is left decides the size. The
        // position never passes the end of the text, so the unsigned subtraction cannot wrap; at
        // the end it gives 0, and so does the read. Ten bytes of text with a chunk of 1 take ten
        // reads, and the eleventh returns 0.
        size_t n = std::min({maxBytes, chunk_, text_.size() - position_});
        std::memcpy(buffer, text_.data() + position_, n);
        position_ += n;
        return n;
    }

private:
    std::string text_;
    size_t chunk_;
    size_t position_ = 0;
};

// Reports itself closed and counts the reads made all the same, so a test can prove that a caller
// asked isOpen() first and then left the stream alone.
class ClosedStream : public JtStream {
public:
    bool isOpen() const override { return false; }
    size_t read(void*, size_t) override {
        ++reads;
        return 0;
    }
    int reads = 0;
};

// Goes through the reader in the order it needs, start() first and then readLine() until it
// returns false. Each line is copied into a string, so the result does not depend on what the
// reader does with its own storage at the next line. A failed start gives an empty list, not an
// error.
std::vector<std::string> readAllLines(JtStream& stream) {
    JtLineReader reader(&stream);
    std::vector<std::string> lines;
    if (!reader.start()) return lines;
    while (reader.readLine()) lines.emplace_back(reader.line());
    return lines;
}

// Splits the first line of the text only. When there is no line to read, as with an empty string,
// it returns before the flag is written, so fitted keeps its old value; callers that look at the
// flag pass text that is not empty.
std::vector<std::string> tokensOf(const std::string& line, bool* fitted = nullptr) {
    JtMemoryStream stream(line.data(), line.size());
    JtLineReader reader(&stream);
    std::vector<std::string> tokens;
    if (!reader.start() || !reader.readLine()) return tokens;
    const bool ok = reader.tokenize();
    if (fitted) *fitted = ok;
    for (int32_t i = 0; i < reader.tokenCount(); ++i) tokens.emplace_back(reader.token(i));
    return tokens;
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// ---------------------------------------------------------------------------
// Test controls

// Every setView and reset of every probe, in call order.
std::vector<std::string>& eventLog() {
    // Built at the first call and kept until the program ends, which is why SkinTest::SetUp()
    // empties it. Without that, a test comparing the whole log would also see the calls made by
    // earlier tests.
    static std::vector<std::string> log;
    return log;
}

// Records what the parser and the skin do to a control instead of drawing. The arguments are
// copied into strings, because the array holds only pointers to text that the control does not
// own.
class ProbeControl : public JtControl {
public:
    ProbeControl(JtPlugin* plugin, const JtArray<const char*>& words) : JtControl(plugin) {
        for (const char* a : words) args.emplace_back(a);
    }
    // The base call comes first, so that view() already gives the new view by the time the event
    // is logged. The base class must be called here, since the attach test reads view()
    // afterwards.
    void setView(JtEditorView* v) override {
        JtControl::setView(v);
        eventLog().push_back("view " + label());
    }
    void reset() override { eventLog().push_back("reset " + label()); }
    void draw(JtSurface&) override {}
    // The first argument serves as the control's name in the log and in controlLabels(). A probe
    // made without arguments has an empty label.
    std::string label() const { return args.empty() ? std::string() : args[0]; }

    std::vector<std::string> args;
};

// Accepts any arguments, even none, and does not look at the skin, so tests can pass a null skin.
// The caller owns the control that comes back.
JtControl* createProbe(JtPlugin* plugin, JtSkin*, const JtArray<const char*>& args) {
    return new ProbeControl(plugin, args);
}

// Follows the creator rules the way a value field does: exactly two arguments, a
// parameter and a font resource.
JtControl* createValueProbe(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    // The count is checked first because the following tests read args[0] and args[1], and the
    // plugin is checked before it is asked for the parameter. A null result is how a creator
    // refuses a line, and the parser stops there.
    if (args.count() != 2 || !plugin || plugin->findParameterIndex(args[0]) < 0) return nullptr;
    if (!JtControl::findResourceOfType(skin, args[1], JtFontResource::kTypeName)) return nullptr;
    return new ProbeControl(plugin, args);
}

// The factory of the fixture: probes for two general keywords and one of the tuner's.
constexpr JtCreatorEntry kProbeEntries[] = {{"JtImgMeter", createProbe}, {"JtValue", createValueProbe}};
const JtCreatorTable kProbeTable{kProbeEntries};
constexpr const JtCreatorTable* kProbeLibraries[] = {&kProbeTable};
// This keyword is not one of the general ones, so an entry for it in a library would not be used.
// It has to reach the factory through the effect's own table, the third constructor argument.
constexpr JtCreatorEntry kProbeTunerEntries[] = {{"JtImgCentDisplay", createProbe}};
const JtCreatorTable kProbeTunerTable{kProbeTunerEntries};

// A display that shows a long feature as a fill colour, following draw on change.
class LevelControl : public JtControl {
public:
    // The value is borrowed, not copied: draw() reads it afresh through the pointer, so whatever
    // it points to must outlive the control. The tests pass the note member of the fixture's
    // plugin.
    LevelControl(JtPlugin* plugin, const int32_t* value) : JtControl(plugin), value_(value) {}
    void reset() override { markDirty(); }
    void prepare(JtSurface& surface) override { takeSnapshot(surface); }
    void draw(JtSurface& surface) override {
        const int32_t state = *value_;
        // A true second argument asks for a paint because the value has changed. A dirty control
        // is painted as well, which is how reset() forces a repaint of the same value. When
        // neither holds, the method leaves before anything is counted or drawn.
        if (!beginPaint(surface, state != last_)) return;
        ++paints;
        JtColour c;
        // Only the low byte reaches the colour, so a value of 50 becomes red 0x32 and a pixel of
        // 0x00320000.
        c.red = static_cast<uint8_t>(state);
        fillRect(surface, 0, 0, 2, 2, c);  // only part of the control: the rest shows the snapshot
        // Remembered only after a real paint. Storing it before the early return above would make
        // no difference to an unchanged value, but the pair of last_ and endPaint() is what makes
        // the next draw of the same value do nothing.
        last_ = state;
        endPaint();
    }
    int paints = 0;

private:
    const int32_t* value_;
    // Starts at a value the tests do not use, so the first draw counts as a change even if the
    // control were not dirty.
    int32_t last_ = std::numeric_limits<int32_t>::min();
};

// ---------------------------------------------------------------------------
// Fixture

class SkinTest : public ::testing::Test {
protected:
    // Runs once for each suite built on this fixture, including the derived font folder suite. The
    // registry is emptied first so that each suite starts from the same set of resources, whatever
    // ran before it.
    static void SetUpTestSuite() {
#ifndef _WIN32
        jt::platform::clearRegisteredResources();
        registerOrvaneResources();
#endif
    }

    void SetUp() override { eventLog().clear(); }

    // Runs a text through the real parser with the fixture's factory and takes ownership of the
    // result, which is null when the text gives no skin. The stream exists only during the call,
    // so the skin has to hold everything it needs by the time it is returned.
    std::unique_ptr<JtSkin> parse(const std::string& text) {
        JtMemoryStream stream(text.data(), text.size());
        return std::unique_ptr<JtSkin>(parseSkin(&stream, factory));
    }

    SkinTestPlugin plugin;
    // Declared after the plugin because it is built with the plugin's address: members are
    // constructed in the order of declaration and destroyed in reverse, so the plugin is there for
    // the factory's whole life.
    JtControlFactory factory{&plugin, kProbeLibraries, kProbeTunerTable};
};

std::vector<std::string> resourceNames(const JtSkin& skin) {
    std::vector<std::string> names;
    for (const JtResource* r : skin.resources()) names.emplace_back(r->name());
    return names;
}

// Entry 0 belongs to page 1, and the values are 0-based frame numbers, as the parser stores them.
// A skin with no pages or a negative page count gives an empty list.
std::vector<int32_t> pageFrames(const JtSkin& skin) {
    std::vector<int32_t> frames;
    for (int32_t f : skin.pageFrames()) frames.push_back(f);
    return frames;
}

// The cast is not checked, so this may only be used on skins whose controls all came from the
// probe creators. A skin built with the framework's creators holds other classes.
std::vector<std::string> controlLabels(const JtSkin& skin) {
    std::vector<std::string> labels;
    for (JtControl* c : skin.controls()) labels.push_back(static_cast<ProbeControl*>(c)->label());
    return labels;
}

// ---------------------------------------------------------------------------
// Line reader

TEST(SkinStream, MemoryAndFile) {
    const char text[] = "CharHeight 3";
    JtMemoryStream memory(text, 12);
    char buffer[8];
    // The 12 bytes come out as 8 and then 4, and a further read gives 0. The buffer gets no
    // terminating zero, which is why the strings below are built with an explicit length.
    EXPECT_EQ(memory.read(buffer, 8), 8u);
    EXPECT_EQ(std::string(buffer, 8), "CharHeig");
    EXPECT_EQ(memory.read(buffer, 8), 4u);
    EXPECT_EQ(std::string(buffer, 4), "ht 3");
    EXPECT_EQ(memory.read(buffer, 8), 0u);
    // A null pointer makes the stream closed even though a length of 12 is given, and a read
    // returns 0 instead of copying. Compare the empty text in NoLinesWithoutData, where a valid
    // pointer with length 0 is open.
    JtMemoryStream unloaded(nullptr, 12);
    EXPECT_FALSE(unloaded.isOpen());
    EXPECT_EQ(unloaded.read(buffer, 8), 0u);

    JtFileStream missing(ORVANE_FIXTURES_DIR "/skin/missing.txt");
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ(missing.read(buffer, 8), 0u);
    JtFileStream file(ORVANE_FIXTURES_DIR "/skin/font.txt");
    ASSERT_TRUE(file.isOpen());
    // readLine() hands comments over untouched, both the whole-line one and the one behind the
    // width. They are dropped later by tokenize(), as the Tokens test shows.
    EXPECT_EQ(readAllLines(file),
              (std::vector<std::string>{"# Test font: height 3, every glyph 1 pixel wide but A (2).",
                                        "CharHeight 3", "charwidth 65 2   # before the default: keeps 2",
                                        "CHARDEFAULTWIDTH 1"}));
}

TEST(SkinLineReader, LineEndsAndLongLines) {
    const std::string l300 = repeat("abcdefghij", 30);
    // A line holds at most 255 characters. The 300-character case therefore comes back as 255 and
    // 45, while a text of exactly 255 followed by a line end must not produce an extra empty line.
    const std::string l255 = l300.substr(0, 255);
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
        {"LF only", "one\ntwo\n", {"one", "two"}},
        {"CR only", "one\rtwo\r", {"one", "two"}},
        {"no final line end", "one\r\ntwo", {"one", "two"}},
        {"blank lines are one separator", "one\r\n\r\n\n\r\rtwo", {"one", "two"}},
        {"leading separators", "\r\n\r\none", {"", "one"}},
        {"300 characters: 255 then 45", l300 + "\r\nnext", {l255, l300.substr(255), "next"}},
        {"exactly 255 characters", l255 + "\r\nnext", {l255, "next"}},
        {"blank-only line is kept", "  \t\nx", {"  \t", "x"}},
    };
    // A run of CR and LF behind a line counts as one separator, so blank lines vanish. A run at
    // the very start still ends an empty first line, so "\r\n\r\none" gives an empty line and then
    // "one". A line made of blanks is not empty and is kept.
    for (const Case& c : cases) {
        JtMemoryStream whole(c.text.data(), c.text.size());
        EXPECT_EQ(readAllLines(whole), c.lines) << c.what;
        // Byte by byte and across the 2048-byte buffer: the same lines.
        ChunkedStream bytes(c.text, 1);
        EXPECT_EQ(readAllLines(bytes), c.lines) << c.what << " (one byte per read)";
    }
}

TEST(SkinLineReader, LinesAcrossTheReadBuffer) {
    // 20 lines of 100 bytes fill 2000 bytes of the first 2048-byte read; then a CR LF
    // pair split by the refill (CR is byte 2047), or a line running across it.
    std::vector<std::string> head(20, std::string(99, 'h'));
    std::string prefix;
    // With 2000 bytes used, 47 more characters fill bytes 2000 to 2046. In the last case the four
    // LFs then lie at 2047 to 2050, one before the refill and three after it, and must still count
    // as a single separator. The 100-character line is read as 48 bytes and then 52.
    for (const std::string& l : head) prefix += l + "\n";
    struct Case {
        const char* what;
        std::string rest;
        std::vector<std::string> lines;
    } cases[] = {
        {"CR LF split by the refill", std::string(47, 's') + "\r\ntail", {std::string(47, 's'), "tail"}},
        {"line across the refill", std::string(100, 'x') + "\r\ntail", {std::string(100, 'x'), "tail"}},
        {"LF run across the refill", std::string(47, 's') + "\n\n\n\ntail", {std::string(47, 's'), "tail"}},
    };
    for (const Case& c : cases) {
        const std::string text = prefix + c.rest;
        std::vector<std::string> want = head;
        want.insert(want.end(), c.lines.begin(), c.lines.end());
        JtMemoryStream stream(text.data(), text.size());
        EXPECT_EQ(readAllLines(stream), want) << c.what;
    }
}

TEST(SkinLineReader, NoLinesWithoutData) {
    ClosedStream closed;
    JtLineReader onClosed(&closed);
    EXPECT_FALSE(onClosed.start());
    // Asking for a line after a failed start is allowed and answers false, so a caller that
    // ignores start() merely gets no lines.
    EXPECT_FALSE(onClosed.readLine());
    EXPECT_EQ(closed.reads, 0);  // a stream that is not open is never read

    JtLineReader onNull(nullptr);
    EXPECT_FALSE(onNull.start());
    EXPECT_FALSE(onNull.readLine());

    JtMemoryStream unloaded;
    EXPECT_FALSE(unloaded.isOpen());
    JtLineReader onUnloaded(&unloaded);
    EXPECT_FALSE(onUnloaded.start());

    // The pointer must not be null here, since that would make the stream closed. This is the
    // other way to have no data: the stream is open, holds no byte, and start() fails for that
    // reason.
    const char empty[1] = {0};
    JtMemoryStream emptyText(empty, 0);
    EXPECT_TRUE(emptyText.isOpen());
    JtLineReader onEmpty(&emptyText);
    EXPECT_FALSE(onEmpty.start());
}

// Blanks and tabs separate tokens. A quote opens a quoted token only at the start of a token, so a
// quote in the middle stays as text, and the closing quote ends the token even without a blank
// behind it. '#' cuts the line even inside quotes: x "a#b" font leaves only x and a, and the word
// behind the quotes is lost too.
TEST(SkinLineReader, Tokens) {
    struct Case {
        const char* line;
        std::vector<std::string> tokens;
    } cases[] = {
        {"Set  Width\t\t300 ", {"Set", "Width", "300"}},
        {"\t  lead", {"lead"}},
        {"a \"two words\" b", {"a", "two words", "b"}},
        {"a \"\" b", {"a", "", "b"}},
        {"\"quoted\"text", {"quoted", "text"}},
        {"\"unterminated to the end", {"unterminated to the end"}},
        {"mid\"quote\" x", {"mid\"quote\"", "x"}},
        {"x # comment", {"x"}},
        {"x \"a#b\" font", {"x", "a"}},
        {"# only a comment", {}},
        {"", {}},
        {" \t ", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(tokensOf(c.line), c.tokens) << c.line;
}

TEST(SkinLineReader, TokenSlotsNeverOverflow) {
    std::string line32, line40;
    for (int i = 0; i < 32; ++i) line32 += "t" + std::to_string(i) + " ";
    for (int i = 0; i < 40; ++i) line40 += "t" + std::to_string(i) + " ";
    // The flag starts as false, so the first check proves that tokenize() set it to true. The
    // second call then has to turn it back to false, because 40 tokens do not fit into 32 slots;
    // the first 32 are kept and t32 to t39 are dropped.
    bool fitted = false;
    EXPECT_EQ(tokensOf(line32, &fitted).size(), 32u);
    EXPECT_TRUE(fitted);
    const std::vector<std::string> kept = tokensOf(line40, &fitted);
    EXPECT_FALSE(fitted);
    ASSERT_EQ(kept.size(), 32u);
    EXPECT_EQ(kept.back(), "t31");
    // One-character tokens: as many as a full line can hold.
    std::string dense;
    // This is 256 characters, one more than a line holds. The reader returns the first 255, which
    // contain all 128 letters and 127 blanks, so four times as many tokens arrive as there are
    // slots.
    for (int i = 0; i < 128; ++i) dense += "x ";
    EXPECT_EQ(tokensOf(dense, &fitted).size(), 32u);
    EXPECT_FALSE(fitted);
}

// Reads an optional sign and then digits up to the first other character, so "1.0" gives 1 and
// "12abc" gives 12. Text that does not begin that way, a leading blank included, gives 0 and not
// an error. Numbers beyond 32 bits stop at the nearest limit instead of wrapping.
TEST(SkinLineReader, Integers) {
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {
        {"300", 300},
        {"1.0", 1},
        {"abc", 0},
        {"", 0},
        {"-12", -12},
        {"+7", 7},
        {"-", 0},
        {"12abc", 12},
        {"2147483647", INT32_MAX},
        {"99999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-99999999999", INT32_MIN},
        {" 5", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(readSkinInteger(c.text), c.value) << c.text;
    EXPECT_EQ(readSkinInteger(nullptr), 0);
}

// ---------------------------------------------------------------------------
// Parser

TEST_F(SkinTest, NoSkinConditions) {
    struct Case {
        const char* what;
        std::string text;
        bool skin;
    } cases[] = {
        {"empty text", "", false},
        {"only separators: empty lines", "\r\n\n\r", true},
        {"first line unrecognised", "Bogus 1\r\nSet Width 10\r\n", false},
        {"first line refused by the factory", "AddResource x Unknown 1\r\nSet Width 10\r\n", false},
        {"resources, then a refused line", "AddResource c RGBColour 1 2 3\r\nBogus\r\n", false},
        {"comments and blank lines", "# a\r\n\r\n   # b\r\n", true},
        {"refused after a width", "Set Width 1\r\nBogus\r\n", true},
        {"refused after a height", "Set Height 1\r\nBogus\r\n", true},
        {"refused after a page count", "Set PageCount 1\r\nBogus\r\n", true},
        {"refused after a background",
         "AddResource bg PngResource PNG_FILE VORL_BG 267 206 1\r\nSet BackgroundImage bg\r\nBogus\r\n",
         true},
        {"negative size and pages, all accepted", "Set Width -1\r\nSet PageCount -3\r\n", true},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.text) != nullptr, c.skin) << c.what;

    JtSkin* none = parseSkin(nullptr, factory);
    EXPECT_EQ(none, nullptr);
    ClosedStream closed;
    EXPECT_EQ(parseSkin(&closed, factory), nullptr);

    // Pins the values of a skin that nothing was set on. The start page is 1 although there are no
    // pages, while an explicit "Set StartPage 1" without pages is refused, as the directive table
    // shows.
    std::unique_ptr<JtSkin> empty = parse("# nothing\r\n");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->width(), 0);
    EXPECT_EQ(empty->height(), 0);
    EXPECT_EQ(empty->pageCount(), 0);
    EXPECT_EQ(empty->startPage(), 1);
    EXPECT_EQ(empty->background(), nullptr);
    EXPECT_EQ(empty->resources().count(), 0);
    EXPECT_EQ(empty->controls().count(), 0);
    EXPECT_EQ(empty->plugin(), &plugin);

    std::unique_ptr<JtSkin> onlyResources =
        parse("AddResource a RGBColour 1 2 3\nAddResource b RGBColour 4 5 6\n");
    ASSERT_TRUE(onlyResources);
    EXPECT_EQ(onlyResources->width(), 0);
    EXPECT_EQ(onlyResources->height(), 0);
    EXPECT_EQ(resourceNames(*onlyResources), (std::vector<std::string>{"a", "b"}));
}

// A knob line its real creator accepts, so that the fixture's factory, which has no
// creator for JtKnob, refuses it for that reason alone.
const char kCompleteKnobLines[] =
    "AddResource c RGBColour 1 2 3\r\nAddResource f DefFont 10 c\r\n"
    "AddControl 1 0 0 40 60 JtKnob Tune f c c c\r\n";

// Every case starts with "Set Width 7" so that a refused line still leaves a skin,
// and ends with "Set Height 9", which takes effect only when nothing before it was
// refused.
TEST_F(SkinTest, DirectivesAndTheirAcceptance) {
    struct Case {
        // Where a frame is stored, the value is the number in the line minus one, so "Set
        // PageFrame 2 3" puts 2 into the second entry. The lowest 32-bit number is kept as it is,
        // since subtracting one would overflow. A negative page count is accepted but gives no
        // frame entries, and a new page count sets all frames back to 0.
        const char* what;
        std::string lines;
        // True when the closing "Set Height 9" took effect, which means that no line of the case
        // was refused. The fields below then describe what had been accepted up to that point.
        bool reachesEnd;
        int32_t pageCount;
        std::vector<int32_t> frames;
        int32_t startPage;
    } cases[] = {
        {"lower-case set", "set width 300\r\nSET PAGECOUNT 1\r\n", true, 1, {0}, 1},
        {"page count makes zero frames", "Set PageCount 3\r\n", true, 3, {0, 0, 0}, 1},
        {"page frame is stored 0-based", "Set PageCount 2\r\nSet PageFrame 2 3\r\n", true, 2, {0, 2}, 1},
        {"page count resets frames",
         "Set PageCount 2\r\nSet PageFrame 1 3\r\nSet PageCount 2\r\n",
         true,
         2,
         {0, 0},
         1},
        {"page frame before page count", "Set PageFrame 1 5\r\n", false, 0, {}, 1},
        {"page frame 0", "Set PageCount 2\r\nSet PageFrame 0 1\r\n", false, 2, {0, 0}, 1},
        {"page frame above count", "Set PageCount 2\r\nSet PageFrame 3 1\r\n", false, 2, {0, 0}, 1},
        {"page frame number 0 gives -1", "Set PageCount 1\r\nSet PageFrame 1 0\r\n", true, 1, {-1}, 1},
        {"lowest page frame number keeps its value",
         "Set PageCount 1\r\nSet PageFrame 1 -2147483648\r\n",
         true,
         1,
         {INT32_MIN},
         1},
        {"start page in range", "Set PageCount 3\r\nSet StartPage 3\r\n", true, 3, {0, 0, 0}, 3},
        {"start page 0", "Set PageCount 3\r\nSet StartPage 0\r\n", false, 3, {0, 0, 0}, 1},
        {"start page above count", "Set PageCount 3\r\nSet StartPage 4\r\n", false, 3, {0, 0, 0}, 1},
        {"start page before count", "Set StartPage 1\r\n", false, 0, {}, 1},
        {"negative page count", "Set PageCount -2\r\n", true, -2, {}, 1},
        {"set alone", "Set\r\n", false, 0, {}, 1},
        {"unknown set name", "Set Colour 3\r\n", false, 0, {}, 1},
        {"set width with 2 tokens", "Set Width\r\n", false, 0, {}, 1},
        {"set width with 4 tokens", "Set Width 1 2\r\n", false, 0, {}, 1},
        {"set page count with 4 tokens", "Set PageCount 1 2\r\n", false, 0, {}, 1},
        {"set page frame with 3 tokens", "Set PageCount 1\r\nSet PageFrame 1\r\n", false, 1, {0}, 1},
        {"set page frame with 5 tokens", "Set PageCount 1\r\nSet PageFrame 1 1 1\r\n", false, 1, {0}, 1},
        {"set start page with 4 tokens", "Set PageCount 1\r\nSet StartPage 1 1\r\n", false, 1, {0}, 1},
        {"background without resource", "Set BackgroundImage bg\r\n", false, 0, {}, 1},
        {"background naming a colour",
         "AddResource c RGBColour 1 2 3\r\nSet BackgroundImage c\r\n",
         false,
         0,
         {},
         1},
        {"background with 4 tokens",
         "AddResource bg PngResource PNG_FILE VORL_BG 267 206 1\r\nSet BackgroundImage bg bg\r\n",
         false,
         0,
         {},
         1},
        {"unknown directive", "Colour 1\r\n", false, 0, {}, 1},
        {"add resource with 2 tokens", "AddResource c\r\n", false, 0, {}, 1},
        {"add control with 6 tokens", "AddControl 1 0 0 10 10\r\n", false, 0, {}, 1},
        {"unknown control keyword", "AddControl 1 0 0 10 10 JtNothing\r\n", false, 0, {}, 1},
        {"keyword without creator", kCompleteKnobLines, false, 0, {}, 1},
        {"33 tokens", "AddControl 1 0 0 10 10 JtImgMeter" + repeat(" a", 26) + "\r\n", false, 0, {}, 1},
        {"32 tokens", "AddControl 1 0 0 10 10 JtImgMeter" + repeat(" a", 25) + "\r\n", true, 0, {}, 1},
        {"too many pages", "Set PageCount 1025\r\n", false, 0, {}, 1},
    };
    for (const Case& c : cases) {
        // The control line with a keyword has seven tokens before its arguments: 26 more make 33,
        // one over the reader's 32 slots, and the line is refused, while 25 more fit exactly.
        std::unique_ptr<JtSkin> skin = parse("Set Width 7\r\n" + c.lines + "Set Height 9\r\n");
        ASSERT_TRUE(skin) << c.what;
        EXPECT_EQ(skin->height() == 9, c.reachesEnd) << c.what;
        EXPECT_EQ(skin->pageCount(), c.pageCount) << c.what;
        EXPECT_EQ(pageFrames(*skin), c.frames) << c.what;
        // Pages count from 1, and a page outside the table answers 0 instead of reading past the
        // array. The two extreme values check that the range test itself does not overflow, and
        // the size of the table is used rather than the page count, which may be negative.
        for (int32_t page : {INT32_MIN, -1, 0, 1, 2, 3, 4, INT32_MAX}) {
            const bool inTable = page >= 1 && page <= static_cast<int32_t>(c.frames.size());
            EXPECT_EQ(skin->pageFrame(page), inTable ? c.frames[static_cast<size_t>(page - 1)] : 0) << c.what;
        }
        EXPECT_EQ(skin->startPage(), c.startPage) << c.what;
    }
}

TEST_F(SkinTest, TheKnobLineWithoutACreatorLoadsWhereItHasOne) {
    // The "keyword without creator" case in the table above depends on this. If a creator for
    // JtKnob were added to the probe tables, those lines would be accepted and the case would no
    // longer test a refusal.
    EXPECT_EQ(factory.creatorFor("JtKnob"), nullptr);
    JtControlFactory framework(&plugin, kFrameworkControls);
    const std::string text = std::string("Set Width 7\r\n") + kCompleteKnobLines + "Set Height 9\r\n";
    JtMemoryStream stream(text.data(), text.size());
    std::unique_ptr<JtSkin> skin(parseSkin(&stream, framework));
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->height(), 9);
    EXPECT_EQ(skin->controls().count(), 1);
}

// Numbers in a skin go through the same lenient reading as readSkinInteger(): "1.0x" gives 1, and
// "abc" gives 0 without the line being refused.
TEST_F(SkinTest, NumbersAndWidth) {
    std::unique_ptr<JtSkin> skin = parse("Set Width 1.0x\r\nSet Height abc\r\n");
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->width(), 1);
    EXPECT_EQ(skin->height(), 0);
    skin = parse("set width 300\r\n");
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->width(), 300);
}

TEST_F(SkinTest, ResourceNamesAndLookups) {
    const std::string name30 = "abcdefghijklmnopqrstuvwxyz0123";
    std::unique_ptr<JtSkin> skin = parse("AddResource " + name30 +
                                         " RGBColour 1 1 1\r\n"
                                         "AddResource twin RGBColour 10 0 0\r\n"
                                         "AddResource TWIN RGBColour 20 0 0\r\n"
                                         "Set Width 1\r\n");
    ASSERT_TRUE(skin);
    // Names are cut to 24 characters when stored, but the name given to a lookup is not, so the
    // full 30 characters find nothing. Both twins stay in the list although their names differ
    // only in case.
    EXPECT_EQ(resourceNames(*skin), (std::vector<std::string>{name30.substr(0, 24), "twin", "TWIN"}));
    EXPECT_NE(skin->findResource(name30.substr(0, 24).c_str()), nullptr);
    EXPECT_EQ(skin->findResource(name30.c_str()), nullptr);
    // The lookup ignores case and the later declaration wins, so red is 20 and not 10. The type is
    // checked before the cast below, because a resource is reached through its base class.
    const JtResource* twin = skin->findResource("Twin");
    ASSERT_TRUE(isResourceOfType(twin, "jtcolourresource"));
    EXPECT_EQ(static_cast<const JtColourResource*>(twin)->colour().red, 20);
    EXPECT_EQ(skin->findResource("missing"), nullptr);
    EXPECT_EQ(skin->findResource(nullptr), nullptr);
}

TEST_F(SkinTest, ControlLines) {
    // The first two control lines show that keywords, parameter names and resource names ignore
    // case, and that page 0 and a negative position are accepted. In the third, '#' ends the line
    // inside the quotes, so the value creator sees one argument instead of two and refuses it.
    // Reading stops there, and the control named "after" is not made.
    std::unique_ptr<JtSkin> skin = parse(
        "AddResource col RGBColour 1 2 3\r\n"
        "AddResource font DefFont 14 col\r\n"
        "Set Width 10\r\n"
        "AddControl 2 -3 4 50 60 jtimgmeter \"first arg\" 1.0\r\n"
        "AddControl 0 1 2 3 4 JTVALUE \"tune\" FONT\r\n"
        "AddControl 1 0 0 10 10 JtValue \"Tune#x\" font\r\n"
        "AddControl 1 0 0 10 10 JtImgMeter after\r\n");
    ASSERT_TRUE(skin);
    ASSERT_EQ(skin->controls().count(), 2);
    EXPECT_EQ(controlLabels(*skin), (std::vector<std::string>{"first arg", "tune"}));
    const JtControl& first = *skin->controls()[0];
    EXPECT_EQ(first.page(), 2);
    EXPECT_EQ(first.x(), -3);
    EXPECT_EQ(first.y(), 4);
    EXPECT_EQ(first.width(), 50);
    EXPECT_EQ(first.height(), 60);
    EXPECT_EQ(first.plugin(), &plugin);
    EXPECT_EQ(static_cast<const ProbeControl&>(first).args, (std::vector<std::string>{"first arg", "1.0"}));

    // A resource declared after the control that names it is not seen.
    skin = parse(
        "Set Width 10\r\n"
        "AddControl 1 0 0 10 10 JtValue Tune font\r\n"
        "AddResource col RGBColour 1 2 3\r\n"
        "AddResource font DefFont 14 col\r\n");
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->controls().count(), 0);
    // A count of 0 proves that the refused control ended the parse: the two resource lines behind
    // it are valid but were not reached.
    EXPECT_EQ(skin->resources().count(), 0);
}

// Forty resources must end in a capacity of exactly 64, so a change to the way the array grows
// shows up here. Reading the last name checks that the entries are still right after the growth.
TEST_F(SkinTest, ResourceArrayGrowsInSteps) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "AddResource c" + std::to_string(i) + " RGBColour 1 2 3\r\n";
    std::unique_ptr<JtSkin> skin = parse(text);
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->resources().count(), 40);
    EXPECT_EQ(skin->resources().capacity(), 64);
    EXPECT_STREQ(skin->resources()[39]->name(), "c39");
}

TEST_F(SkinTest, LineEndingsParseTheSame) {
    const char* lines[] = {"# header",       "Set Width 267",   "",
                           "Set Height 206", "Set PageCount 2", "Set PageFrame 2 3"};
    // The empty string in the list puts two line ends in a row, and the last variant puts three
    // after each line. The text starts with a comment and not a separator, so the repeated line
    // ends add no lines.
    for (const char* end : {"\r\n", "\n", "\r", "\r\n\r\n\n"}) {
        std::string text;
        for (const char* l : lines) text += std::string(l) + end;
        std::unique_ptr<JtSkin> skin = parse(text);
        ASSERT_TRUE(skin);
        EXPECT_EQ(skin->width(), 267);
        EXPECT_EQ(skin->height(), 206);
        EXPECT_EQ(pageFrames(*skin), (std::vector<int32_t>{0, 2}));
    }
}

TEST_F(SkinTest, OverlongLineIsTwoLines) {
    // 255 characters of a valid line padded with blanks, then the rest becomes a line
    // of its own: here an accepted one.
    std::string first = "Set Width 5";
    // The padding makes "Set Height 6" start at the 256th character, which is the first one of the
    // next line. One blank fewer would leave the S on the first line.
    first.resize(255, ' ');
    std::unique_ptr<JtSkin> skin = parse(first + "Set Height 6\r\n");
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->width(), 5);
    EXPECT_EQ(skin->height(), 6);
    // A 300-character AddResource line: the 45-character rest is an unknown directive.
    std::string longName(270, 'n');
    skin = parse("Set Width 1\r\nAddResource " + longName + " RGBColour 1 2 3\r\nSet Height 3\r\n");
    ASSERT_TRUE(skin);
    // The first 255 characters hold the directive and 243 letters of the name, two tokens in all,
    // and AddResource with two tokens is refused. The width set before it keeps the skin, but
    // neither the resource nor the later height arrives.
    EXPECT_EQ(skin->resources().count(), 0);
    EXPECT_EQ(skin->height(), 0);
}

// ---------------------------------------------------------------------------
// Resources

TEST_F(SkinTest, ResourceKindsAndArguments) {
    struct Case {
        const char* line;
        const char* type;  // null: refused
    } cases[] = {
        {"RGBColour 1 2 3", JtColourResource::kTypeName},
        {"rgbcolour 1 2 3", JtColourResource::kTypeName},
        {"RGBColour 1 2", nullptr},
        {"RGBColour 1 2 3 4", nullptr},
        {"PngResource PNG_FILE VORL_BG 267 206 1", JtImageResource::kTypeName},
        {"pngresource png_file vorl_bg 267 206 1", JtImageResource::kTypeName},
        {"PngResource PNG_FILE VORL_BG 267 206", nullptr},
        {"PngResource PNG_FILE VORL_BG 267 206 1 1", nullptr},
        {"PngResource PNG_FILE MISSING 1 1 1", nullptr},
        {"PngResource SKIN_FILE VORL_SKIN 1 1 1", nullptr},
        {"DefFont 14 col", JtFontResource::kTypeName},
        {"deffont 1 COL", JtFontResource::kTypeName},
        {"DefFont 0 col", nullptr},
        {"DefFont -3 col", nullptr},
        {"DefFont 14 img", nullptr},
        {"DefFont 14 later", nullptr},
        {"DefFont 14", nullptr},
        {"DefFont 14 col x", nullptr},
        {"SkinFont a.txt", nullptr},
        {"SkinFont a.txt b.png c", nullptr},
        {"SkinFont missing.txt missing.png", nullptr},
        {"Colour 1 2 3", nullptr},
    };
    for (const Case& c : cases) {
        // The tested line stands between known resources and one named "later". The colour and the
        // image before it can be used as the font's third argument, while "later" is not yet known
        // at that point. Since a refusal ends the parse, "later" exists afterwards exactly when
        // the line was accepted.
        std::unique_ptr<JtSkin> skin = parse(
            "Set Width 1\r\n"
            "AddResource col RGBColour 1 2 3\r\n"
            "AddResource img PngResource PNG_FILE HX_NOTE 159 50 13\r\n"
            "AddResource r " +
            std::string(c.line) + "\r\nAddResource later RGBColour 1 1 1\r\n");
        ASSERT_TRUE(skin) << c.line;
        const JtResource* r = skin->findResource("r");
        if (!c.type) {
            EXPECT_EQ(r, nullptr) << c.line;
            EXPECT_EQ(skin->findResource("later"), nullptr) << c.line;
            continue;
        }
        ASSERT_NE(r, nullptr) << c.line;
        EXPECT_STREQ(r->typeName(), c.type) << c.line;
        EXPECT_NE(skin->findResource("later"), nullptr) << c.line;
    }
}

TEST_F(SkinTest, ColoursKeepTheLowByte) {
    // Each number is read as an integer and cut to its low byte: 300 is 256 + 44 and gives 44, 256
    // and -256 give 0, and -1 gives 255. Alpha is not part of the line and is fully opaque.
    struct Case {
        const char* line;
        uint8_t red, green, blue;
    } cases[] = {
        {"145 152 159", 145, 152, 159},
        {"300 256 -1", 44, 0, 255},
        {"1.9 abc -256", 1, 0, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<JtSkin> skin = parse(std::string("AddResource c RGBColour ") + c.line + "\r\n");
        ASSERT_TRUE(skin) << c.line;
        const JtColour& colour = static_cast<const JtColourResource*>(skin->findResource("c"))->colour();
        EXPECT_EQ(colour.red, c.red) << c.line;
        EXPECT_EQ(colour.green, c.green) << c.line;
        EXPECT_EQ(colour.blue, c.blue) << c.line;
        EXPECT_EQ(colour.alpha, 255) << c.line;
    }
    std::unique_ptr<JtSkin> skin =
        parse("AddResource c RGBColour 145 152 159\r\nAddResource f DefFont 14 c\r\n");
    ASSERT_TRUE(skin);
    // The casts rest on the line above having been accepted as a DefFont, whose font is a
    // JtDefFont. The checks show that the font has taken over both the height and the colour named
    // by the resource.
    const auto* font = static_cast<JtDefFont*>(static_cast<JtFontResource*>(skin->findResource("f"))->font());
    EXPECT_EQ(font->getHeight(), 14);
    EXPECT_EQ(font->colour().red, 145);
    EXPECT_EQ(font->colour().blue, 159);
}

// Columns and rows are the image size divided by the frame size, rounded down, and frames are
// counted along a row first. With 20 columns, frame 21 is column 1 of row 1, so for frames of 100
// by 20 it starts at (100, 20). A frame count larger than the grid makes even frame 0 undrawable,
// and a frame size of zero or less gives an empty grid.
TEST_F(SkinTest, ImageFrameGrids) {
    struct Case {
        const char* args;
        int32_t rows, columns;
        int32_t index;
        JtRect rect;  // right == 0: not drawn
    } cases[] = {
        {"VORL_BG 267 206 1", 1, 1, 0, {0, 0, 267, 206}},
        {"VORL_BG 267 206 1", 1, 1, 1, {}},
        {"HX_METER 248 25 22", 22, 1, 21, {0, 525, 248, 550}},
        {"HX_METER 248 25 22", 22, 1, 22, {}},
        {"HX_NOTE 159 50 13", 1, 13, 12, {1908, 0, 2067, 50}},
        {"HX_NOTE 159 50 13", 1, 13, -1, {}},
        {"HX_NOTE 159 50 14", 1, 13, 0, {}},
        {"HX_NOTE 0 50 1", 1, 0, 0, {}},
        {"HX_NOTE 159 -50 1", 0, 13, 0, {}},
        {"HX_NOTE 100 20 4", 2, 20, 21, {100, 20, 200, 40}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<JtSkin> skin =
            parse(std::string("AddResource i PngResource PNG_FILE ") + c.args + "\r\n");
        ASSERT_TRUE(skin) << c.args;
        const auto* image = static_cast<const JtImageResource*>(skin->findResource("i"));
        ASSERT_NE(image, nullptr) << c.args;
        EXPECT_EQ(image->rows(), c.rows) << c.args;
        EXPECT_EQ(image->columns(), c.columns) << c.args;
        JtRect r;
        const bool drawn = image->frameRect(c.index, r);
        // A right edge of 0 can mark "not drawn" because each frame that is drawn has a positive
        // width and so ends to the right of 0.
        EXPECT_EQ(drawn, c.rect.right != 0) << c.args << " frame " << c.index;
        if (drawn) {
            EXPECT_EQ(r.left, c.rect.left) << c.args;
            EXPECT_EQ(r.top, c.rect.top) << c.args;
            EXPECT_EQ(r.right, c.rect.right) << c.args;
            EXPECT_EQ(r.bottom, c.rect.bottom) << c.args;
        }
    }
}

TEST_F(SkinTest, DrawFrameBlitsTheFrameAtTheViewportOrigin) {
    std::unique_ptr<JtSkin> skin = parse(
        "AddResource m PngResource PNG_FILE HX_METER 248 25 22\r\n"
        "AddResource bad PngResource PNG_FILE HX_METER 0 25 22\r\n");
    ASSERT_TRUE(skin);
    const auto* meter = static_cast<const JtImageResource*>(skin->findResource("m"));
    const auto* bad = static_cast<const JtImageResource*>(skin->findResource("bad"));
    ASSERT_TRUE(meter && bad);

    // The expected picture is made by blitting the source rectangle directly: frame 21 of 25 rows
    // each starts at 525 and ends at 550. The whole surfaces are compared at 4 bytes per pixel, so
    // a pixel written outside the viewport at (5, 7) fails as well.
    JtSurface expected(260, 40);
    JtSurface surface(260, 40);
    expected.setViewport(5, 7, 248, 25);
    JtRect frame21{0, 525, 248, 550};
    blitBitmap(expected, &meter->bitmap(), frame21, JtPoint{});
    surface.setViewport(5, 7, 248, 25);
    meter->drawFrame(surface, 21);
    EXPECT_EQ(std::memcmp(expected.pixels(), surface.pixels(), 260 * 40 * 4), 0);

    JtSurface untouched(260, 40);
    untouched.setViewport(5, 7, 248, 25);
    // None of the three calls has a frame to draw: a frame width of 0 gives no columns, 22 is one
    // past the last frame, and -1 lies before the first. The surface must keep the zeros it was
    // created with.
    bad->drawFrame(untouched, 0);
    meter->drawFrame(untouched, 22);
    meter->drawFrame(untouched, -1);
    for (int32_t i = 0; i < 260 * 40; ++i) ASSERT_EQ(untouched.pixels()[i], 0u);
}

// ---------------------------------------------------------------------------
// Skin model

TEST_F(SkinTest, AttachViewBindsEveryControlThenShowsTheStartPage) {
    std::unique_ptr<JtSkin> skin = parse(
        "Set PageCount 2\r\nSet StartPage 2\r\n"
        "AddControl 1 0 0 1 1 JtImgMeter a\r\n"
        "AddControl 2 0 0 1 1 JtImgMeter b\r\n");
    ASSERT_TRUE(skin);
    // A static can be used inside the lambda without being captured, and a lambda without captures
    // can be converted to a plain function pointer.
    static std::vector<std::string>* shown;
    shown = &eventLog();
    auto* view = reinterpret_cast<JtEditorView*>(&plugin);  // never dereferenced
    skin->attachView(view,
                     [](JtEditorView*, int32_t page) { shown->push_back("page " + std::to_string(page)); });
    // Each control gets its view and then its reset before the next control is touched, and the
    // page callback comes last, when all controls are bound. The page passed is the skin's start
    // page, not page 1.
    EXPECT_EQ(eventLog(), (std::vector<std::string>{"view a", "reset a", "view b", "reset b", "page 2"}));
    EXPECT_EQ(skin->view(), view);
    for (JtControl* c : skin->controls()) EXPECT_EQ(c->view(), view);
}

TEST_F(SkinTest, ClearEmptiesEverythingButTheStartPage) {
    std::unique_ptr<JtSkin> skin = parse(
        "AddResource bg PngResource PNG_FILE VORL_BG 267 206 1\r\n"
        "Set Width 267\r\nSet Height 206\r\nSet PageCount 3\r\nSet StartPage 2\r\nSet BackgroundImage BG\r\n"
        "AddControl 1 0 0 1 1 JtImgMeter a\r\n");
    ASSERT_TRUE(skin);
    // The background is not a copy but a pointer to the resource itself. clear() therefore has to
    // drop it together with the resources, or it would point at an object that is gone.
    EXPECT_EQ(skin->background(), skin->findResource("bg"));
    EXPECT_EQ(skin->controls().count(), 1);
    skin->clear();
    EXPECT_EQ(skin->width(), 0);
    EXPECT_EQ(skin->height(), 0);
    EXPECT_EQ(skin->pageCount(), 0);
    EXPECT_EQ(skin->resources().count(), 0);
    EXPECT_EQ(skin->controls().count(), 0);
    EXPECT_EQ(skin->background(), nullptr);
    EXPECT_EQ(skin->pageFrames().count(), 0);
    // The start page survives, so after clear() it may be larger than the page count, which is 0.
    EXPECT_EQ(skin->startPage(), 2);
    EXPECT_EQ(skin->findResource("bg"), nullptr);
}

// ---------------------------------------------------------------------------
// Factory

TEST_F(SkinTest, ControlKeywords) {
    // A library building every general keyword, listed back to front, and two more
    // tables that must not shadow it.
    std::vector<JtCreatorEntry> all;
    // Because the library lists the keywords in reverse, a lookup that used a keyword's position
    // as an index into the library would find the wrong entry. Only matching by name passes.
    for (int32_t i = JtControlFactory::kKeywordCount - 1; i >= 0; --i)
        all.push_back({JtControlFactory::keyword(i), createProbe});
    // The table is given the address of the vector's elements, so the vector must not grow or go
    // away while the table is in use.
    const JtCreatorTable allTable{all.data(), static_cast<int32_t>(all.size())};
    constexpr JtCreatorEntry stray[] = {{"JtCentDisplay", createValueProbe}, {"JtNothing", createValueProbe}};
    const JtCreatorTable strayTable{stray};
    // The table with the stray entries comes first, so one of them would be found at once if the
    // factory did not check the keyword against its general list.
    const JtCreatorTable* libraries[] = {&strayTable, &allTable};
    JtControlFactory plain(&plugin, JtCreatorTables{libraries, 2});
    EXPECT_EQ(JtControlFactory::keyword(JtControlFactory::kKeywordCount), nullptr);
    EXPECT_EQ(JtControlFactory::keyword(-1), nullptr);
    EXPECT_EQ(JtControlFactory::keywordIndex("jtzoomwave"), JtControlFactory::kKeywordCount - 1);
    EXPECT_EQ(JtControlFactory::keywordIndex(nullptr), -1);

    JtArray<const char*> args;
    args.append("x");
    for (const char* keyword : {"JtValue", "jtvalue", "JTVALUE", "JtZoomWave", "jtdefpot"}) {
        std::unique_ptr<JtControl> c(plain.createControl(nullptr, keyword, args));
        EXPECT_NE(c, nullptr) << keyword;
        EXPECT_EQ(plain.creatorFor(keyword), &createProbe) << keyword;
    }
    // A library's entry for a keyword outside the general table is never used.
    for (const char* keyword : {"JtCentDisplay", "JtImgCentDisplay", "JtNothing", "JtValu", "JtValue ", "",
                                static_cast<const char*>(nullptr)}) {
        // Apart from case the match is exact: a name cut short or one with a trailing blank is
        // refused, and so is null. The message replaces a null keyword, since a null pointer must
        // not be streamed as text.
        EXPECT_EQ(plain.createControl(nullptr, keyword, args), nullptr) << (keyword ? keyword : "null");
    }

    // The effect's own table comes first, even for a general keyword.
    constexpr JtCreatorEntry own[] = {
        {"JtCentDisplay", createProbe}, {"jtimgcentdisplay", createProbe}, {"JtValue", createValueProbe}};
    JtControlFactory tuner(&plugin, JtCreatorTables{libraries, 2}, JtCreatorTable{own});
    for (const char* keyword : {"JtCentDisplay", "JTIMGCENTDISPLAY"}) {
        std::unique_ptr<JtControl> c(tuner.createControl(nullptr, keyword, args));
        EXPECT_NE(c, nullptr) << keyword;
    }
    // The libraries map JtValue to one creator and the effect's own table maps it to another, so
    // the function that comes back tells which table was asked first. JtKnob is missing from the
    // own table and falls through to the libraries.
    EXPECT_EQ(tuner.creatorFor("JtValue"), &createValueProbe);
    EXPECT_EQ(tuner.creatorFor("JtKnob"), &createProbe);
    EXPECT_EQ(tuner.plugin(), &plugin);

    // No libraries: nothing is built.
    JtControlFactory bare(&plugin, JtCreatorTables{});
    EXPECT_EQ(bare.createControl(nullptr, "JtValue", args), nullptr);
}

// ---------------------------------------------------------------------------
// Control base

TEST_F(SkinTest, SnapshotAndDrawOnChange) {
    JtSurface surface(20, 10);
    // Each of the 200 pixels gets a value of its own, so a snapshot or a restore that is off by
    // one row or column cannot pass. The top byte is 0 in all of them.
    for (int32_t i = 0; i < 200; ++i) surface.pixels()[i] = 0x00102030u + static_cast<uint32_t>(i);
    std::vector<uint32_t> before(surface.pixels(), surface.pixels() + 200);

    LevelControl level(&plugin, &plugin.note);
    level.setGeometry(1, 4, 3, 6, 5);
    plugin.note = 50;
    // The viewport has to match the control's own place and size before prepare() and draw(),
    // because the control draws relative to it. pixelAt() keeps using surface coordinates, so (4,
    // 3) below is the control's top left corner.
    surface.setViewport(4, 3, 6, 5);
    level.prepare(surface);
    ASSERT_NE(level.snapshot(), nullptr);
    EXPECT_EQ(level.snapshot()->width, 6);
    EXPECT_EQ(level.snapshot()->height, 5);
    // The first snapshot pixel is the surface pixel in row 3, column 4, with the alpha byte filled
    // in. The copy is made opaque, although the surface's top byte is 0.
    EXPECT_EQ(level.snapshot()->pixels[0], 0xFF000000u | before[3 * 20 + 4]);
    EXPECT_TRUE(level.isDirty());

    level.draw(surface);
    EXPECT_EQ(level.paints, 1);
    EXPECT_FALSE(level.isDirty());
    EXPECT_EQ(surface.pixelAt(4, 3), 0x00320000u);
    level.draw(surface);  // unchanged value: nothing painted
    EXPECT_EQ(level.paints, 1);

    plugin.note = 0;
    level.draw(surface);
    EXPECT_EQ(level.paints, 2);
    EXPECT_EQ(surface.pixelAt(4, 3), 0u);
    // This is the control's last pixel: column 4 + 6 - 1 and row 3 + 5 - 1. The 2 by 2 fill does
    // not reach it, so its value comes from the snapshot that beginPaint() put back.
    EXPECT_EQ(surface.pixelAt(9, 7), before[7 * 20 + 9]);  // restored, not painted over

    // The value is still 0, so this paint happens only because reset() marked the control dirty.
    level.reset();
    level.draw(surface);
    EXPECT_EQ(level.paints, 3);

    // restoreBackground alone puts back exactly what was under the control.
    level.restoreBackground(surface);
    surface.resetViewport();
    // Compares the full 32 bits, so the opaque alpha kept in the snapshot must not find its way
    // back to the surface.
    for (int32_t i = 0; i < 200; ++i) ASSERT_EQ(surface.pixels()[i], before[static_cast<size_t>(i)]) << i;
}

TEST_F(SkinTest, NoSnapshotBeyondTheBackBuffer) {
    JtSurface surface(20, 10);
    LevelControl level(&plugin, &plugin.note);
    level.setGeometry(1, 15, 0, 8, 4);  // reaches 3 pixels past the right edge
    surface.setViewport(15, 0, 8, 4);
    // A snapshot needs the control's whole area. Columns 15 to 22 do not fit into a surface 20
    // wide, so none is kept, and the control stays dirty so that it is still painted.
    level.prepare(surface);
    EXPECT_EQ(level.snapshot(), nullptr);
    EXPECT_TRUE(level.isDirty());
    plugin.note = 9;
    level.draw(surface);  // paints without a background to restore
    EXPECT_EQ(surface.pixelAt(15, 0), 0x00090000u);
    // Without a snapshot there is nothing to put back, so the call leaves the painted pixel as it
    // is.
    level.restoreBackground(surface);
    EXPECT_EQ(surface.pixelAt(15, 0), 0x00090000u);

    // A snapshot taken earlier is dropped when the next one cannot be made.
    level.setGeometry(1, 0, 0, 4, 4);
    surface.setViewport(0, 0, 4, 4);
    level.takeSnapshot(surface);
    ASSERT_NE(level.snapshot(), nullptr);
    // Here the viewport, 3 wide, is smaller than the 4 by 4 control. Keeping the older snapshot
    // would later restore pixels that no longer belong to the present background, so it must be
    // gone.
    surface.setViewport(0, 0, 3, 4);
    level.takeSnapshot(surface);
    EXPECT_EQ(level.snapshot(), nullptr);
}

// The right and bottom edges count as inside: at x 10 with width 5 the control takes 10 to 15, and
// at y 20 with height 4 it takes 20 to 24. Page 0 matches everything from either side, as the page
// of a control or as the page asked for.
TEST_F(SkinTest, HitTestAndPages) {
    ProbeControl c(&plugin, JtArray<const char*>());
    c.setGeometry(2, 10, 20, 5, 4);
    struct Hit {
        int32_t x, y;
        bool inside;
    } hits[] = {{10, 20, true},  {15, 24, true},  {9, 20, false},
                {16, 22, false}, {12, 25, false}, {12, 19, false}};
    for (const Hit& h : hits) EXPECT_EQ(c.contains(h.x, h.y), h.inside) << h.x << "," << h.y;
    EXPECT_TRUE(c.isOnPage(2));
    EXPECT_TRUE(c.isOnPage(0));
    EXPECT_FALSE(c.isOnPage(1));
    c.setGeometry(0, 0, 0, 1, 1);
    EXPECT_TRUE(c.isOnPage(1));
    EXPECT_TRUE(c.isOnPage(7));

    // The base mouse operations take nothing.
    EXPECT_FALSE(c.onLeftDown(false, false, 0, 0));
    EXPECT_FALSE(c.onLeftUp(true, true, 0, 0));
    EXPECT_FALSE(c.onRightDown(false, true, 0, 0));
    EXPECT_FALSE(c.onRightUp(true, false, 0, 0));
}

TEST_F(SkinTest, CreatorLookups) {
    std::unique_ptr<JtSkin> skin =
        parse("AddResource c RGBColour 1 2 3\r\nAddResource c PngResource PNG_FILE VORL_BG 1 1 1\r\n");
    ASSERT_TRUE(skin);
    // The name is resolved first and the type compared afterwards. The later image hides the
    // colour of the same name, so asking for a colour finds nothing even though one was declared.
    EXPECT_NE(JtControl::findResourceOfType(skin.get(), "C", "jtimageresource"), nullptr);
    EXPECT_EQ(JtControl::findResourceOfType(skin.get(), "c", JtColourResource::kTypeName),
              nullptr);  // the later wins
    EXPECT_EQ(JtControl::findResourceOfType(nullptr, "c", JtColourResource::kTypeName), nullptr);

    // Feature names and type names both ignore case. A feature of another type, an unknown name
    // and a null plugin all give null, so a creator needs only one check.
    EXPECT_NE(JtControl::findFeatureOfType(&plugin, "noteint", "LONG"), nullptr);
    EXPECT_NE(JtControl::findFeatureOfType(&plugin, "FreqStr", "char*"), nullptr);
    EXPECT_EQ(JtControl::findFeatureOfType(&plugin, "FreqStr", "long"), nullptr);
    EXPECT_EQ(JtControl::findFeatureOfType(&plugin, "Unbound", "long"), nullptr);
    EXPECT_EQ(JtControl::findFeatureOfType(&plugin, "Missing", "long"), nullptr);
    EXPECT_EQ(JtControl::findFeatureOfType(nullptr, "NoteInt", "long"), nullptr);
}

// Takes the longest number at the start of the text, so "1.5x" gives 1.5 and an unfinished
// exponent as in "1e+" is ignored. Unlike readSkinInteger(), blanks before the digits are skipped.
// Infinity is accepted only as "Inf" or "-Inf" in any case, with no blank or plus before it, while
// numbers too large for a double also become infinite and those too small become 0.
TEST(SkinControl, RealArguments) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"1.0", 1.0},
        {"-2.5", -2.5},
        {"+0.25", 0.25},
        {"3", 3.0},
        {"1e2", 100.0},
        {"Inf", inf},
        {"inf", inf},
        {"-INF", -inf},
        {"abc", 0.0},
        {"", 0.0},
        {"1.5x", 1.5},
        {"1e999", inf},
        {"-1e999", -inf},
        {"1e-999", 0.0},
        {"+-1", 0.0},
        {"1,5", 1.0},
        // blanks before the number, hexadecimal and the words from_chars would take
        {" 1.5", 1.5},
        {"\t-2", -2.0},
        {"0x10", 0.0},
        {"0x1p3", 0.0},
        {"nan", 0.0},
        {"-NaN", 0.0},
        {"infinity", 0.0},
        {"+Inf", 0.0},
        {" Inf", 0.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"-.e1", 0.0},
    };
    for (const Case& c : cases) EXPECT_EQ(JtControl::parseRealArgument(c.text), c.value) << c.text;
    EXPECT_EQ(JtControl::parseRealArgument(nullptr), 0.0);
}

// ---------------------------------------------------------------------------
// Skin fonts

JtBitmap glyphStrip(int32_t width, int32_t height) {
    JtBitmap b;
    b.allocate(width, height);
    // Each pixel carries its own column number in the low bits, so a drawn pixel tells which
    // column of the strip it was taken from.
    for (int32_t i = 0; i < width * height; ++i)
        b.pixels[static_cast<size_t>(i)] = 0xFF000000u | static_cast<uint32_t>(i % width);
    return b;
}

// The strip is 700 pixels wide, which is enough for the 95 characters at the usual width of 7, 665
// in all. The result is null when the description or the glyph height is refused.
std::unique_ptr<JtSkinFont> fontFrom(const std::string& description, int32_t glyphHeight = 12) {
    JtMemoryStream stream(description.data(), description.size());
    return JtSkinFont::fromDescription(&stream, glyphStrip(700, glyphHeight));
}

// Codes 32 to 126 can have a width, and by the end each of them must. A default fills only
// characters that have none yet, so an earlier width stays and a second default changes nothing.
// The height is judged at the end, so 20 followed by 5 is fine for a strip of 12. Unlike a skin, a
// font does not survive a refused line, even when all widths were known before it.
TEST(SkinFont, DescriptionRules) {
    struct Case {
        const char* what;
        std::string text;
        int32_t glyphHeight;
        bool valid;
        int32_t blank, letterA;  // widths of ' ' and 'A' when valid
    } cases[] = {
        {"height and default", "CharHeight 12\nCharDefaultWidth 7\n", 12, true, 7, 7},
        {"keywords in any case", "charheight 12\r\nCHARDEFAULTWIDTH 7", 12, true, 7, 7},
        {"width before default stays", "CharHeight 12\nCharWidth 32 4\nCharDefaultWidth 7\n", 12, true, 4, 7},
        {"width after default overrides", "CharHeight 12\nCharDefaultWidth 7\nCharWidth 32 4\n", 12, true, 4,
         7},
        {"second default fills nothing", "CharHeight 2\nCharDefaultWidth 7\nCharDefaultWidth 3\n", 12, true,
         7, 7},
        {"later height replaces", "CharHeight 20\nCharHeight 5\nCharDefaultWidth 1\n", 12, true, 1, 1},
        {"comments and blank lines", "# font\n\n  \nCharHeight 3 # tall\n\nCharDefaultWidth 2\n#end", 12,
         true, 2, 2},
        {"code 127", "CharHeight 12\nCharDefaultWidth 7\nCharWidth 127 5\n", 12, false, 0, 0},
        {"code 31", "CharHeight 12\nCharDefaultWidth 7\nCharWidth 31 5\n", 12, false, 0, 0},
        {"width 0", "CharHeight 12\nCharDefaultWidth 7\nCharWidth 65 0\n", 12, false, 0, 0},
        {"a character without width",
         "CharHeight 12\n" +
             [] {
                 // Leaves out exactly one character and sets no default, so the missing width of Q
                 // is the only reason for the refusal.
                 std::string s;
                 for (int k = 32; k <= 126; ++k)
                     if (k != 'Q') s += "CharWidth " + std::to_string(k) + " 3\n";
                 return s;
             }(),
         12, false, 0, 0},
        {"every character by itself",
         "CharHeight 12\n" +
             [] {
                 std::string s;
                 for (int k = 32; k <= 126; ++k) s += "CharWidth " + std::to_string(k) + " 3\n";
                 return s;
             }(),
         12, true, 3, 3},
        {"taller than the glyph image", "CharHeight 12\nCharDefaultWidth 7\n", 10, false, 0, 0},
        {"as tall as the glyph image", "CharHeight 10\nCharDefaultWidth 7\n", 10, true, 7, 7},
        {"no height", "CharDefaultWidth 7\n", 12, false, 0, 0},
        {"height 0", "CharHeight 0\nCharDefaultWidth 7\n", 12, false, 0, 0},
        {"default 0", "CharHeight 3\nCharDefaultWidth 0\n", 12, false, 0, 0},
        {"height with 3 tokens", "CharHeight 3 3\nCharDefaultWidth 7\n", 12, false, 0, 0},
        {"char width with 2 tokens", "CharHeight 3\nCharDefaultWidth 7\nCharWidth 65\n", 12, false, 0, 0},
        {"unknown keyword", "CharHeight 3\nCharDefaultWidth 7\nCharSpacing 1\n", 12, false, 0, 0},
        {"refused line stops reading", "CharHeight 3\nBogus\nCharDefaultWidth 7\n", 12, false, 0, 0},
        {"empty description", "", 12, false, 0, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<JtSkinFont> font = fontFrom(c.text, c.glyphHeight);
        ASSERT_EQ(font != nullptr, c.valid) << c.what;
        if (!font) continue;
        EXPECT_EQ(font->charWidth(' '), c.blank) << c.what;
        EXPECT_EQ(font->charWidth('A'), c.letterA) << c.what;
    }
    ClosedStream closed;
    EXPECT_EQ(JtSkinFont::fromDescription(&closed, glyphStrip(700, 12)), nullptr);
    std::string ok = "CharHeight 3\nCharDefaultWidth 1\n";
    JtMemoryStream noGlyphs(ok.data(), ok.size());
    // The description is valid, so the font is refused for the empty glyph image alone.
    EXPECT_EQ(JtSkinFont::fromDescription(&noGlyphs, JtBitmap()), nullptr);
}

TEST(SkinFont, OffsetsAndWidths) {
    std::unique_ptr<JtSkinFont> font = fontFrom("CharHeight 12\nCharDefaultWidth 7\n");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->getHeight(), 12);
    // offset(i) is the sum of the widths of the first i glyphs, where glyph 0 is the blank, code
    // 32. The index 95 is valid too and gives the total width.
    for (int32_t i = 0; i <= 95; ++i) ASSERT_EQ(font->offset(i), 7 * i) << i;
    EXPECT_EQ(font->offset(95), 665);

    font = fontFrom("CharHeight 12\nCharDefaultWidth 7\nCharWidth 33 2\n");
    ASSERT_TRUE(font);
    // '!' is glyph 1, so its own start stays at 7 and only the glyphs behind it move: glyph 2
    // starts at 7 + 2 = 9, and the total falls by 5 to 660.
    EXPECT_EQ(font->offset(1), 7);
    EXPECT_EQ(font->offset(2), 9);
    EXPECT_EQ(font->offset(95), 660);

    JtSurface surface(4, 4);
    struct Case {
        const char* text;
        int32_t width;
    } cases[] = {{"", 0}, {"a", 7}, {"!", 2}, {"a\tb", 14}, {"\x01\x7f\x80\xff", 0}, {"a !", 16}};
    // Characters outside 32 to 126 have no width and are skipped: "a\tb" is as wide as "ab", and
    // bytes of 0x80 and above count as nothing. "a !" is 7 + 7 + 2 = 16.
    for (const Case& c : cases) EXPECT_EQ(font->textWidth(surface, c.text), c.width) << c.text;
    EXPECT_EQ(font->textWidth(surface, nullptr), 0);
}

// The fixture font: height 3, 'A' 2 pixels wide and every other glyph 1, in a strip
// of 96 x 4 pixels whose colour tells the column (red = 2 * column, green = 10 +
// 40 * row, blue 200); the column of 'B' has alpha 128.
std::unique_ptr<JtSkinFont> fixtureFont() {
    std::unique_ptr<JtBitmap> glyphs = loadImageFile(ORVANE_FIXTURES_DIR "/skin/font.png");
    if (!glyphs) return nullptr;
    JtFileStream description(ORVANE_FIXTURES_DIR "/skin/font.txt");
    // The pixels are moved into the font, so the loaded bitmap must not be used after this call.
    return JtSkinFont::fromDescription(&description, std::move(*glyphs));
}

uint32_t glyphColour(int32_t column, int32_t row) {
    // The result has a top byte of 0, as drawn pixels do on the surface. Column 33, row 0 gives
    // red 66, green 10 and blue 200, which is 0x00420AC8.
    return (static_cast<uint32_t>(column * 2) << 16) | (static_cast<uint32_t>(10 + row * 40) << 8) | 200u;
}

// A colour of alpha 128 over black: every channel times 128 / 255, truncated.
uint32_t halfOverBlack(uint32_t c) {
    // For example blue 200 becomes 25600 / 255 = 100 and red 70 becomes 8960 / 255 = 35. The
    // division truncates in each channel separately, so rounding here would make the comparison
    // fail by one.
    return (((c >> 16 & 0xFF) * 128 / 255) << 16) | (((c >> 8 & 0xFF) * 128 / 255) << 8) |
           ((c & 0xFF) * 128 / 255);
}

TEST(SkinFont, DrawTextBlitsGlyphsWithTheirAlpha) {
    std::unique_ptr<JtSkinFont> font = fixtureFont();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->getHeight(), 3);
    EXPECT_EQ(font->charWidth('A'), 2);
    EXPECT_EQ(font->offset(95), 96);

    JtSurface surface(30, 12);
    surface.setViewport(2, 1, 20, 10);
    // "A\tB": 3 pixels wide; centred in 11 pixels starts 4 to the right; a box of
    // height 8 puts the rows of height 3 at 2.
    font->drawText(surface, "A\tB", 1, 0, 11, 8, JtFont::kAlignCentre);
    surface.resetViewport();
    // Viewport origin, box origin and centring add up: 2 + 1 + (11 - 3) / 2 across and 1 + (8 - 3)
    // / 2 down, where the half pixel is cut off. The tab takes no space, so 'B' follows directly
    // behind the two columns of 'A'. Those are strip columns 33 and 34, since 33 glyphs of one
    // pixel come before 'A'.
    const int32_t left = 2 + 1 + 4, top = 1 + 2;
    for (int32_t row = 0; row < 3; ++row) {
        EXPECT_EQ(surface.pixelAt(left, top + row), glyphColour(33, row));
        EXPECT_EQ(surface.pixelAt(left + 1, top + row), glyphColour(34, row));
        EXPECT_EQ(surface.pixelAt(left + 2, top + row), halfOverBlack(glyphColour(35, row))) << row;
        EXPECT_EQ(surface.pixelAt(left + 3, top + row), 0u);
        EXPECT_EQ(surface.pixelAt(left - 1, top + row), 0u);
    }
    EXPECT_EQ(surface.pixelAt(left, top - 1), 0u);
    EXPECT_EQ(surface.pixelAt(left, top + 3), 0u);  // the strip's fourth row is never drawn
}

TEST(SkinFont, AGlyphImageNarrowerThanTheWidthsDrawsWhatLiesInside) {
    // 95 glyphs of 3 pixels need 285 columns; the image has 98. The width is not
    // compared: the font is made, '@' (columns 96 to 98) loses its last column and
    // '~' (282 to 284) lies wholly beyond the edge; the text still advances by them.
    const std::string description = "CharHeight 2\nCharDefaultWidth 3\n";
    JtMemoryStream stream(description.data(), description.size());
    std::unique_ptr<JtSkinFont> font = JtSkinFont::fromDescription(&stream, glyphStrip(98, 2));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->offset(95), 285);
    JtSurface surface(12, 3);
    EXPECT_EQ(font->textWidth(surface, "@~@"), 9);
    font->drawText(surface, "@~@", 0, 0, 12, 2, JtFont::kAlignLeft);
    // '@' shows its two existing columns, 96 and 97, which are 0x60 and 0x61. Its missing third
    // column and the three of '~' stay black but still take up space, so the second '@' begins at
    // 6. The top byte is masked out of the comparison.
    const uint32_t expected[12] = {0xFF000060u, 0xFF000061u, 0, 0, 0, 0,
                                   0xFF000060u, 0xFF000061u, 0, 0, 0, 0};
    for (int32_t row = 0; row < 2; ++row)
        for (int32_t x = 0; x < 12; ++x)
            EXPECT_EQ(surface.pixelAt(x, row) & 0xFFFFFFu, expected[x] & 0xFFFFFFu) << x << "," << row;
    for (int32_t x = 0; x < 12; ++x) EXPECT_EQ(surface.pixelAt(x, 2), 0u) << x;
}

TEST(SkinFont, AlignmentAndViewportClip) {
    std::unique_ptr<JtSkinFont> font = fixtureFont();
    ASSERT_TRUE(font);
    // "AB" is 3 pixels wide.
    struct Case {
        // The centred start is x + (w - 3) / 2, and a box narrower than the text does not clip it.
        // Right alignment gives 0 + 10 - 3 = 7. An unknown alignment such as 7 is treated as left.
        int32_t align, x, w;
        int32_t start;  // viewport column of the first pixel of 'A'
    } cases[] = {
        {JtFont::kAlignLeft, 2, 10, 2},  {JtFont::kAlignCentre, 0, 11, 4},
        {JtFont::kAlignCentre, 0, 2, 0},  // (2 - 3) / 2 truncates toward zero
        {JtFont::kAlignCentre, 5, 0, 4},  // (0 - 3) / 2 = -1
        {JtFont::kAlignRight, 0, 10, 7}, {7, 3, 10, 3},
    };
    for (const Case& c : cases) {
        JtSurface surface(12, 3);
        font->drawText(surface, "AB", c.x, 0, c.w, 3, c.align);
        for (int32_t column = 0; column < 12; ++column) {
            uint32_t want = 0;
            if (column == c.start) want = glyphColour(33, 0);
            if (column == c.start + 1) want = glyphColour(34, 0);
            if (column == c.start + 2) want = halfOverBlack(glyphColour(35, 0));
            EXPECT_EQ(surface.pixelAt(column, 0), want)
                << "align " << c.align << " w " << c.w << " column " << column;
        }
    }
    // Nothing outside the viewport.
    JtSurface surface(12, 3);
    surface.setViewport(4, 0, 2, 3);
    // The box starts one pixel left of the viewport, so the first column of 'A' falls on surface
    // column 3 and is clipped. The second lands on 4 and 'B' on 5. The box width of 0 shows that
    // only the viewport limits the drawing.
    font->drawText(surface, "AB", -1, 0, 0, 3, JtFont::kAlignLeft);
    surface.resetViewport();
    EXPECT_EQ(surface.pixelAt(4, 0), glyphColour(34, 0));
    EXPECT_EQ(surface.pixelAt(5, 0), halfOverBlack(glyphColour(35, 0)));
    for (int32_t column : {0, 1, 2, 3, 6, 7}) EXPECT_EQ(surface.pixelAt(column, 0), 0u) << column;
}

TEST(SkinFont, TextInRectIsTextInItsBox) {
    std::unique_ptr<JtSkinFont> font = fixtureFont();
    ASSERT_TRUE(font);
    JtSurface byBox(20, 10), byRect(20, 10);
    font->drawText(byBox, "AB!", 1, 2, 11, 7, JtFont::kAlignRight);
    // The rectangle holds edges, not sizes: right is 1 + 11 and bottom is 2 + 7.
    font->drawTextInRect(byRect, "AB!", JtRect{1, 2, 12, 9}, JtFont::kAlignRight);
    EXPECT_EQ(std::memcmp(byBox.pixels(), byRect.pixels(), 20 * 10 * 4), 0);
}

TEST(SkinDefFont, AlignmentBecomesTextFormat) {
    JtColour colour;
    colour.red = 145;
    colour.green = 152;
    colour.blue = 159;
    JtDefFont font(14, colour);
    // These flags must be present for each alignment, and only the centre and right ones add
    // another. Unknown values such as 5 and -1 get the base flags alone and so behave like left.
    const uint32_t base = JtTextFormat::noClip | JtTextFormat::singleLine | JtTextFormat::vcentre;
    struct Case {
        int32_t align;
        uint32_t format;
    } cases[] = {{JtFont::kAlignLeft, base},
                 {JtFont::kAlignCentre, base | JtTextFormat::centre},
                 {JtFont::kAlignRight, base | JtTextFormat::right},
                 {5, base},
                 {-1, base}};
    for (const Case& c : cases) {
        JtSurface viaFont(90, 30), direct(90, 30);
        font.drawText(viaFont, "440 Hz", 3, 4, 80, 20, c.align);
        drawTextGdi(direct, font.getHandle(), "440 Hz", 3, 4, 80, 20, jtColourRef(colour), c.format);
        // Guards the comparison below: if text drawing did nothing, both surfaces would be blank
        // and therefore equal.
        EXPECT_TRUE(
            std::any_of(direct.pixels(), direct.pixels() + 90 * 30, [](uint32_t p) { return p != 0; }));
        EXPECT_EQ(std::memcmp(viaFont.pixels(), direct.pixels(), 90 * 30 * 4), 0) << c.align;
        EXPECT_EQ(font.textWidth(viaFont, "440 Hz"), measureTextGdi(direct, font.getHandle(), "440 Hz"));
    }
    EXPECT_EQ(font.getHeight(), 14);
}

// A name is refused when it holds a slash, a backslash or a colon, or when it is exactly "..",
// because each of these could lead out of the folder. Dots inside or around a name are harmless,
// so "a..b" and "..." pass. An empty or null name is refused as well.
TEST(SkinFont, FileNamesStayInTheLibraryFolder) {
    struct Case {
        const char* name;
        bool plain;
    } cases[] = {
        {"font.txt", true},
        {"a..b", true},
        {"my..font.txt", true},
        {"...", true},
        {"..font", true},
        {"font..", true},
        {"..", false},
        {"../font.txt", false},
        {"sub/font.txt", false},
        {"sub\\font.txt", false},
        {"C:font.txt", false},
        {"font.txt:stream", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JtSkinFont::isPlainFileName(c.name), c.plain) << (c.name ? c.name : "null");
}

#ifndef _WIN32
// Native builds point the library folder at the fixtures; the Windows build finds
// them next to the test program.
class SkinFontFolder : public SkinTest {
protected:
    // The base set-up has to be called by hand, as this override replaces it; otherwise the event
    // log would not be cleared.
    void SetUp() override {
        SkinTest::SetUp();
        jt::platform::setModuleFolder(ORVANE_FIXTURES_DIR "/skin");
    }
    // The folder is process-wide, so it is set back here, or tests that run later would look for
    // their files among the fixtures.
    void TearDown() override { jt::platform::setModuleFolder("."); }
};
#else
using SkinFontFolder = SkinTest;
#endif

TEST_F(SkinFontFolder, SkinFontLines) {
    struct Case {
        const char* args;
        bool made;
    } cases[] = {
        {"font.txt font.png", true},     {"FONT.TXT font.png", false},
        {"font.png font.txt", false},    {"font.txt missing.png", false},
        {"missing.txt font.png", false}, {"../skin/font.txt font.png", false},
        {"font.txt ./font.png", false},
    };
    for (const Case& c : cases) {
#ifdef _WIN32
        if (std::strcmp(c.args, "FONT.TXT font.png") == 0) continue;  // Windows file names ignore case
#endif
        // The width comes first so that a refused font line still leaves a skin to look at.
        // Whether the font was made is then told by the resource "f" alone.
        std::unique_ptr<JtSkin> skin =
            parse(std::string("Set Width 1\r\nAddResource f SkinFont ") + c.args + "\r\n");
        ASSERT_TRUE(skin) << c.args;
        EXPECT_EQ(skin->findResource("f") != nullptr, c.made) << c.args;
        if (!c.made) continue;
        JtFont* font = static_cast<JtFontResource*>(skin->findResource("f"))->font();
        EXPECT_EQ(font->getHeight(), 3);
        JtSurface surface(4, 4);
        EXPECT_EQ(font->textWidth(surface, "AB"), 3);
    }
}

#ifndef _WIN32
TEST_F(SkinFontFolder, ComposedPathMustFit260Characters) {
    // "./" and "//" lengthen the folder without moving it; "font.txt" and "font.png"
    // are both 8 characters.
    const std::string base = ORVANE_FIXTURES_DIR "/skin/";
    // The folder must be clearly shorter than the limit, because the loop below can only lengthen
    // it. A very deep checkout stops the test here instead of giving a misleading result.
    ASSERT_LT(base.size() + 8, 250u);
    for (size_t total : {size_t{258}, size_t{259}, size_t{260}, size_t{261}}) {
        std::string folder = base;
        while (folder.size() + 8 + 2 <= total) folder += "./";
        // After the loop zero or one character is missing, since each "./" adds two. The single
        // slash covers the odd totals, so both parities can be reached.
        if (folder.size() + 8 < total) folder += "/";
        ASSERT_EQ(folder.size() + 8, total);
        jt::platform::setModuleFolder(folder.c_str());
        std::unique_ptr<JtSkinFont> font = JtSkinFont::create("font.txt", "font.png");
        // 259 characters is the longest path that works, which leaves the last of 260 places for
        // the terminating zero.
        EXPECT_EQ(font != nullptr, total <= 259) << total;
    }
}
#endif

// ---------------------------------------------------------------------------
// The embedded skin

TEST_F(SkinTest, EmbeddedSkin) {
    TunerPlugin tuner(nullptr);
    tuner.setSampleRate(44100.0f);
    // Uses the framework's real creators together with the effect's own table for the cent
    // display. Both are needed, as the second factory below shows.
    JtControlFactory real(&tuner, kFrameworkControls, kCentDisplayCreators);
    std::unique_ptr<JtSkin> skin(loadEmbeddedSkin(real));
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->plugin(), &tuner);
    EXPECT_EQ(skin->width(), 267);
    EXPECT_EQ(skin->height(), 206);
    EXPECT_EQ(skin->pageCount(), 1);
    EXPECT_EQ(skin->startPage(), 1);
    EXPECT_EQ(pageFrames(*skin), (std::vector<int32_t>{0}));
    EXPECT_EQ(resourceNames(*skin),
              (std::vector<std::string>{"textcol", "background", "note", "meter", "font"}));
    ASSERT_NE(skin->background(), nullptr);
    EXPECT_EQ(static_cast<JtResource*>(skin->background()), skin->findResource("BACKGROUND"));
    EXPECT_EQ(skin->background()->bitmap().width, 267);
    EXPECT_EQ(skin->background()->bitmap().height, 206);
    const auto* note = static_cast<const JtImageResource*>(skin->findResource("note"));
    EXPECT_EQ(note->columns(), 13);
    EXPECT_EQ(note->rows(), 1);
    const auto* meter = static_cast<const JtImageResource*>(skin->findResource("meter"));
    EXPECT_EQ(meter->columns(), 1);
    EXPECT_EQ(meter->rows(), 22);
    ASSERT_EQ(skin->controls().count(), 4);
    // The skin hands out base pointers, so the casts prove which class each creator made and that
    // the controls are in the order of the text.
    EXPECT_NE(dynamic_cast<JtImgMeter*>(skin->controls()[0]), nullptr);
    EXPECT_NE(dynamic_cast<JtImgCentDisplay*>(skin->controls()[1]), nullptr);
    EXPECT_NE(dynamic_cast<JtValue*>(skin->controls()[2]), nullptr);
    EXPECT_NE(dynamic_cast<JtFeatureText*>(skin->controls()[3]), nullptr);
    for (JtControl* c : skin->controls()) EXPECT_EQ(c->plugin(), &tuner);

    // The framework's own factory does not know the cent display: the parse ends there.
    JtControlFactory plain(&tuner, kFrameworkControls);
    std::unique_ptr<JtSkin> framework(loadEmbeddedSkin(plain));
    ASSERT_TRUE(framework);
    // Only the meter in the first control line was made. The second line is refused, but the
    // skin's size had already been set, so a skin remains.
    EXPECT_EQ(framework->controls().count(), 1);

    // The same text through the test creators: all four lines, in order.
    std::unique_ptr<JtSkin> probed(loadEmbeddedSkin(factory));
    ASSERT_TRUE(probed);
    EXPECT_EQ(probed->controls().count(), 3);  // no creator for JtFeatureText
    constexpr JtCreatorEntry withText[] = {
        {"JtImgMeter", createProbe}, {"JtValue", createValueProbe}, {"JtFeatureText", createProbe}};
    const JtCreatorTable withTextTable{withText};
    const JtCreatorTable* withTextLibraries[] = {&withTextTable};
    JtControlFactory complete(&plugin, JtCreatorTables{withTextLibraries, 1}, kProbeTunerTable);
    probed.reset(loadEmbeddedSkin(complete));
    ASSERT_TRUE(probed);
    // The labels are the first argument of each line. Two controls read the same NoteInt, so the
    // order of the whole list is what tells them apart.
    EXPECT_EQ(controlLabels(*probed), (std::vector<std::string>{"NoteInt", "NoteInt", "Tune", "FreqStr"}));
    const JtControl& cents = *probed->controls()[1];
    EXPECT_EQ(cents.x(), 9);
    EXPECT_EQ(cents.y(), 133);
    EXPECT_EQ(cents.width(), 248);
    EXPECT_EQ(cents.height(), 25);
    EXPECT_EQ(cents.page(), 1);
    EXPECT_EQ(static_cast<const ProbeControl&>(cents).args,
              (std::vector<std::string>{"NoteInt", "CentInt", "meter"}));
}

TEST_F(SkinTest, EmbeddedImagesAreSharedBetweenSkinsAndFreedWithTheLast) {
    std::unique_ptr<JtSkin> first(loadEmbeddedSkin(factory));
    std::unique_ptr<JtSkin> second(loadEmbeddedSkin(factory));
    ASSERT_TRUE(first && second);
    struct Image {
        const char* resource;
        const char* module;
    };
    // Weak pointers watch the pixels without keeping them alive. Strong ones would hold the images
    // themselves, and the last check could not succeed.
    std::vector<std::weak_ptr<const JtBitmap>> decoded;
    for (const Image& i :
         {Image{"background", "VORL_BG"}, Image{"note", "HX_NOTE"}, Image{"meter", "HX_METER"}}) {
        SCOPED_TRACE(i.resource);
        const auto* mine = static_cast<const JtImageResource*>(first->findResource(i.resource));
        const auto* yours = static_cast<const JtImageResource*>(second->findResource(i.resource));
        ASSERT_TRUE(mine && yours);
        // Each skin has its own resource; the pixels behind them are decoded once.
        EXPECT_NE(mine, yours);
        EXPECT_EQ(&mine->bitmap(), &yours->bitmap());
        // Loading by name again must return the very bitmap the skins use, not an equal one. This
        // reference lives only until the end of the loop pass, so it does not keep the image
        // beyond the skins.
        const std::shared_ptr<const JtBitmap> shared = loadSharedImageResource(i.module, "PNG_FILE");
        ASSERT_TRUE(shared);
        EXPECT_EQ(shared.get(), &mine->bitmap());
        decoded.push_back(shared);
    }
    // The second skin's images outlive the first skin.
    const auto* note = static_cast<const JtImageResource*>(second->findResource("note"));
    // An unshared decode of the same image gives a reference that does not depend on either skin,
    // so the kept pixels can be compared after the first skin is gone.
    std::unique_ptr<JtBitmap> fresh = loadImageResource("HX_NOTE", "PNG_FILE");
    ASSERT_TRUE(fresh);
    first.reset();
    const JtBitmap& kept = note->bitmap();
    ASSERT_EQ(kept.width, fresh->width);
    ASSERT_EQ(kept.height, fresh->height);
    EXPECT_EQ(
        std::memcmp(kept.pixels.get(), fresh->pixels.get(),
                    sizeof(uint32_t) * static_cast<size_t>(kept.width) * static_cast<size_t>(kept.height)),
        0);
    for (const auto& d : decoded) EXPECT_FALSE(d.expired());
    second.reset();
    // With both skins destroyed no owner is left. The images must be freed now, so the sharing
    // must not hold a strong reference of its own.
    for (const auto& d : decoded) EXPECT_TRUE(d.expired()) << "an image outlived the last skin";
}

#ifndef _WIN32
TEST_F(SkinTest, NoEmbeddedSkinGivesNoSkin) {
    // The destructor also runs when an ASSERT leaves the test early. The suite set-up is not
    // repeated between tests, so without this the tests that follow would find no embedded images
    // or skin.
    struct Restore {
        ~Restore() {
            jt::platform::clearRegisteredResources();
            registerOrvaneResources();
        }
    } restore;
    jt::platform::clearRegisteredResources();
    EXPECT_EQ(loadEmbeddedSkin(factory), nullptr);
    // Static, like the text below, because the registry is given only an address and a length, and
    // the bytes have to stay valid until the registry is cleared again.
    static const unsigned char nothing[1] = {0};
    jt::platform::registerResource("VORL_SKIN", "SKIN_FILE", nothing, 0);
    EXPECT_EQ(loadEmbeddedSkin(factory), nullptr);
    static const char other[] = "Set Width 3\r\n";
    // One entry has the right name with the wrong type and the next the right type with the wrong
    // name. Neither may be taken, so both parts must match. The length of 13 counts the text with
    // CR LF but without the terminating zero.
    jt::platform::registerResource("VORL_SKIN", "TEXT_FILE", reinterpret_cast<const unsigned char*>(other),
                                   13);
    jt::platform::registerResource("OTHER_SKIN", "SKIN_FILE", reinterpret_cast<const unsigned char*>(other),
                                   13);
    EXPECT_EQ(loadEmbeddedSkin(factory), nullptr);
    // Name and type match in any case. This entry also has to win over the empty one registered
    // above under the same name, or there would still be no skin.
    jt::platform::registerResource("vorl_skin", "skin_file", reinterpret_cast<const unsigned char*>(other),
                                   13);
    std::unique_ptr<JtSkin> skin(loadEmbeddedSkin(factory));
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->width(), 3);
}
#endif

}  // namespace
