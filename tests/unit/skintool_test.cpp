// orvane-skin: the line and reason it gives for every kind of refusal, its renders
// against the editor's own paint of the same skin, its PNG files as libpng reads
// them, hostile skins, and its command line.
#include "SkinTool.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "OrvaneResources.h"
#include "PngWriter.h"
#include "SkinSession.h"
#include "ToolEffects.h"
#include "controls/JtControlLibraries.h"
#include "controls/display/JtDisplayControls.h"
#include "editor/JtEditorPainter.h"
#include "gui/JtSurface.h"
#include "image/PngDecoder.h"
#include "platform/Platform.h"
#include "skin/JtControlFactory.h"
#include "skin/JtSkin.h"
#include "skin/JtSkinParser.h"
#include "skin/JtStream.h"
#include "tuner/TunerPlugin.h"
#ifdef ORVANE_SKINTOOL_LEVEL
#include "LevelResources.h"
#include "params/JtFeature.h"
#include "params/JtHistory.h"
#endif

namespace fs = std::filesystem;
using skintool::Picture;
using skintool::SkinSession;

namespace {

// Tones are generated and played at this rate in blocks of kBlock frames, and loops run to whole
// blocks: 1.5 s is 66150 samples, so the last block starts at 66048 and 259 blocks (66304 samples)
// go through.
constexpr double kRate = 44100.0;
constexpr int kBlock = 256;
#ifdef ORVANE_SKINTOOL_LEVEL
// The skin font's files lie beside the skin text, as the build installs them beside
// the library.
const std::string kLevelFolder = ORVANE_SOURCE_DIR "/examples/level";
#endif

// Gives the named test an empty folder. The process id in the path keeps test runs at the same
// time apart, and the removal clears what an earlier call with the same name left, so calling it
// twice with one name in a test would wipe the first call's files.
fs::path scratch(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("orvane-skintool-" + std::to_string(getpid())) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void writeText(const fs::path& path, const std::string& text) {
    // Binary mode keeps CR, LF and zero bytes as given, which the line-ending and random-byte
    // skins depend on. Opening truncates, so one path can be written again for the next case.
    std::ofstream f(path, std::ios::binary);
    f << text;
}

// The two iterators select the vector's range constructor, so the copy has the string's full
// length, zero bytes included.
std::vector<unsigned char> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::string embeddedTunerSkin() {
    registerOrvaneResources();
    jt::platform::ResourceBytes skin;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(jt::platform::findResource("VORL_SKIN", "SKIN_FILE", skin));
    // Built from pointer and length, so nothing depends on a terminating zero after the resource's
    // bytes.
    return std::string(reinterpret_cast<const char*>(skin.data), skin.size);
}

// The lookup result is dereferenced unchecked, so the name must be one that findEffect knows. The
// command-line tests pass the same name after --effect.
const skintool::ToolEffect& tuner() { return *skintool::findEffect("tuner"); }

// What the tuner's editor shows after a tone (0 Hz: silence) of 1.5 s with Tune at
// tuneNormalised: the full redraw and the paint the view makes, on the effect's own
// skin, without the tool.
struct EditorFace {
    Picture picture;
    int32_t noteIndex = -1;
    int32_t cents = 0;
    // An array of its own rather than a pointer into the plug-in, because the plug-in is destroyed
    // when editorFace returns.
    char frequency[32] = {};
};

// Runs the real plug-in over the tone, copies its readings, then loads the embedded skin against
// that same plug-in and paints page 1 into a memory surface. Rate and Tune are set before resume
// and the audio. The result is the reference that the tool's renders are compared with, so it must
// not go through SkinSession.
EditorFace editorFace(double frequency, float tuneNormalised) {
    registerOrvaneResources();
    TunerPlugin plugin(nullptr);
    plugin.setSampleRate(static_cast<float>(kRate));
    plugin.setParameter(TunerPlugin::kTuneIndex, tuneNormalised);
    plugin.resume();
    std::vector<float> left(kBlock), right(kBlock), outL(kBlock), outR(kBlock);
    float* ins[2] = {left.data(), right.data()};
    float* outs[2] = {outL.data(), outR.data()};
    const double pi = std::acos(-1.0);
    for (long start = 0; start < static_cast<long>(kRate * 1.5); start += kBlock) {
        for (int i = 0; i < kBlock; ++i) {
            // Time counts from the start of the tone, not of the block, so the sine runs on
            // without a jump at block borders. At 0 Hz the argument is 0 throughout and the input
            // is true silence.
            const double t = static_cast<double>(start + i) / kRate;
            left[static_cast<size_t>(i)] = right[static_cast<size_t>(i)] =
                static_cast<float>(0.4 * std::sin(2.0 * pi * frequency * t));
        }
        plugin.processReplacing(ins, outs, kBlock);
    }
    EditorFace face;
    face.noteIndex = plugin.noteIndex();
    face.cents = plugin.cents();
    plugin.readFrequencyText(face.frequency, sizeof face.frequency);

    // The creators are the framework's controls plus the tuner's cent displays. The refusal test
    // builds its factory from the same two tables, so both accept the same keywords.
    JtControlFactory factory(&plugin, kFrameworkControls, kCentDisplayCreators);
    // Declared after the plug-in and the factory, so it is destroyed before them.
    std::unique_ptr<JtSkin> skin(loadEmbeddedSkin(factory));
    EXPECT_NE(skin, nullptr);
    // On failure the caller gets a face with an empty picture, which the size checks in the render
    // test then catch.
    if (!skin) return face;
    skin->attachView(nullptr, nullptr);
    // The picture is taller than the skin by the credit strip: the tuner's skin is 267 x 206 and
    // the surface 267 x 218, so the strip is 12 pixels high. The tool's renders include it too.
    JtSurface surface(skin->width(), skin->height() + JtEditorPainter::kCreditHeight);
    // The full redraw comes first and the controls are painted over it. The last argument of both
    // calls is the page and must be the same.
    JtEditorPainter::redrawAll(surface, *skin, &plugin, 1);
    JtEditorPainter::drawControls(surface, *skin, 1);
    face.picture.width = surface.width();
    face.picture.height = surface.height();
    // The pixels are copied out because the surface ends with this function.
    face.picture.pixels.assign(surface.pixels(),
                               surface.pixels() + static_cast<size_t>(surface.width() * surface.height()));
    return face;
}

// Decodes a PNG file with libpng (which checks every chunk CRC and the zlib checksum)
// into 0x00RRGGBB words.
bool readWithLibpng(const fs::path& path, Picture& out) {
    // The braces zero the whole structure, which libpng's simplified interface requires before the
    // version is set and reading begins.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Set after the header was read, since that call stores the file's own format here, and before
    // PNG_IMAGE_SIZE, which derives the buffer size from it: three bytes for a pixel, so 267 x 218
    // needs 174618 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
    out.width = static_cast<int32_t>(image.width);
    out.height = static_cast<int32_t>(image.height);
    out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    // Packs red, green and blue into one word with the top byte 0: bytes 0x12, 0x34, 0x56 become
    // 0x00123456.
    for (size_t i = 0; i < out.pixels.size(); ++i)
        out.pixels[i] = uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
    png_image_free(&image);
    return true;
}

// The same file through our own decoder, as 0x00RRGGBB words.
bool readWithOurDecoder(const fs::path& path, Picture& out) {
    std::vector<unsigned char> bytes;
    // The file may have at most 2^26 = 67108864 bytes. An unreadable file and a decoder error both
    // give false.
    if (!jt::platform::readFile(path.c_str(), size_t{1} << 26, bytes)) return false;
    JtBitmap bitmap;
    PngInfo info;
    if (decodePngToBitmap(bytes.data(), bytes.size(), info, bitmap) != kPngOk) return false;
    out.width = bitmap.width;
    out.height = bitmap.height;
    out.pixels.assign(bitmap.pixels.get(),
                      bitmap.pixels.get() + size_t(bitmap.width) * size_t(bitmap.height));
    // Clears the top byte, because samePixels compares whole words and the reference pictures are
    // matched on colour alone.
    for (uint32_t& p : out.pixels) p &= 0x00FFFFFFu;
    return true;
}

// What one run of the tool leaves behind: its exit status and the text of its two streams, kept
// apart because tests check that refusals go to out and usage errors to err.
struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Calls the tool's entry point inside the test process, with string streams in place of the
// console, so resources registered by the test are visible to it. The level tests pass their
// example folder as toolDir, where the skin font's files lie.
ToolRun runTool(const std::vector<std::string>& args, const std::string& toolDir = ".") {
    std::ostringstream out, err;
    const int status = skintool::runSkinTool(args, toolDir, out, err);
    return ToolRun{status, out.str(), err.str()};
}

// The lines a small skin starts with so a control line has a font and colours.
const std::string kPrelude =
    "AddResource textcol RGBColour 145 152 159\n"
    "AddResource font DefFont 14 textcol\n"
    "AddResource note PngResource PNG_FILE HX_NOTE 159 50 13\n"
    "Set Width 100\n"
    "Set Height 50\n";  // lines 1 to 5

// A skin text with the line and the full reason expected for its refusal. The line counts from 1
// over the whole text, so the first line after kPrelude is 6; the name in what is used for the
// trace alone.
struct RefusalCase {
    const char* what;
    std::string text;
    int32_t line;
    std::string reason;
};

// Gives n copies, or an empty string for n of 0 or less. Appended to "Set Width", 40 copies of "
// w" make 42 words, more than the 32 that a line may have.
std::string repeated(const std::string& piece, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += piece;
    return text;
}

class SkinTool : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so lookups of the tuner's images and skin succeed
    // without the test registering them.
    void SetUp() override { registerOrvaneResources(); }
};

// Loads each text through SkinSession and compares line number and reason exactly, so a changed
// message must be changed here as well. The first table takes images from the library, the second
// from a folder, and a last load shows that the folder route also succeeds.
TEST_F(SkinTool, EveryRefusalNamesItsLineAndReason) {
    const fs::path dir = scratch("refusals");
    // 40 bytes that are not a PNG, an empty file, a PNG that ends after its header, and
    // whole images under names of the folder's own.
    writeText(dir / "JUNK.png", std::string(40, 'x'));
    // An empty file is expected to count as a missing image, not as one that fails to decode.
    writeText(dir / "EMPTY.png", "");
    jt::platform::ResourceBytes note;
    ASSERT_TRUE(jt::platform::findResource("HX_NOTE", "PNG_FILE", note));
    // A PNG's signature takes 8 bytes and its header chunk 25, so 40 bytes hold a complete header
    // and 7 bytes of the next chunk. The decoder thus gets past the header before it fails, which
    // gives another error than JUNK.
    writeText(dir / "CUT.png", std::string(reinterpret_cast<const char*>(note.data), 40));
    writeText(dir / "NOTE.png", std::string(reinterpret_cast<const char*>(note.data), note.size));
    // A real image, so that the skin font using bad.txt is refused for its description and not for
    // its glyphs.
    writeText(dir / "glyphs.png", std::string(reinterpret_cast<const char*>(note.data), note.size));
    writeText(dir / "bad.txt", "CharHeight 10\n\nCharWidth 200 3\n");

    const RefusalCase cases[] = {
        {"unknown directive", "Set Width 100\n\nAddThing x\n", 3,
         "unknown directive \"AddThing\" (Set, AddResource or AddControl)"},
        {"unknown setting", "# comment\nSet Colour 3\n", 2,
         "unknown setting \"Set Colour\" (Width, Height, PageCount, BackgroundImage, PageFrame or "
         "StartPage)"},
        {"Set without a name", "Set\n", 1, "Set needs a setting name and its value"},
        {"Set Width with two values", "Set Width 1 2\n", 1, "Set Width takes 1 value, got 2"},
        {"Set PageFrame with one value", "Set PageCount 1\nSet PageFrame 1\n", 2,
         "Set PageFrame takes 2 values, got 1"},
        {"start page beyond the pages", "Set PageCount 2\nSet StartPage 3\n", 2, "page 3 outside 1..2"},
        {"page frame before the pages", "Set PageFrame 1 2\n", 1,
         "page 1, but no pages yet (Set PageCount comes first)"},
        {"too many pages", "Set PageCount 5000\n", 1, "page count 5000 above 1024"},
        {"background that is a colour", kPrelude + "Set BackgroundImage textcol\n", 6,
         "resource \"textcol\" is a JtColourResource, not a JtImageResource"},
        {"background never declared", kPrelude + "Set BackgroundImage bg\n", 6,
         "no resource named \"bg\" declared before this line"},
        {"more words than slots", "Set Width" + repeated(" w", 40) + "\n", 1,
         "more than 32 words on one line"},
        {"AddResource without a kind", "AddResource x\n", 1, "AddResource needs a name and a kind"},
        {"unknown resource kind", "AddResource x Colour 1 2 3\n", 1,
         "Colour: unknown resource kind (PngResource, RGBColour, DefFont or SkinFont)"},
        {"colour with two numbers", "AddResource c RGBColour 1 2\n", 1,
         "RGBColour: takes 3 arguments, got 2"},
        {"image with four numbers", "AddResource i PngResource PNG_FILE HX_NOTE 1 1\n", 1,
         "PngResource: takes 5 arguments, got 4"},
        {"font of size 0", "AddResource c RGBColour 1 2 3\nAddResource f DefFont 0 c\n", 2,
         "DefFont: size 0 below 1"},
        {"font before its colour", "AddResource f DefFont 12 c\nAddResource c RGBColour 1 2 3\n", 1,
         "DefFont: no resource named \"c\" declared before this line"},
        {"font coloured by an image", kPrelude + "AddResource f DefFont 12 note\n", 6,
         "DefFont: resource \"note\" is a JtImageResource, not a JtColourResource"},
        {"image not in the library", "AddResource i PngResource PNG_FILE NOPE 1 1 1\n", 1,
         "PngResource: no image \"NOPE\" of type PNG_FILE"},
        {"image of another type", "AddResource i PngResource SKIN_FILE HX_NOTE 1 1 1\n", 1,
         "PngResource: no image \"HX_NOTE\" of type SKIN_FILE"},
        {"AddControl without a keyword", kPrelude + "AddControl 1 0 0 10 10\n", 6,
         "AddControl needs a page, x, y, width, height and a keyword"},
        {"unknown control keyword", kPrelude + "AddControl 1 0 0 10 10 JtNothing a\n", 6,
         "JtNothing: unknown control keyword"},
        {"control with one argument too few", kPrelude + "AddControl 1 0 0 10 10 JtValue Tune\n", 6,
         "JtValue: takes 2 arguments, got 1"},
        {"control with one argument too many",
         kPrelude + "AddControl 1 0 0 10 10 JtImgMeter NoteInt 1 0 note x\n", 6,
         "JtImgMeter: takes 4 arguments, got 5"},
        {"drawn meter with a colour too few",
         kPrelude + "AddControl 1 0 0 10 10 JtDefMeter NoteInt up textcol textcol\n", 6,
         "JtDefMeter: takes 5 arguments, got 4"},
        {"unknown parameter", kPrelude + "AddControl 1 0 0 10 10 JtValue Tone font\n", 6,
         "JtValue: unknown parameter \"Tone\""},
        {"unknown command", kPrelude + "AddControl 1 0 0 10 10 JtImgCommand Reset note\n", 6,
         "JtImgCommand: unknown command \"Reset\""},
        {"command image of one frame, the later of two refusals",
         kPrelude + "AddResource one PngResource PNG_FILE HX_NOTE 159 50 1\n" +
             "AddControl 1 0 0 10 10 JtImgCommand Reset one\n",
         7, "JtImgCommand: image \"one\" has 1 frame, needs at least 2"},
        {"unknown feature", kPrelude + "AddControl 1 0 0 10 10 JtFeatureText Freq font\n", 6,
         "JtFeatureText: unknown feature \"Freq\""},
        {"feature of the wrong type", kPrelude + "AddControl 1 0 0 10 10 JtFeatureText NoteInt font\n", 6,
         "JtFeatureText: feature \"NoteInt\" is a long, not a char*"},
        {"meter on a text feature", kPrelude + "AddControl 1 0 0 10 10 JtImgMeter FreqStr 1 0 note\n", 6,
         "JtImgMeter: feature \"FreqStr\" is a char*, not a long"},
        {"meter scale of 0", kPrelude + "AddControl 1 0 0 10 10 JtImgMeter NoteInt 0 0 note\n", 6,
         "JtImgMeter: scale \"0\" is not above 0"},
        {"second cent feature unknown",
         kPrelude + "AddControl 1 0 0 10 10 JtImgCentDisplay NoteInt CentInx note\n", 6,
         "JtImgCentDisplay: unknown feature \"CentInx\""},
        {"font never declared", kPrelude + "AddControl 1 0 0 10 10 JtValue Tune nofont\n", 6,
         "JtValue: no resource named \"nofont\" declared before this line"},
        {"colour where a font goes", kPrelude + "AddControl 1 0 0 10 10 JtValue Tune textcol\n", 6,
         "JtValue: resource \"textcol\" is a JtColourResource, not a JtFontResource"},
        {"image where a colour goes",
         kPrelude + "AddControl 1 0 0 10 10 JtCentDisplay NoteInt CentInt textcol note textcol\n", 6,
         "JtCentDisplay: resource \"note\" is a JtImageResource, not a JtColourResource"},
        {"lines counted over CR LF, lone CR and blank lines",
         "Set Width 1\r\n\r\n# c\rSet Height 1\n\n\nBad\n", 7,
         "unknown directive \"Bad\" (Set, AddResource or AddControl)"},
        {"a long line's second piece keeps its number",
         "Set Width 1\nSet Height 1" + repeated(" ", 255 - 12) + "Bad\n", 2,
         "unknown directive \"Bad\" (Set, AddResource or AddControl)"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        SkinSession session;
        // The empty third argument means that images come from the library; the last names the
        // folder for the skin font's files. The return value is left unchecked because lines
        // before the refusal may or may not have been enough for a skin, which the comparison
        // below covers.
        session.load(tuner(), bytesOf(c.text), "", dir.string());
        EXPECT_EQ(session.refusal().number, c.line);
        EXPECT_EQ(session.refusal().reason, c.reason);

        // Listening changes nothing: the plug-in's own parse keeps the same lines.
        TunerPlugin plugin(nullptr);
        // Parses the same text once more without the session, against a fresh plug-in, to see what
        // the plug-in alone would keep.
        JtControlFactory factory(&plugin, kFrameworkControls, kCentDisplayCreators);
        JtMemoryStream stream(c.text.data(), c.text.size());
        std::unique_ptr<JtSkin> silent(parseSkin(&stream, factory));
        // Both parses must agree on whether a skin exists at all. ASSERT, because the comparisons
        // below dereference both pointers.
        ASSERT_EQ(silent != nullptr, session.skin() != nullptr);
        if (silent) {
            // Resource and control counts, width and page count stand for the skin's content: a
            // line kept by one parse and dropped by the other would show in one of them for the
            // kinds of line used here.
            EXPECT_EQ(silent->resources().count(), session.skin()->resources().count());
            EXPECT_EQ(silent->controls().count(), session.skin()->controls().count());
            EXPECT_EQ(silent->width(), session.skin()->width());
            EXPECT_EQ(silent->pageCount(), session.skin()->pageCount());
        }
    }

    // Images and skin fonts from a folder, the way check --resources reads them.
    const RefusalCase fromFolder[] = {
        {"image that is not a PNG", "AddResource i PngResource PNG_FILE JUNK 1 1 1\n", 1,
         "PngResource: image \"JUNK\" cannot be decoded (decoder error 28)"},
        {"empty image file", "AddResource i PngResource PNG_FILE EMPTY 1 1 1\n", 1,
         "PngResource: no image \"EMPTY\" of type PNG_FILE"},
        {"image that ends after its header", "AddResource i PngResource PNG_FILE CUT 1 1 1\n", 1,
         "PngResource: image \"CUT\" cannot be decoded (decoder error 30)"},
        {"image missing from the folder", "AddResource i PngResource PNG_FILE HX_METER 1 1 1\n", 1,
         "PngResource: no image \"HX_METER\" of type PNG_FILE"},
        {"skin font without its glyph image", "AddResource f SkinFont bad.txt none.png\n", 1,
         "SkinFont: cannot read the glyph image " + (dir / "none.png").string()},
        {"skin font with a bad description line", "\nAddResource f SkinFont bad.txt glyphs.png\n", 2,
         "SkinFont: description line 3: CharWidth needs a code 32..126 and a width of at least 1"},
        {"skin font outside the folder", "AddResource f SkinFont ../bad.txt glyphs.png\n", 1,
         "SkinFont: \"../bad.txt\" is not a file of the folder itself (no /, \\ or :, not ..)"},
    };
    for (const RefusalCase& c : fromFolder) {
        SCOPED_TRACE(c.what);
        SkinSession session;
        // With a folder as third argument the library is not consulted: HX_METER is one of the
        // tuner's own images, yet it is refused here because the folder has no such file.
        session.load(tuner(), bytesOf(c.text), dir.string(), dir.string());
        EXPECT_EQ(session.refusal().number, c.line);
        EXPECT_EQ(session.refusal().reason, c.reason);
    }
    // The counterpart to the refusals: without a load that succeeds, the table above would also
    // pass if the folder were never read. Refusal number 0 means that no line was refused.
    SkinSession session;
    session.load(tuner(), bytesOf("AddResource n PngResource PNG_FILE NOTE 159 50 13\n"), dir.string(),
                 dir.string());
    EXPECT_EQ(session.refusal().number, 0) << "an image read from the folder loads";
}

// Sizes are compared before the words, so a 2 x 6 and a 3 x 4 picture with the same twelve words
// differ. Words are compared whole, so both sides need the same top byte.
bool samePixels(const Picture& a, const Picture& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// Compares the tool with the editor pixel by pixel, first in silence, then for a tone. For the
// tone the plug-in hears audio while the tool is handed the resulting values as text, so equal
// pictures show that the tool's settings reach the controls as real readings do.
TEST_F(SkinTool, RendersTheEmbeddedSkinAsTheEditorPaintsIt) {
    const std::string text = embeddedTunerSkin();
    // Silence: the tool shows the effect as it starts, which is what the editor shows
    // before any tone.
    const EditorFace silence = editorFace(0.0, 0.5f);
    // Stops here if editorFace could not load the skin and returned an empty picture, and pins the
    // size as 206 rows of skin plus 12 of credit.
    ASSERT_EQ(silence.picture.width, 267);
    ASSERT_EQ(silence.picture.height, 218);
    {
        SkinSession session;
        ASSERT_TRUE(session.load(tuner(), bytesOf(text), "", "."));
        Picture picture;
        // An empty string means success; otherwise render returns the reason. The arguments are
        // page, scale and target.
        ASSERT_EQ(session.render(1, 1, picture), "");
        EXPECT_TRUE(samePixels(picture, silence.picture));
    }
    // A tone 20 cents sharp of 441 Hz: the tool, told the readings and Tune, draws what
    // the editor drew for the real tone.
    const EditorFace tone = editorFace(446.0, 0.6f);
    // These three checks make sure the tone was recognised and changed the picture. Without them
    // the comparison below could pass with two pictures of silence.
    ASSERT_GE(tone.noteIndex, 0);
    ASSERT_NE(tone.frequency[0], '\0');
    ASSERT_FALSE(samePixels(tone.picture, silence.picture));
    SkinSession session;
    ASSERT_TRUE(session.load(tuner(), bytesOf(text), "", "."));
    // The tool takes the value in Hz where the plug-in was given 0.6 of its range; both mean 441.
    // The lower-case "tune" here and "centint" below also check that names match regardless of
    // case.
    EXPECT_EQ(session.setParameter("tune", "441"), "");
    EXPECT_EQ(session.setFeature("NoteInt", std::to_string(tone.noteIndex)), "");
    EXPECT_EQ(session.setFeature("centint", std::to_string(tone.cents)), "");
    EXPECT_EQ(session.setFeature("FreqStr", tone.frequency), "");
    Picture picture;
    ASSERT_EQ(session.render(1, 1, picture), "");
    EXPECT_TRUE(samePixels(picture, tone.picture));

    Picture scaled;
    // At scale 3 a pixel becomes a block of 3 x 3. The pixel at x 5, y 4 of the large picture must
    // equal the one at x 1, y 1 of the small one, which is index 1 * 267 + 1 = 268.
    ASSERT_EQ(session.render(1, 3, scaled), "");
    ASSERT_EQ(scaled.width, 3 * 267);
    ASSERT_EQ(scaled.height, 3 * 218);
    // One flag collects the result, since an expectation inside the loop could report up to 801 x
    // 654 = 523854 failures.
    bool blocks = true;
    for (int32_t y = 0; y < scaled.height; ++y)
        for (int32_t x = 0; x < scaled.width; ++x)
            blocks = blocks && scaled.pixels[size_t(y) * size_t(scaled.width) + size_t(x)] ==
                                   picture.pixels[size_t(y / 3) * 267 + size_t(x / 3)];
    EXPECT_TRUE(blocks);
}

TEST_F(SkinTool, RenderWritesPngFilesThatLibpngAndOurDecoderRead) {
    const fs::path dir = scratch("render");
    writeText(dir / "skin.txt", embeddedTunerSkin());
    const EditorFace silence = editorFace(0.0, 0.5f);
    // The out folder does not exist yet, so this also relies on the tool creating it. No reading
    // is set, which is why the files are compared with the silent face.
    const ToolRun run = runTool(
        {"render", (dir / "skin.txt").string(), "--effect", "tuner", "--out", (dir / "out").string()});
    ASSERT_EQ(run.status, skintool::kExitOk) << run.out << run.err;
    Picture fromLibpng, fromOurs;
    // Two independent readers: libpng shows that the file is valid for other programs, our decoder
    // that the framework can load what the tool writes.
    ASSERT_TRUE(readWithLibpng(dir / "out" / "page1.png", fromLibpng));
    ASSERT_TRUE(readWithOurDecoder(dir / "out" / "page1.png", fromOurs));
    EXPECT_TRUE(samePixels(fromLibpng, silence.picture));
    EXPECT_TRUE(samePixels(fromOurs, silence.picture));
}

// Checks the two checksums on known values, then writes pictures around the block limit and reads
// them back. It needs no registered resources and so does without the fixture.
TEST(SkinToolPng, ChecksumsAndStoredBlocksHoldForEverySize) {
    struct Known {
        std::string data;
        uint32_t crc, adler;
    };
    // Published check values of both sums.
    const Known known[] = {
        {"", 0x00000000u, 0x00000001u},
        {"123456789", 0xCBF43926u, 0x091E01DEu},
        {"Wikipedia", 0xADAAC02Eu, 0x11E60398u},
    };
    for (const Known& k : known) {
        const auto* p = reinterpret_cast<const unsigned char*>(k.data.data());
        EXPECT_EQ(skintool::crc32(p, k.data.size()), k.crc) << k.data;
        EXPECT_EQ(skintool::adler32(p, k.data.size()), k.adler) << k.data;
    }
    // Rows either side of a stored block's 65535-byte limit (21844 pixels and the
    // filter byte make 65533 bytes, 21845 make 65536), and images of many blocks.
    const fs::path dir = scratch("png");
    // A row takes 3 bytes a pixel plus the filter byte. 300 x 300 makes 901 * 300 = 270300 bytes,
    // at least 5 stored blocks, and 7 x 40000 makes 22 * 40000 = 880000, at least 14, so block
    // borders fall inside rows.
    const int32_t sizes[][2] = {{1, 1}, {21844, 1}, {21845, 1}, {300, 300}, {7, 40000}};
    for (const auto& size : sizes) {
        Picture picture;
        picture.width = size[0];
        picture.height = size[1];
        // The seed comes from the size, so a failing picture is the same in the next run: 1 x 1
        // uses 1 * 31 + 1 = 32.
        std::mt19937 random(static_cast<uint32_t>(size[0] * 31 + size[1]));
        // The product is formed in 64 bits, so larger sizes added to the table would not overflow.
        // The mask on the pixel below matches the zero top byte that readWithLibpng produces.
        for (int64_t i = 0; i < int64_t{size[0]} * size[1]; ++i)
            picture.pixels.push_back(random() & 0x00FFFFFFu);
        const fs::path path = dir / "p.png";
        ASSERT_TRUE(
            skintool::writePngFile(path.string(), picture.pixels.data(), picture.width, picture.height));
        Picture back;
        ASSERT_TRUE(readWithLibpng(path, back)) << size[0] << " x " << size[1];
        EXPECT_TRUE(samePixels(back, picture)) << size[0] << " x " << size[1];
    }
    std::vector<unsigned char> out;
    const uint32_t pixel = 0;
    // A zero width, a negative height and a null pointer must be refused. The first two calls pass
    // a valid pixel, so the size alone is the cause.
    EXPECT_FALSE(skintool::encodePng(&pixel, 0, 1, out));
    EXPECT_FALSE(skintool::encodePng(&pixel, 1, -1, out));
    EXPECT_FALSE(skintool::encodePng(nullptr, 1, 1, out));
}

// Gives the tool extreme, damaged and foreign input and expects a defined status and readable text
// from both commands, with no crash and no silent end.
TEST_F(SkinTool, HostileSkinsEndWithAClearResult) {
    const fs::path dir = scratch("hostile");
    // Resources alone set no window size, so this skin passes check but leaves render with nothing
    // to draw.
    std::string manyLines;
    for (int i = 0; i < 10000; ++i) manyLines += "AddResource c" + std::to_string(i) + " RGBColour 1 2 3\n";
    std::string manyBad = "Set Width 10\n";
    for (int i = 0; i < 10000; ++i) manyBad += "Set Width 10 x\n";
    std::string binary;
    std::mt19937 random(7);
    for (int i = 0; i < 65536; ++i) binary += static_cast<char>(random() & 0xFF);
    jt::platform::ResourceBytes image;
    ASSERT_TRUE(jt::platform::findResource("VORL_BG", "PNG_FILE", image));

    // The two commands have separate statuses because check judges the lines, while render also
    // needs a window it can draw. A skin with good lines and an impossible size therefore passes
    // one and is refused by the other.
    struct Hostile {
        const char* what;
        std::string text;
        int checkStatus;
        int renderStatus;
        std::string expected;  // in the render's output
    };
    // Sizes in the messages include the 12 credit rows: 2000000000 gives 2000000012 and -40 gives
    // -28. For the far control, x plus width is 4000000000, beyond a signed 32-bit integer, yet
    // the page must still be drawn. A PNG begins with byte 0x89, "PNG" and CR LF, so its first
    // line is that one word, shown with the byte escaped.
    const Hostile cases[] = {
        {"huge window", "Set Width 2000000000\nSet Height 2000000000\n", skintool::kExitOk,
         skintool::kExitRefused,
         "skin.txt: not drawn: the window of 2000000000 x 2000000012 pixels is larger than 67108864 pixels"},
        {"negative window", "Set Width -5\nSet Height -40\n", skintool::kExitOk, skintool::kExitRefused,
         "skin.txt: not drawn: the window is -5 x -28 pixels: nothing to draw"},
        {"controls far outside",
         "Set Width 20\nSet Height 20\nAddResource c RGBColour 1 2 3\n"
         "AddControl 1 2000000000 -2000000000 2000000000 2000000000 JtCentDisplay NoteInt CentInt c c c\n",
         skintool::kExitOk, skintool::kExitOk, "wrote"},
        {"10,000 resources", manyLines, skintool::kExitOk, skintool::kExitRefused, "nothing to draw"},
        {"10,000 refused lines", manyBad, skintool::kExitRefused, skintool::kExitRefused,
         "skin.txt:2: refused: Set Width takes 1 value, got 2\n    Set Width 10 x\n"
         "the editor keeps the lines before it (window 10 x 0, 0 resources, 0 controls) and reads nothing "
         "after it\n"},
        {"random bytes", binary, skintool::kExitRefused, skintool::kExitRefused, "skin.txt:1: refused:"},
        {"a PNG for a skin", std::string(reinterpret_cast<const char*>(image.data), image.size),
         skintool::kExitRefused, skintool::kExitRefused,
         "skin.txt:1: refused: unknown directive \"\\x89PNG\""},
        {"nothing", "", skintool::kExitRefused, skintool::kExitRefused,
         "skin.txt: no lines: the plug-in would have no editor"},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path skin = dir / "skin.txt";
        writeText(skin, c.text);
        const ToolRun checked = runTool({"check", skin.string(), "--effect", "tuner"});
        EXPECT_EQ(checked.status, c.checkStatus) << checked.out;
        // A refused skin is a result, not a usage error, so its text belongs in out and err stays
        // empty.
        EXPECT_EQ(checked.err, "");
        EXPECT_FALSE(checked.out.empty());
        // Skin text is quoted in the messages, so the random bytes and the PNG must come out
        // escaped: apart from line feeds, codes 32 to 126 are allowed.
        for (char ch : checked.out) EXPECT_TRUE(ch == '\n' || (ch >= 32 && ch < 127)) << "unprintable output";
        const ToolRun rendered =
            runTool({"render", skin.string(), "--effect", "tuner", "--out", (dir / "out").string()});
        EXPECT_EQ(rendered.status, c.renderStatus) << rendered.out << rendered.err;
        EXPECT_NE(rendered.out.find(c.expected), std::string::npos) << rendered.out;
    }
}

// Wrong arguments and files that cannot be read must all end the same way, so a script can tell
// them from a refused skin by the status.
TEST_F(SkinTool, UsageErrorsAndUnreadableFilesAreOneLineAndStatusTwo) {
    const fs::path dir = scratch("usage");
    const std::string skin = (dir / "skin.txt").string();
    writeText(skin, embeddedTunerSkin());
    const std::string out = (dir / "out").string();
    const std::string missing = (dir / "missing.txt").string();
    // Besides missing words, the list has a folder given as skin, two skins, an option that
    // belongs to another command, a scale with trailing text, page 2 of a one-page skin, a setting
    // without "=", and an output folder whose name is already a file. Each row should have one
    // mistake, or it no longer shows which one was caught.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"check"},
        {"check", skin},
        {"check", skin, "--effect"},
        {"check", skin, "--effect", "drum"},
        {"check", missing, "--effect", "tuner"},
        {"check", dir.string(), "--effect", "tuner"},
        {"check", skin, skin, "--effect", "tuner"},
        {"check", skin, "--effect", "tuner", "--resources", missing},
        {"check", skin, "--effect", "tuner", "--out", out},
        {"render", skin, "--effect", "tuner"},
        {"render", skin, "--effect", "tuner", "--out", out, "--scale", "0"},
        {"render", skin, "--effect", "tuner", "--out", out, "--scale", "2x"},
        {"render", skin, "--effect", "tuner", "--out", out, "--page", "2"},
        {"render", skin, "--effect", "tuner", "--out", out, "--set", "FreqStr"},
        {"render", skin, "--effect", "tuner", "--out", out, "--set", "Nope=1"},
        {"render", skin, "--effect", "tuner", "--out", out, "--set", "NoteInt=many"},
        {"render", skin, "--effect", "tuner", "--out", out, "--param", "Gain=1"},
        {"render", skin, "--effect", "tuner", "--out", skin},
        {"dump-embedded", "--effect", "tuner"},
        {"dump-embedded", skin, "--effect", "tuner", "--out", out},
    };
    for (const auto& args : cases) {
        std::string line;
        for (const std::string& a : args) line += a + " ";
        SCOPED_TRACE(line);
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.status, skintool::kExitUsage);
        // Searching backwards from position 0 can match at the start alone, so this is a test for
        // the prefix.
        EXPECT_EQ(run.err.rfind("orvane-skin: ", 0), 0u) << run.err;
        // Exactly one line feed: the message is a single line and is ended.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // Asking for help is no error: the text goes to out and the status is the one for success.
    const ToolRun help = runTool({"--help"});
    EXPECT_EQ(help.status, skintool::kExitOk);
    EXPECT_NE(help.out.find("dump-embedded --effect"), std::string::npos);
}

// Dumps the embedded skin with its images and checks it twice, with images from the library and
// from the dumped folder. Equal output shows that the dump is complete and that an author can
// start from it.
TEST_F(SkinTool, DumpedSkinChecksFromItsFolderAsFromTheLibrary) {
    const fs::path dir = scratch("dump");
    const ToolRun dumped = runTool({"dump-embedded", "--effect", "tuner", "--out", dir.string()});
    ASSERT_EQ(dumped.status, skintool::kExitOk) << dumped.err;
    for (const char* file : {"skin.txt", "VORL_BG.png", "HX_NOTE.png", "HX_METER.png"})
        EXPECT_TRUE(fs::exists(dir / file)) << file;
    const std::string skin = (dir / "skin.txt").string();
    const ToolRun embedded = runTool({"check", skin, "--effect", "tuner"});
    const ToolRun folder = runTool({"check", skin, "--effect", "tuner", "--resources", dir.string()});
    EXPECT_EQ(embedded.status, skintool::kExitOk) << embedded.out;
    EXPECT_EQ(folder.status, skintool::kExitOk) << folder.out;
    EXPECT_EQ(folder.out, embedded.out);
    // check reports the skin's own height of 206, without the credit rows that the rendered 218
    // includes.
    EXPECT_NE(embedded.out.find("window 267 x 206"), std::string::npos) << embedded.out;
    EXPECT_NE(embedded.out.find("skin.txt:18: control JtImgCentDisplay on page 1 at 9,133 size 248 x 25"),
              std::string::npos)
        << embedded.out;

    // An author's edit: the meter strip removed from the folder stops the skin there.
    fs::remove(dir / "HX_METER.png");
    const ToolRun broken = runTool({"check", skin, "--effect", "tuner", "--resources", dir.string()});
    EXPECT_EQ(broken.status, skintool::kExitRefused);
    EXPECT_EQ(
        broken.out.rfind("skin.txt:8: refused: PngResource: no image \"HX_METER\" of type PNG_FILE\n", 0), 0u)
        << broken.out;
    // Resources alone give no window: the plug-in drops such a skin.
    EXPECT_NE(broken.out.find("\nnothing before it was kept: the plug-in would have no editor\n"),
              std::string::npos)
        << broken.out;
}

#ifdef ORVANE_SKINTOOL_LEVEL
// Orvane Level's pages as its editor paints them, after a tone of the given amplitude
// (0: none) through the effect built as its library builds it, with the values its
// meters then show.
struct LevelFaces {
    std::vector<Picture> pages;  // pages 1 to 3
    // Feature names with their values as text, in the form SkinSession::setFeature takes, so the
    // test can hand them on unchanged.
    std::vector<std::pair<std::string, std::string>> readings;
};

// Seventeen significant digits bring a double back bit for bit when read again: 0.25 stays "0.25",
// 0.1 becomes "0.10000000000000001". With fewer, a meter could land on another pixel than the
// editor's. The longest finite result has 24 characters and fits the buffer.
std::string exactly(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// The level counterpart of editorFace, with three pages and the readings gathered from the
// effect's features. The resources and the module folder must be in place before the skin is
// loaded.
LevelFaces levelFaces(double amplitude) {
    LevelFaces faces;
    // Both effects register their skin under the name VORL_SKIN, so the table is emptied before
    // Level's resources go in. It holds Level's when this returns.
    jt::platform::clearRegisteredResources();
    registerLevelResources();
    jt::platform::setModuleFolder(kLevelFolder.c_str());
    std::unique_ptr<JtPlugin> effect(skintool::findEffect("level")->create());
    effect->resume();
    std::vector<float> left(kBlock), right(kBlock), outL(kBlock), outR(kBlock);
    float* ins[2] = {left.data(), right.data()};
    float* outs[2] = {outL.data(), outR.data()};
    const double pi = std::acos(-1.0);
    // With amplitude 0 the condition fails at once and no block is processed, so the effect stays
    // as it was after resume. Otherwise 0.5 s is 22050 samples, rounded up to 87 blocks.
    for (long start = 0; amplitude > 0.0 && start < static_cast<long>(kRate * 0.5); start += kBlock) {
        for (int i = 0; i < kBlock; ++i) {
            const double t = static_cast<double>(start + i) / kRate;
            left[static_cast<size_t>(i)] = static_cast<float>(amplitude * std::sin(2.0 * pi * 220.0 * t));
            // Half the level on the right, so a picture with the two channels swapped would not
            // match.
            right[static_cast<size_t>(i)] = left[static_cast<size_t>(i)] * 0.5f;
        }
        effect->processReplacing(ins, outs, kBlock);
    }
    for (int32_t i = 0; i < effect->featureCount(); ++i) {
        JtFeature* f = effect->feature(i);
        if (f->hasType(JtFeature::kTypeHistory) && amplitude > 0.0) {
            // The tone's own history has no value to give; a steady one has.
            auto* history = static_cast<JtHistory*>(f->value());
            // Pushes as many entries as the history holds, so the tone's own are replaced and one
            // number describes it. The same amplitude is then recorded as the reading: 0.25 is
            // passed on as "0.25".
            for (int32_t k = 0; k < history->size(); ++k)
                history->push(JtHistoryEntry{0.0, amplitude, -amplitude, 0.0});
            faces.readings.emplace_back(f->name(), exactly(amplitude));
        }
        // The declared type decides how the untyped value pointer is read, so the casts must
        // follow it: double, 32-bit integer, or a pointer to a char pointer. In silence a history
        // matches none of these and gives no reading.
        if (f->hasType(JtFeature::kTypeDouble))
            faces.readings.emplace_back(f->name(), exactly(*static_cast<const double*>(f->value())));
        else if (f->hasType(JtFeature::kTypeLong))
            faces.readings.emplace_back(f->name(), std::to_string(*static_cast<const int32_t*>(f->value())));
        else if (f->hasType(JtFeature::kTypeText))
            faces.readings.emplace_back(f->name(), *static_cast<const char* const*>(f->value()));
    }
    JtControlFactory factory(effect.get(), kFrameworkControls);
    std::unique_ptr<JtSkin> skin(loadEmbeddedSkin(factory));
    EXPECT_NE(skin, nullptr);
    if (!skin) return faces;
    // Attached once for all pages, with null for both arguments as the test has no window.
    skin->attachView(nullptr, nullptr);
    for (int32_t page = 1; page <= 3; ++page) {
        // A new surface for each page, so nothing painted on one page can show on the next.
        JtSurface surface(skin->width(), skin->height() + JtEditorPainter::kCreditHeight);
        JtEditorPainter::redrawAll(surface, *skin, effect.get(), page);
        JtEditorPainter::drawControls(surface, *skin, page);
        Picture p;
        p.width = surface.width();
        p.height = surface.height();
        p.pixels.assign(surface.pixels(), surface.pixels() + size_t(p.width) * size_t(p.height));
        faces.pages.push_back(std::move(p));
    }
    skin.reset();
    return faces;
}

std::string embeddedLevelSkin() {
    // Replaces whatever was registered before, as levelFaces does, so the lookup finds Level's
    // skin and not the tuner's of the same name.
    jt::platform::clearRegisteredResources();
    registerLevelResources();
    jt::platform::ResourceBytes skin;
    EXPECT_TRUE(jt::platform::findResource("VORL_SKIN", "SKIN_FILE", skin));
    return std::string(reinterpret_cast<const char*>(skin.data), skin.size);
}

TEST(SkinToolLevel, TheEmbeddedSkinPassesAndRendersAsTheEditorPaintsIt) {
    const fs::path dir = scratch("level");
    writeText(dir / "skin.txt", embeddedLevelSkin());
    // The skin font's files are not in the resource table, so the tool is told the folder where
    // they lie.
    const ToolRun checked =
        runTool({"check", (dir / "skin.txt").string(), "--effect", "level"}, kLevelFolder);
    EXPECT_EQ(checked.status, skintool::kExitOk) << checked.out;
    EXPECT_NE(checked.out.find(", 3 pages, start page 1"), std::string::npos) << checked.out;
    // Dumped with its font files (a description shared by two fonts written once), it
    // checks from its folder as from the library.
    const fs::path dumped = scratch("level-dump");
    const ToolRun dump =
        runTool({"dump-embedded", "--effect", "level", "--out", dumped.string()}, kLevelFolder);
    EXPECT_EQ(dump.status, skintool::kExitOk) << dump.err;
    const std::string fontLine = "wrote " + (dumped / "level_font.txt").string() + "\n";
    // First and last occurrence being equal means the line is there at most once. It also holds
    // when the line is absent, as both searches then give npos, so the next check is needed too.
    EXPECT_EQ(dump.out.find(fontLine), dump.out.rfind(fontLine)) << dump.out;
    EXPECT_NE(dump.out.find(fontLine), std::string::npos) << dump.out;
    // Runs with the default tool folder, so the fonts must come from the dumped files that
    // --resources names.
    const ToolRun fromFolder = runTool(
        {"check", (dumped / "skin.txt").string(), "--effect", "level", "--resources", dumped.string()});
    EXPECT_EQ(fromFolder.out, checked.out);

    const LevelFaces silence = levelFaces(0.0);
    // levelFaces returns no pages when the skin does not load, so the count is asserted before
    // pages are indexed.
    ASSERT_EQ(silence.pages.size(), 3u);
    const LevelFaces tone = levelFaces(0.25);
    ASSERT_EQ(tone.pages.size(), 3u);
    // If the tone left these pages as they were in silence, the comparisons below would say
    // nothing about the readings.
    EXPECT_FALSE(samePixels(tone.pages[0], silence.pages[0])) << "the tone moves the meters";
    EXPECT_FALSE(samePixels(tone.pages[1], silence.pages[1])) << "and draws a history";

    const std::string text = embeddedLevelSkin();
    // A new session for each face, so values set for one cannot carry over into the other. The
    // silent face still sets its readings, as these are what the effect reports after resume.
    for (const LevelFaces* faces : {&silence, &tone}) {
        SkinSession session;
        ASSERT_TRUE(session.load(*skintool::findEffect("level"), bytesOf(text), "", kLevelFolder));
        EXPECT_EQ(session.refusal().number, 0) << session.refusal().reason;
        for (const auto& [name, value] : faces->readings)
            EXPECT_EQ(session.setFeature(name, value), "") << name;
        // Pages count from 1 while the vector counts from 0, so page 3 is compared with entry 2.
        for (int32_t page = 1; page <= 3; ++page) {
            Picture picture;
            ASSERT_EQ(session.render(page, 1, picture), "");
            EXPECT_TRUE(samePixels(picture, faces->pages[size_t(page - 1)])) << "page " << page;
        }
    }
}
#endif

}  // namespace
