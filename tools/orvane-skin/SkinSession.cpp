/*
 * Loads one skin text against a freshly made effect, lets values be put on the effect's features
 * and parameters, and draws pages into plain pixel arrays. load() comes first: it drops the
 * previous skin, effect and buffers, registers the images, creates the effect and parses, while
 * the Reporter records accepted lines and the refusal in the session. setFeature() and
 * setParameter() then change the state that render() draws. Problems in these three come back as
 * text, with an empty string meaning success.
 */
#include "SkinSession.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "base/JtText.h"
#include "editor/JtEditorPainter.h"
#include "gui/JtSurface.h"
#include "image/PngDecoder.h"
#include "params/JtFeature.h"
#include "params/JtHistory.h"
#include "platform/Platform.h"
#include "shell/JtPlugin.h"
#include "skin/JtControlFactory.h"
#include "skin/JtLineReader.h"
#include "skin/JtSkin.h"
#include "skin/JtSkinFont.h"
#include "skin/JtSkinParser.h"
#include "skin/JtStream.h"

namespace skintool {

// Writes straight into the session's private lists, which it may do as a nested class. It holds
// only a reference and lives on load()'s stack during the parse.
class SkinSession::Reporter : public JtSkinReporter {
public:
    explicit Reporter(SkinSession& session) : session_(session) {}
    void lineAccepted(int32_t lineNumber, const char* text, LineKind kind) override {
        session_.accepted_.push_back(SkinLine{lineNumber, text, kind});
    }
    void lineRefused(int32_t lineNumber, const char* text, const char* reason) override {
        session_.refusal_ = Refusal{lineNumber, text, reason};
    }

private:
    SkinSession& session_;
};

namespace {

// The images the PngResource lines of text name, read from dir/NAME.png and
// registered under the line's type and name. Names that are not plain file names
// are left out, so a skin cannot make the tool read beyond the folder; the parse
// then finds no such image and says so.
void registerFolderImages(const std::vector<unsigned char>& text, const std::string& dir,
                          std::vector<std::vector<unsigned char>>& images) {
    JtMemoryStream stream(text.data(), text.size());
    JtLineReader reader(&stream);
    if (!reader.start()) return;
    while (reader.readLine()) {
        reader.tokenize();
        // The words used are AddResource, an identifier, PngResource, the type and the name, so
        // fewer than five cannot name an image. Words beyond the fifth are ignored.
        if (reader.tokenCount() < 5 || !jtEqualsNoCase(reader.token(0), "AddResource") ||
            !jtEqualsNoCase(reader.token(2), "PngResource"))
            continue;
        const char* type = reader.token(3);
        const char* name = reader.token(4);
        if (!JtSkinFont::isPlainFileName(name)) continue;
        std::vector<unsigned char> bytes;
        const std::string path = dir + "/" + name + ".png";
        if (!jt::platform::readFile(path.c_str(), kMaxImageFileSize, bytes) || bytes.empty()) continue;
        // The bytes move into `images` before they are registered, so the registered pointer
        // refers to storage the session owns. When `images` grows, the inner vectors are moved and
        // keep their buffers, so earlier pointers stay valid.
        images.push_back(std::move(bytes));
        jt::platform::registerResource(name, type, images.back().data(), images.back().size());
    }
}

// Decimal only, and the whole text must be used: "12x" and values beyond 64 bits are refused.
// `out` may be changed even on failure.
bool readWhole(const std::string& text, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

// The whole text must be a number: "0.5dB" stops at the d and is refused.
bool readReal(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return *end == '\0';
}

}  // namespace

SkinSession::SkinSession() = default;

SkinSession::~SkinSession() {
    // skin_ is an owning raw pointer, so it is deleted by hand. images_ and texts_ are destroyed
    // after this body, and so outlive both the skin and the effect that may point into them.
    delete skin_;
    // The skin's controls refer to the effect; the effect goes after them.
    plugin_.reset();
}

// True means only that a skin exists. A refused line can still leave a skin made from the lines
// before it, so callers look at refusal() as well.
bool SkinSession::load(const ToolEffect& effect, const std::vector<unsigned char>& text,
                       const std::string& resourcesDir, const std::string& fontDir) {
    // The teardown order matters: the skin, then the effect its controls refer to, then the image
    // and text buffers. A reload also forgets the attachment, so the next render() attaches the
    // new skin.
    delete skin_;
    skin_ = nullptr;
    attached_ = false;
    accepted_.clear();
    refusal_ = Refusal{};
    plugin_.reset();
    images_.clear();
    texts_.clear();

    // Images come from one source or the other, never mixed. Clearing the table first makes an
    // image absent from the folder show up as missing instead of being found from an earlier load.
    if (resourcesDir.empty()) {
        effect.registerEmbedded();
    } else {
        jt::platform::clearRegisteredResources();
        registerFolderImages(text, resourcesDir, images_);
    }
    jt::platform::setModuleFolder(fontDir.c_str());

    plugin_ = effect.create();
    if (!plugin_) return false;
    // The factory, reporter and stream end with this call, so nothing the skin keeps may point at
    // them.
    std::unique_ptr<JtControlFactory> factory = effect.makeFactory(*plugin_);
    Reporter reporter(*this);
    JtMemoryStream stream(text.data(), text.size());
    skin_ = parseSkin(&stream, *factory, &reporter);
    return skin_ != nullptr;
}

// value() gives the address of the variable behind the feature, and the type checks decide what
// that address is cast to. A new feature type needs its own branch here, or it ends at the last
// line as taking no value.
std::string SkinSession::setFeature(const std::string& name, const std::string& value) {
    JtFeature* feature = plugin_ ? plugin_->findFeature(name.c_str()) : nullptr;
    if (!feature) return "no feature \"" + name + "\"";
    void* location = feature->value();
    if (!location) return "feature \"" + name + "\" has no value to set";
    if (feature->hasType(JtFeature::kTypeLong)) {
        long long v = 0;
        // Parsed as 64 bits and range-checked before narrowing, so 2147483648 is reported rather
        // than wrapped.
        if (!readWhole(value, v) || v < INT32_MIN || v > INT32_MAX)
            return "feature \"" + name + "\" is a long: \"" + value + "\" is not a 32-bit whole number";
        __atomic_store_n(static_cast<int32_t*>(location), static_cast<int32_t>(v), __ATOMIC_RELAXED);
        return {};
    }
    if (feature->hasType(JtFeature::kTypeDouble)) {
        double v = 0.0;
        if (!readReal(value, v))
            return "feature \"" + name + "\" is a double: \"" + value + "\" is not a number";
        __atomic_store(static_cast<double*>(location), &v, __ATOMIC_RELAXED);
        return {};
    }
    if (feature->hasType(JtFeature::kTypeText)) {
        // Each string has its own allocation, so its characters stay put when texts_ grows; short
        // strings held directly in the vector would move. Replaced texts are kept until the next
        // load(). The release store publishes the pointer only after the characters are in place.
        texts_.push_back(std::make_unique<std::string>(value));
        __atomic_store_n(static_cast<const char**>(location), texts_.back()->c_str(), __ATOMIC_RELEASE);
        return {};
    }
    if (feature->hasType(JtFeature::kTypeHistory)) {
        double v = 0.0;
        if (!readReal(value, v))
            return "feature \"" + name + "\" is a JtHistory: \"" + value + "\" is not a number";
        // A steady envelope: every entry the first stroke 0..v, the second -v..0.
        auto* history = static_cast<JtHistory*>(location);
        const JtHistoryEntry entry{0.0, v, -v, 0.0};
        // Pushes as many entries as the history holds, so that none of the old ones remain. A
        // value of 0.5 fills it with {0, 0.5, -0.5, 0}.
        for (int32_t i = 0; i < history->size(); ++i) history->push(entry);
        return {};
    }
    return "feature \"" + name + "\" is a " + feature->typeName() + ": it takes no value";
}

// Only an unknown name, or a session with no effect, is reported here; the text goes to the effect
// as it stands.
std::string SkinSession::setParameter(const std::string& name, const std::string& value) {
    const int32_t index = plugin_ ? plugin_->findParameterIndex(name.c_str()) : -1;
    if (index < 0) return "no parameter \"" + name + "\"";
    plugin_->setParameterFromText(index, value.c_str());
    return {};
}

// `out` is emptied first, so a failed call never leaves an earlier picture in it. The skin is
// attached on the first successful pass only, and later pages reuse it.
std::string SkinSession::render(int32_t page, int32_t scale, Picture& out) {
    out = Picture{};
    if (!skin_) return "no skin";
    if (scale < 1 || scale > kMaxScale) return "scale outside 1.." + std::to_string(kMaxScale);
    // Widened to 64 bits because a skin may give a height near the 32-bit limit, and adding the
    // credit strip would overflow.
    const int64_t width = skin_->width();
    const int64_t height = int64_t{skin_->height()} + JtEditorPainter::kCreditHeight;
    if (width < 1 || height < 1)
        return "the window is " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels: nothing to draw";
    // The limit counts the credit strip and the scaling: at scale 8, a window of 1024 x 1024
    // including the strip is exactly 2^26 pixels and still passes.
    if (width * height * scale * scale > kMaxRenderPixels)
        return "the window of " + std::to_string(width) + " x " + std::to_string(height) + " pixels" +
               (scale > 1 ? " at scale " + std::to_string(scale) : std::string()) + " is larger than " +
               std::to_string(kMaxRenderPixels) + " pixels";
    if (!attached_) {
        // As the editor's attachment: controls bound and reset once, then each page
        // shown is a full redraw followed by a paint.
        skin_->attachView(nullptr, nullptr);
        attached_ = true;
    }
    JtSurface surface(static_cast<int32_t>(width), static_cast<int32_t>(height));
    if (!surface.pixels()) return "no memory for the picture";
    JtEditorPainter::redrawAll(surface, *skin_, plugin_.get(), page);
    JtEditorPainter::drawControls(surface, *skin_, page);

    out.width = static_cast<int32_t>(width * scale);
    out.height = static_cast<int32_t>(height * scale);
    out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    // Integer division repeats each source pixel: at scale 3, rows 0 to 2 come from source row 0
    // and row 7 from row 2. The mask clears the high byte, as Picture promises.
    for (int32_t y = 0; y < out.height; ++y) {
        const uint32_t* source =
            surface.pixels() + static_cast<size_t>(y / scale) * static_cast<size_t>(width);
        uint32_t* target = out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(out.width);
        for (int32_t x = 0; x < out.width; ++x) target[x] = source[x / scale] & 0x00FFFFFFu;
    }
    return {};
}

std::string printable(const std::string& text) {
    std::string out;
    // The loop variable is unsigned so that byte 0xE9 prints as \xE9 and not as a sign-extended
    // value. A line break becomes \x0A, which keeps the message on one line.
    for (unsigned char c : text) {
        if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else if (c == '\t') {
            out += ' ';
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace skintool
