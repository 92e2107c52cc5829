/*
 * Runs the skin tool's three commands: checking a skin text, rendering its pages to PNG files, and
 * writing out an effect's embedded skin, images and fonts. runSkinTool parses the arguments into
 * Options and hands them to one command function. Checking and rendering share a path: read the
 * file, load it into a SkinSession, print any refusal, then list the contents or draw the pages.
 * Usage and file errors are thrown as Failure and turned into a message and a status in
 * runSkinTool, while a refused skin is an ordinary result with its own status.
 */
#include "SkinTool.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "PngWriter.h"
#include "SkinSession.h"
#include "ToolEffects.h"
#include "base/JtText.h"
#include "controls/display/JtControl.h"
#include "platform/Platform.h"
#include "shell/JtPlugin.h"
#include "skin/JtFont.h"
#include "skin/JtLineReader.h"
#include "skin/JtResource.h"
#include "skin/JtSkin.h"
#include "skin/JtSkinFont.h"
#include "skin/JtStream.h"

namespace skintool {
namespace {

// 16 MiB, or 16777216 bytes. It also bounds the font files that dumpEmbedded copies.
constexpr size_t kMaxSkinFileSize = size_t{16} << 20;
constexpr const char* kProgram = "orvane-skin";

std::string usage() {
    const std::string effects = effectNames();
    return std::string("usage:\n") + "  " + kProgram + " check SKIN.txt --effect " + effects +
           " [--resources DIR]\n" + "  " + kProgram + " render SKIN.txt --effect " + effects +
           " [--resources DIR] --out DIR [--page N]\n" +
           "         [--set FEATURE=VALUE]... [--param NAME=VALUE]... [--scale K]\n" + "  " + kProgram +
           " dump-embedded --effect " + effects + " --out DIR\n";
}

// A usage error or an unreadable file: one line, status 2.
struct Failure {
    std::string message;
};

// An empty string means the option was not given. Once parseOptions returns, `effect` is set, and
// so are the skin file and output folder for the commands that need them. `sets` and `params` keep
// the order and any repeats from the command line, so the last assignment to a name is applied
// last.
struct Options {
    std::string command;
    std::string skinFile;
    const ToolEffect* effect = nullptr;
    std::string resources;
    std::string out;
    int32_t page = 0;  // 0: every page
    int32_t scale = 1;
    std::vector<std::pair<std::string, std::string>> sets;
    std::vector<std::pair<std::string, std::string>> params;
};

// Both limits are inclusive, and `out` is written only on success. strtol may return a 64-bit
// long, so the range check also guards the narrowing.
bool readInt(const std::string& text, int32_t low, int32_t high, int32_t& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// Splits at the first '=', so "a=b=c" gives "a" and "b=c". "a=" is allowed and gives an empty
// value, while "=5" is refused for lack of a name.
std::pair<std::string, std::string> splitAssignment(const std::string& option, const std::string& text) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) throw Failure{option + " takes NAME=VALUE, not \"" + text + "\""};
    return {text.substr(0, eq), text.substr(eq + 1)};
}

// The command has to come first, because it decides which options the loop accepts. Options and
// the skin file may then follow in either order, and what is required is checked only after the
// loop.
Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    if (args.empty())
        throw Failure{"no command (check, render or dump-embedded); see " + std::string(kProgram) +
                      " --help"};
    o.command = args[0];
    if (o.command != "check" && o.command != "render" && o.command != "dump-embedded")
        throw Failure{"unknown command \"" + o.command + "\" (check, render or dump-embedded)"};
    const bool render = o.command == "render";
    const bool dump = o.command == "dump-embedded";
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves the loop on to the option's value. `a` was bound before the move, so messages
        // still name the option and not its value.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw Failure{a + " needs a value"};
            return args[++i];
        };
        // Each branch also tests the command, so an option that belongs to another one falls
        // through to the "unknown option" branch: "check" with --out is refused there.
        if (a == "--effect") {
            const std::string& name = value();
            o.effect = findEffect(name);
            if (!o.effect) throw Failure{"unknown effect \"" + name + "\" (" + effectNames() + ")"};
        } else if (a == "--resources" && !dump) {
            o.resources = value();
            if (!std::filesystem::is_directory(o.resources))
                throw Failure{"--resources " + o.resources + " is not a folder"};
        } else if (a == "--out" && (render || dump)) {
            o.out = value();
        } else if (a == "--page" && render) {
            const std::string& v = value();
            // Only the general limit can be checked here; the skin's own page count is known after
            // loading, and render() compares against it.
            if (!readInt(v, 1, JtSkin::kMaxPageCount, o.page))
                throw Failure{"--page takes a page number, not \"" + v + "\""};
        } else if (a == "--scale" && render) {
            const std::string& v = value();
            if (!readInt(v, 1, SkinSession::kMaxScale, o.scale))
                throw Failure{"--scale takes 1 to " + std::to_string(SkinSession::kMaxScale) + ", not \"" +
                              v + "\""};
        } else if (a == "--set" && render) {
            o.sets.push_back(splitAssignment(a, value()));
        } else if (a == "--param" && render) {
            o.params.push_back(splitAssignment(a, value()));
        } else if (!a.empty() && a[0] == '-') {
            throw Failure{"unknown option " + a + " for " + o.command};
        } else if (o.skinFile.empty() && !dump) {
            // The first plain word is the skin file. A second one, or one given to dump-embedded,
            // ends in the error below.
            o.skinFile = a;
        } else {
            throw Failure{"unexpected argument \"" + a + "\""};
        }
    }
    if (!o.effect) throw Failure{o.command + " needs --effect " + effectNames()};
    if (!dump && o.skinFile.empty()) throw Failure{o.command + " needs a skin file"};
    if ((render || dump) && o.out.empty()) throw Failure{o.command + " needs --out DIR"};
    return o;
}

