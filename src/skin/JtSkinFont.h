#pragma once
// A bitmap font: a strip of the printable ASCII glyphs side by side, described by
// a small text file giving the height and every width. Both files are taken from
// the plug-in library's own folder. Created on the skin-loading thread (reads
// files, allocates); immutable afterwards and drawn on the editor's thread.
#include <cstdint>
#include <memory>

#include "image/JtBitmap.h"
#include "skin/JtFont.h"

class JtStream;

class JtSkinFont : public JtFont {
public:
    static constexpr int32_t kFirstCode = 32;
    static constexpr int32_t kLastCode = 126;
    static constexpr int32_t kGlyphCount = kLastCode - kFirstCode + 1;  // 95
    static constexpr int kMaxPath = 260;

    // Loads the description and the glyph image from the library's folder; null
    // when either is missing or invalid, when a path does not fit 260 characters,
    // or when a file name is not a plain name inside that folder (empty, "..",
    // a drive or a path separator).
    static std::unique_ptr<JtSkinFont> create(const char* descriptionFile, const char* glyphImageFile);

    // Builds the font from a description stream and an already decoded glyph
    // image; null when the description or the image is not valid for it.
    static std::unique_ptr<JtSkinFont> fromDescription(JtStream* description, JtBitmap&& glyphs);

    // True when name can be joined to the folder without leaving it.
    static bool isPlainFileName(const char* name);

    ~JtSkinFont() override;
    JtSkinFont(const JtSkinFont&) = delete;
    JtSkinFont& operator=(const JtSkinFont&) = delete;

    int32_t getHeight() const override { return charHeight_; }
    JtFontHandle getHandle() const override { return handle_; }
    int32_t textWidth(JtSurface& surface, const char* text) override;
    void drawText(JtSurface& surface, const char* text, int32_t x, int32_t y, int32_t w, int32_t h,
                  int32_t align) override;

    int32_t charWidth(int32_t code) const;
    // offset(i) for i in 0..95: x of glyph 32 + i; offset(95) is the total width.
    int32_t offset(int32_t i) const { return (i >= 0 && i <= kGlyphCount) ? offsets_[i] : 0; }
    const JtBitmap& glyphs() const { return glyphs_; }

private:
    JtSkinFont() = default;
    // Reads the description; false on the first line it does not accept.
    bool readDescription(JtStream* description);
    bool isValid() const;

    int32_t charHeight_ = -1;
    int32_t widths_[kGlyphCount];
    int32_t offsets_[kGlyphCount + 1] = {};
    JtBitmap glyphs_;
    JtFontHandle handle_ = nullptr;
};
