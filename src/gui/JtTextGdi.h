#pragma once
// Text on the surface. On Windows this is GDI: DrawTextA into the surface's memory
// device context, clipped by the viewport's clip region.
//
// Native builds have no GDI. So that skins with GDI fonts still load, measure and
// draw in tests, a built-in fixed bitmap font stands in with the same interface. It
// is a stand-in only: its metrics are deterministic but do not match any Windows font.
// Native metrics for a font of height h (a null font acts as height 8):
//   scale s = max(1, h / 8); every character code advances 6 * s pixels; a line is
//   8 * s pixels high; glyphs are 5 x 7 cells of s x s pixels at the line's top-left,
//   printable ASCII only (other codes advance as blanks). Glyph pixels are written
//   opaque in the text colour with alpha byte 0, like GDI.
// The format flags below are understood by both: horizontal left/centre/right,
// vertical top/centre/bottom (single line), no-clip, calc-rect.
//
// Threads: user-interface thread. createFontGdi allocates; drawing does not.
#include <cstdint>

#include "base/JtGeometry.h"
#include "gui/JtSurface.h"

// An HFONT on Windows; a built-in font record natively. Null means "the device
// context's current font".
using JtFontHandle = void*;

// DrawTextA format flags (the Win32 values).
struct JtTextFormat {
    static constexpr uint32_t left = 0x0;
    static constexpr uint32_t centre = 0x1;
    static constexpr uint32_t right = 0x2;
    static constexpr uint32_t top = 0x0;
    static constexpr uint32_t vcentre = 0x4;
    static constexpr uint32_t bottom = 0x8;
    static constexpr uint32_t singleLine = 0x20;
    static constexpr uint32_t noClip = 0x100;
    static constexpr uint32_t calcRect = 0x400;
};

// A COLORREF (0x00BBGGRR) from the colour's red, green and blue; alpha is ignored.
inline uint32_t jtColourRef(const JtColour& colour) {
    return static_cast<uint32_t>(colour.red) | (static_cast<uint32_t>(colour.green) << 8) |
           (static_cast<uint32_t>(colour.blue) << 16);
}

// The skin's GDI font of the given height: CreateFontIndirectA with lfHeight = height,
// normal weight, OEM character set, Swiss family, no face name. Null when it cannot be
// created. The caller owns it and releases it with deleteFontGdi.
JtFontHandle createFontGdi(int32_t height);
void deleteFontGdi(JtFontHandle font);

// Draws the whole text with the font in the box (x, y, w, h) of the viewport with a
// transparent background, DrawTextA format flags as given. Null text draws nothing.
// The font is selected only for the call; the device context's previous font is put
// back, so a font may be deleted while the surface lives.
void drawTextGdi(JtSurface& surface, JtFontHandle font, const char* text, int32_t x, int32_t y, int32_t w,
                 int32_t h, uint32_t colorRef, uint32_t format);

// Width of the text on one line (DT_CALCRECT from an empty rectangle), never negative.
int32_t measureTextGdi(JtSurface& surface, JtFontHandle font, const char* text);