std::vector<unsigned char> readSkinFile(const std::string& path) {
    std::vector<unsigned char> bytes;
    // Tested first so that a folder gets its own message instead of a plain read error.
    if (std::filesystem::is_directory(path)) throw Failure{"cannot read " + path + ": it is a folder"};
    if (!jt::platform::readFile(path.c_str(), kMaxSkinFileSize, bytes)) {
        // The size is looked up only after the read has failed, to tell a file that is too large
        // from other causes. The error_code form does not throw for a missing file, which then
        // gets the general message.
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        if (!ec && size > kMaxSkinFileSize)
            throw Failure{"cannot read " + path + ": larger than " + std::to_string(kMaxSkinFileSize) +
                          " bytes"};
        throw Failure{"cannot read " + path};
    }
    return bytes;
}

// The error code is ignored on purpose: what counts is whether a folder is there afterwards. An
// existing folder is accepted, and a file of that name is not.
void makeFolder(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir)) throw Failure{"cannot create the folder " + dir};
}

// The words of one skin line, as the parser splits it.
std::vector<std::string> wordsOf(const std::string& line) {
    JtMemoryStream stream(line.data(), line.size());
    JtLineReader reader(&stream);
    std::vector<std::string> words;
    if (!reader.start() || !reader.readLine()) return words;
    reader.tokenize();
    // Copied into strings, because the reader and its tokens end with this function.
    for (int32_t i = 0; i < reader.tokenCount(); ++i) words.emplace_back(reader.token(i));
    return words;
}

