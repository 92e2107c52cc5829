/*
 * Builds a bitmap font from a glyph strip and a text description, then measures and draws text
 * with it. create checks the names, joins them to the module folder and loads both files;
 * fromDescription reads the widths, validates them and only then turns them into offsets. Drawing
 * depends on that order, since it indexes widths_ and offsets_ without checking their contents
 * again. A failing step passes its reason to jtRefuse and yields no font.
 */
#include "skin/JtSkinFont.h"

#include <cstring>
#include <new>
#include <utility>

#include "base/JtText.h"
#include "gui/JtPrimitives.h"
#include "image/PngDecoder.h"
#include "platform/Platform.h"
#include "skin/JtLineReader.h"
#include "skin/JtSkinReporter.h"
#include "skin/JtStream.h"

namespace {

// Folder + name into a field of kMaxPath characters; false when it does not fit.
bool composePath(char (&out)[JtSkinFont::kMaxPath], const char* folder, const char* name) {
    const size_t folderLength = jtTextLength(folder, JtSkinFont::kMaxPath);
    const size_t nameLength = jtTextLength(name, JtSkinFont::kMaxPath);
    // Equality is refused too, because the terminator needs a place: lengths adding up to 259 fit,
    // 260 do not.
    if (folderLength + nameLength >= static_cast<size_t>(JtSkinFont::kMaxPath)) return false;
    jtCopyText(out, folder);
    jtAppendText(out, sizeof out, name);
    return true;
}

int32_t clampToInt32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

bool JtSkinFont::isPlainFileName(const char* name) {
    if (!name || name[0] == '\0') return false;
    // Only names of files inside the library's folder: no separators of either
    // system, no drive or stream colon, not the parent folder. Dots elsewhere in a
    // name ("my..font.txt") lead nowhere.
    if (std::strpbrk(name, "/\\:") != nullptr) return false;
    return std::strcmp(name, "..") != 0;
}

// Both names are checked before a path is built, so no file is opened for a name that is refused.
// The image is loaded first; the description is opened only once there are glyphs for it.
std::unique_ptr<JtSkinFont> JtSkinFont::create(const char* descriptionFile, const char* glyphImageFile) {
    for (const char* name : {descriptionFile, glyphImageFile}) {
        if (!isPlainFileName(name))
            return jtRefuse("\"%s\" is not a file of the folder itself (no /, \\ or :, not ..)",
                            name ? name : "");
    }
    char folder[kMaxPath];
    if (!jt::platform::moduleFolder(folder, sizeof folder)) return jtRefuse("the folder path is too long");
    char descriptionPath[kMaxPath];
    char glyphPath[kMaxPath];
    if (!composePath(descriptionPath, folder, descriptionFile) ||
        !composePath(glyphPath, folder, glyphImageFile)) {
        return jtRefuse("folder and file name longer than %d characters", kMaxPath - 1);
    }
    int error = 0;
    std::unique_ptr<JtBitmap> glyphs = loadImageFile(glyphPath, &error);
    if (!glyphs) {
        if (error == kImageNotFound) return jtRefuse("cannot read the glyph image %s", glyphPath);
        if (error == kImageWithoutPixels) return jtRefuse("the glyph image %s has no pixels", glyphPath);
        return jtRefuse("the glyph image %s cannot be decoded (decoder error %d)", glyphPath, error);
    }
    std::unique_ptr<JtFileStream> description(new (std::nothrow) JtFileStream(descriptionPath));
    if (!description) return nullptr;
    if (!description->isOpen()) return jtRefuse("cannot read the description %s", descriptionPath);
    // The stream is only lent and closes with this function, while the glyph bitmap moves into the
    // font.
    return fromDescription(description.get(), std::move(*glyphs));
}

std::unique_ptr<JtSkinFont> JtSkinFont::fromDescription(JtStream* description, JtBitmap&& glyphs) {
    std::unique_ptr<JtSkinFont> font(new (std::nothrow) JtSkinFont());
    if (!font) return nullptr;
    font->glyphs_ = std::move(glyphs);
    // widths_ has no initialiser in the class. The -1 marks a width not given yet:
    // CharDefaultWidth fills just these entries, and isValid refuses the font if one is left.
    for (int32_t& w : font->widths_) w = -1;
    if (!font->glyphs_.pixels || !font->readDescription(description) || !font->isValid()) return nullptr;
    // Running sums give the left edge of each glyph: widths 5 and 7 give offsets 0, 5 and 12. This
    // must follow isValid, which has made sure that the total fits 32 bits.
    for (int32_t i = 0; i < kGlyphCount; ++i) font->offsets_[i + 1] = font->offsets_[i] + font->widths_[i];
    font->handle_ = createFontGdi(font->charHeight_);
    return font;
}

// A font turned down in fromDescription comes through here with handle_ still null.
JtSkinFont::~JtSkinFont() { deleteFontGdi(handle_); }

bool JtSkinFont::readDescription(JtStream* description) {
    std::unique_ptr<JtLineReader> reader(new (std::nothrow) JtLineReader(description));
    if (!reader) return false;
    if (!reader->start()) return jtRefuse("the description is empty");
    while (reader->readLine()) {
        reader->tokenize();
        const int32_t line = reader->lineNumber();
        // Tested before the empty line is skipped, so a line with too many words is refused
        // whatever its token count.
        if (reader->overflowed()) return jtRefuse("description line %d: too many words", line);
        const int32_t n = reader->tokenCount();
        if (n == 0) continue;
        const char* keyword = reader->token(0);
        // The word count is part of each match, so a known keyword with too few or too many words
        // ends in the last branch and is refused there.
        if (jtEqualsNoCase(keyword, "CharHeight") && n == 2) {
            const int32_t h = readSkinInteger(reader->token(1));
            if (h < 1) return jtRefuse("description line %d: CharHeight %d below 1", line, h);
            charHeight_ = h;
        } else if (jtEqualsNoCase(keyword, "CharDefaultWidth") && n == 2) {
            const int32_t w = readSkinInteger(reader->token(1));
            if (w < 1) return jtRefuse("description line %d: CharDefaultWidth %d below 1", line, w);
            // Only widths still at -1 are filled, so the order of lines does not matter:
            // "CharWidth 65 9" keeps its 9 whether it comes before or after "CharDefaultWidth 6".
            // A second default line finds nothing left to fill.
            for (int32_t& width : widths_) {
                if (width == -1) width = w;
            }
        } else if (jtEqualsNoCase(keyword, "CharWidth") && n == 3) {
            const int32_t code = readSkinInteger(reader->token(1));
            const int32_t w = readSkinInteger(reader->token(2));
            // The code must be checked before it becomes an index: 65 goes to slot 33, while 31
            // would land at -1, outside the array.
            if (w < 1 || code < kFirstCode || code > kLastCode)
                return jtRefuse(
                    "description line %d: CharWidth needs a code %d..%d and a width of at least 1", line,
                    kFirstCode, kLastCode);
            widths_[code - kFirstCode] = w;
        } else {
            return jtRefuse("description line %d: not CharHeight h, CharDefaultWidth w or CharWidth code w",
                            line);
        }
    }
    return true;
}

bool JtSkinFont::isValid() const {
    if (charHeight_ < 1) return jtRefuse("the description gives no CharHeight");
    // drawText copies charHeight_ rows from the top of the strip, so the strip has to be at least
    // that tall.
    if (charHeight_ > glyphs_.height)
        return jtRefuse("CharHeight %d is taller than the glyph image (%d)", charHeight_, glyphs_.height);
    // The offsets are 32-bit: a strip wider than that cannot be addressed.
    int64_t total = 0;
    for (int32_t i = 0; i < kGlyphCount; ++i) {
        // Catches both characters no line mentioned and a description without CharDefaultWidth;
        // the message gives the character code, not the slot.
        if (widths_[i] < 1) return jtRefuse("character %d has no width", i + kFirstCode);
        total += widths_[i];
    }
    return total <= INT32_MAX || jtRefuse("the widths add up to more than %d", INT32_MAX);
}

// Codes outside 32..126 count as 0 wide, in step with drawText, which skips them without
// advancing.
int32_t JtSkinFont::charWidth(int32_t code) const {
    return (code >= kFirstCode && code <= kLastCode) ? widths_[code - kFirstCode] : 0;
}

int32_t JtSkinFont::textWidth(JtSurface&, const char* text) {
    if (!text) return 0;
    int64_t total = 0;
    // Read as unsigned so that bytes above 127 become codes 128..255 rather than negative numbers
    // where char is signed.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        total += charWidth(*p);
    return clampToInt32(total);
}

void JtSkinFont::drawText(JtSurface& surface, const char* text, int32_t x, int32_t y, int32_t w, int32_t h,
                          int32_t align) {
    if (!text) return;
    const int64_t tw = textWidth(surface, text);
    int64_t left = x;
    // In a box at x 10 and 100 wide, text 40 wide starts at 40 when centred and at 70 when aligned
    // right. Text wider than the box gives a negative difference and sticks out on both sides when
    // centred, on the left when aligned right.
    if (align == kAlignCentre) left += (int64_t{w} - tw) / 2;
    if (align == kAlignRight) left += int64_t{w} - tw;
    const int32_t top = clampToInt32(int64_t{y} + (int64_t{h} - charHeight_) / 2);
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const int32_t code = *p;
        if (code < kFirstCode || code > kLastCode) continue;
        // Past the viewport's right edge nothing more can show.
        if (left > surface.viewportWidth()) break;
        const int32_t i = code - kFirstCode;
        // The right edge is the next glyph's offset, which is why offsets_ has one entry more than
        // there are glyphs.
        const JtRect source{offsets_[i], 0, offsets_[i + 1], charHeight_};
        // A glyph wholly left of the viewport is not drawn but still advances left. Passing this
        // test also means left is above -widths_[i], so the cast cannot fall below the 32-bit
        // range.
        if (left + widths_[i] > 0)
            blitBitmap(surface, &glyphs_, source, JtPoint{static_cast<int32_t>(left), top});
        left += widths_[i];
    }
}
