// Feeds arbitrary text to the skin font description reader over a fixed glyph strip;
// a font it accepts is measured and drawn at every alignment. Nothing may crash, or
// read or write out of bounds.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "gui/JtSurface.h"
#include "skin/JtSkinFont.h"
#include "skin/JtStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    JtBitmap glyphs;
    if (!glyphs.allocate(300, 16)) return 0;
    for (int32_t i = 0; i < 300 * 16; ++i) glyphs.pixels[static_cast<size_t>(i)] = 0x80402010u * static_cast<uint32_t>(i);
    JtMemoryStream stream(data, size);
    std::unique_ptr<JtSkinFont> font = JtSkinFont::fromDescription(&stream, std::move(glyphs));
    if (!font) return 0;
    if (font->getHeight() < 1 || font->getHeight() > 16 || font->offset(0) != 0) __builtin_trap();
    for (int32_t i = 0; i < JtSkinFont::kGlyphCount; ++i) {
        if (font->offset(i + 1) - font->offset(i) != font->charWidth(JtSkinFont::kFirstCode + i)) __builtin_trap();
    }
    char text[97];
    for (int32_t i = 0; i < 95; ++i) text[i] = static_cast<char>(126 - i);
    text[95] = '\t';
    text[96] = '\0';
    JtSurface surface(64, 24);
    surface.setViewport(3, 2, 50, 20);
    const int32_t width = font->textWidth(surface, text);
    for (int32_t align = 0; align < 3; ++align) font->drawText(surface, text, -width / 3, -4, 40, 20, align);
    return 0;
}