// Each cast is allowed only by the type check just before it. Other resource types are described
// by their type name alone.
std::string describe(const JtResource& resource) {
    if (isResourceOfType(&resource, JtImageResource::kTypeName)) {
        const auto& image = static_cast<const JtImageResource&>(resource);
        std::string text = "image " + std::to_string(image.bitmap().width) + " x " +
                           std::to_string(image.bitmap().height) + ", " + std::to_string(image.frameCount()) +
                           " frame" + (image.frameCount() == 1 ? "" : "s") + " of " +
                           std::to_string(image.frameWidth()) + " x " + std::to_string(image.frameHeight());
        // Frames are cells of a rows x columns grid. With 2 rows, 3 columns and 8 frames there are
        // only 6 cells, so the note is added; frames with no width or height get it too.
        const int64_t cells = int64_t{image.rows()} * image.columns();
        if (image.frameWidth() < 1 || image.frameHeight() < 1 || cells < image.frameCount())
            text += " (the grid holds " + std::to_string(cells) + ": no frame is ever drawn)";
        return text;
    }
    if (isResourceOfType(&resource, JtColourResource::kTypeName)) {
        const JtColour& c = static_cast<const JtColourResource&>(resource).colour();
        return "colour " + std::to_string(c.red) + " " + std::to_string(c.green) + " " +
               std::to_string(c.blue);
    }
    if (isResourceOfType(&resource, JtFontResource::kTypeName)) {
        // A font resource may hold no font, which is shown as 0 pixels high.
        const JtFont* font = static_cast<const JtFontResource&>(resource).font();
        return "font " + std::to_string(font ? font->getHeight() : 0) + " pixels high";
    }
    return resource.typeName();
}

std::string plural(int64_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// Needs a loaded skin, since session.skin() is dereferenced at once; check() makes sure of that.
void printSkin(const SkinSession& session, const std::string& file, std::ostream& out) {
    const JtSkin& skin = *session.skin();
    out << "window " << skin.width() << " x " << skin.height() << " (" << skin.width() << " x "
        << int64_t{skin.height()} + 12 << " with the credit strip), " << plural(skin.pageCount(), "page")
        << ", start page " << skin.startPage();
    if (skin.background()) out << ", background \"" << skin.background()->name() << "\"";
    out << "\n";
    // Accepted lines carry no link to what they created, so they are paired by order: the third
    // resource line with the third resource, and likewise for controls. This relies on the skin
    // adding one object per accepted line, in line order. The count checks keep a mismatch from
    // reading past the end.
    int32_t resource = 0, control = 0;
    for (const SkinLine& line : session.accepted()) {
        if (line.kind == JtSkinReporter::LineKind::kResource && resource < skin.resources().count()) {
            const JtResource* r = skin.resources().at(resource++);
            out << file << ":" << line.number << ": resource \"" << r->name() << "\": " << describe(*r)
                << "\n";
        } else if (line.kind == JtSkinReporter::LineKind::kControl && control < skin.controls().count()) {
            const JtControl* c = skin.controls().at(control++);
            const std::vector<std::string> words = wordsOf(line.text);
            // The seventh word of the line is printed as the control's kind, or "?" when the line
            // is shorter.
            out << file << ":" << line.number << ": control " << (words.size() > 6 ? words[6] : "?")
                << " on page " << c->page() << " at " << c->x() << "," << c->y() << " size " << c->width()
                << " x " << c->height();
            // The sums are 64-bit because positions and sizes come from the skin and could
            // overflow 32 bits. In a window 400 wide, a control at 380 with width 20 ends exactly
            // on the edge and passes; at 390 it is flagged.
            if (int64_t{c->x()} + c->width() > skin.width() ||
                int64_t{c->y()} + c->height() > skin.height() || c->x() < 0 || c->y() < 0)
                out << " (reaches beyond the window)";
            out << "\n";
        }
    }
}

// The refusal, the way compilers point at a line. True when something was refused.
bool printRefusal(const SkinSession& session, const std::string& file, std::ostream& out) {
    const Refusal& r = session.refusal();
    // A line number of 0 means nothing was refused. There may still be no skin, for a text without
    // lines, so callers test session.skin() separately.
    if (r.number == 0) {
        if (!session.skin()) out << file << ": no lines: the plug-in would have no editor\n";
        return false;
    }
    // Both the reason and the line pass through printable(), so control bytes in a skin do not
    // reach the terminal.
    out << file << ":" << r.number << ": refused: " << printable(r.reason) << "\n";
    out << "    " << printable(r.text) << "\n";
    // A refusal in mid-file can leave a usable skin, and the message tells that case from one
    // where nothing was kept.
    if (const JtSkin* skin = session.skin())
        out << "the editor keeps the lines before it (window " << skin->width() << " x " << skin->height()
            << ", " << plural(skin->resources().count(), "resource") << ", "
            << plural(skin->controls().count(), "control") << ") and reads nothing after it\n";
    else
        out << "nothing before it was kept: the plug-in would have no editor\n";
    return true;
}

// "skins/a.txt" gives "a.txt", and a path without a slash is returned whole. Messages use this
// short form.
std::string fileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int check(const Options& o, const std::string& toolDir, std::ostream& out) {
    const std::vector<unsigned char> text = readSkinFile(o.skinFile);
    SkinSession session;
    // Skin fonts come from the resources folder when one is given, otherwise from the tool's own
    // folder. The result of load() is not needed, as session.skin() tells the same.
    session.load(*o.effect, text, o.resources, o.resources.empty() ? toolDir : o.resources);
    const std::string file = fileName(o.skinFile);
    const bool refused = printRefusal(session, file, out);
    if (!session.skin()) return kExitRefused;
    // The listing is printed only for a text accepted in full. A partly kept skin still ends with
    // the refused status.
    if (!refused) {
        out << file << ": accepted\n";
        printSkin(session, file, out);
    }
    return refused ? kExitRefused : kExitOk;
}

// Lists the names the effect does have, to complete the error message for an unknown --set or
// --param name.
std::string namesOf(const JtPlugin& plugin, bool features) {
    std::string names;
    const int32_t n = features ? plugin.featureCount() : plugin.parameterCount();
    for (int32_t i = 0; i < n; ++i) {
        if (!names.empty()) names += ", ";
        if (features)
            names += plugin.feature(i)->name();
        else
            names += plugin.parameter(i)->shortName();
    }
    return names;
}

// Draws whatever skin was kept, even after a refusal, but then returns the refused status, so a
// script can have pictures and still see the problem.
int render(const Options& o, const std::string& toolDir, std::ostream& out) {
    const std::vector<unsigned char> text = readSkinFile(o.skinFile);
    // Done after reading the skin file, so an unreadable file leaves no new folder behind.
    makeFolder(o.out);
    SkinSession session;
    session.load(*o.effect, text, o.resources, o.resources.empty() ? toolDir : o.resources);
    const std::string file = fileName(o.skinFile);
    const bool refused = printRefusal(session, file, out);
    if (!session.skin()) return kExitRefused;

    // A skin exists here, so the effect does too and plugin() can be dereferenced. Parameters are
    // applied before features; where both reach the same value, the one from --set stands.
    for (const auto& [name, value] : o.params) {
        const std::string problem = session.setParameter(name, value);
        if (!problem.empty())
            throw Failure{"--param: " + problem + " (" + namesOf(*session.plugin(), false) + ")"};
    }
    for (const auto& [name, value] : o.sets) {
        const std::string problem = session.setFeature(name, value);
        if (!problem.empty())
            throw Failure{"--set: " + problem + " (" + namesOf(*session.plugin(), true) + ")"};
    }

    // A skin that reports no pages is still drawn once, as page 1.
    const int32_t pages = std::max(1, session.skin()->pageCount());
    if (o.page > pages)
        throw Failure{"--page " + std::to_string(o.page) + ": the skin has " + plural(pages, "page")};
    // Without --page, o.page is 0 and the range is 1 to `pages`. With --page 2 both ends are 2,
    // and only page2.png is written.
    const int32_t first = o.page > 0 ? o.page : 1;
    const int32_t last = o.page > 0 ? o.page : pages;
    for (int32_t page = first; page <= last; ++page) {
        Picture picture;
        const std::string problem = session.render(page, o.scale, picture);
        if (!problem.empty()) {
            out << file << ": not drawn: " << problem << "\n";
            // Stops at the first page that cannot be drawn; files already written for earlier
            // pages stay.
            return kExitRefused;
        }
        const std::string path = o.out + "/page" + std::to_string(page) + ".png";
        if (!writePngFile(path, picture.pixels.data(), picture.width, picture.height))
            throw Failure{"cannot write " + path};
        out << "wrote " << path << " (" << picture.width << " x " << picture.height << ")\n";
    }
    return refused ? kExitRefused : kExitOk;
}

// A failed open, write or close each leaves the stream in a failed state, so the single test after
// close() covers them all. Closing first matters, because buffered data may be written only then.
void writeFile(const std::string& path, const unsigned char* data, size_t size) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    f.close();
    if (!f) throw Failure{"cannot write " + path};
}

// The files of the SkinFont lines of a skin text.
std::vector<std::string> skinFontFiles(const jt::platform::ResourceBytes& skin) {
    std::vector<std::string> files;
    JtMemoryStream stream(skin.data, skin.size);
    JtLineReader reader(&stream);
    if (!reader.start()) return files;
    while (reader.readLine()) {
        reader.tokenize();
        // A font line has exactly five words, and the last two are both file names. Only plain
        // names are kept, since dumpEmbedded joins them to folder paths for reading and writing.
        if (reader.tokenCount() == 5 && jtEqualsNoCase(reader.token(0), "AddResource") &&
            jtEqualsNoCase(reader.token(2), "SkinFont")) {
            for (int32_t i = 3; i < 5; ++i) {
                const std::string file = reader.token(i);
                // Two fonts often share a description; it is written once.
                if (JtSkinFont::isPlainFileName(file.c_str()) &&
                    std::find(files.begin(), files.end(), file) == files.end())
                    files.push_back(file);
            }
        }
    }
    return files;
}

// Writes the embedded resources first and the fonts second, because the font names are known only
// from the skin text found on the way. The output can serve as a --resources folder: images are
// saved as NAME.png, the form a load from a folder looks for, with the fonts beside them.
int dumpEmbedded(const Options& o, const std::string& toolDir, std::ostream& out) {
    makeFolder(o.out);
    o.effect->registerEmbedded();
    const char* name = nullptr;
    const char* type = nullptr;
    jt::platform::ResourceBytes bytes;
    jt::platform::ResourceBytes skin;
    // The index runs until the platform reports no further resource, so the table may have any
    // length.
    for (size_t i = 0; jt::platform::registeredResource(i, name, type, bytes); ++i) {
        std::string path;
        if (jtEqualsNoCase(type, "SKIN_FILE") && jtEqualsNoCase(name, "VORL_SKIN")) {
            path = o.out + "/skin.txt";
            // Kept for the font search after the loop.
            skin = bytes;
        } else if (jtEqualsNoCase(type, "PNG_FILE") && JtSkinFont::isPlainFileName(name)) {
            path = o.out + "/" + name + ".png";
        } else {
            // Resources of other types, and images whose name is not a plain file name, are passed
            // over without a message.
            continue;
        }
        writeFile(path, bytes.data, bytes.size);
        out << "wrote " << path << "\n";
    }
    for (const std::string& font : skinFontFiles(skin)) {
        const std::string from = toolDir + "/" + font;
        std::vector<unsigned char> data;
        // Fonts are read from the tool's folder and not from the resource table. A missing one is
        // reported, but the rest are still copied and the status stays kExitOk.
        if (!jt::platform::readFile(from.c_str(), kMaxSkinFileSize, data)) {
            out << "skin font file " << font << " not found next to " << kProgram << " (" << toolDir << ")\n";
            continue;
        }
        const std::string path = o.out + "/" + font;
        writeFile(path, data.data(), data.size());
        out << "wrote " << path << "\n";
    }
    return kExitOk;
}

}  // namespace

int runSkinTool(const std::vector<std::string>& args, const std::string& toolDir, std::ostream& out,
                std::ostream& err) {
    // Help is recognised only as the sole argument; next to others these words go through
    // parseOptions like the rest.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        out << usage();
        return kExitOk;
    }
    try {
        const Options o = parseOptions(args);
        if (o.command == "check") return check(o, toolDir, out);
        if (o.command == "render") return render(o, toolDir, out);
        return dumpEmbedded(o, toolDir, out);
    } catch (const Failure& failure) {
        err << kProgram << ": " << failure.message << "\n";
        return kExitUsage;
    } catch (const std::exception& e) {
        err << kProgram << ": " << e.what() << "\n";
        return kExitUsage;
    }
}

}  // namespace skintool
