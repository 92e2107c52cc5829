/*
 * Creates, draws with and measures GDI fonts through the surface's memory device context. Drawing
 * and measuring both select the font, call DrawTextA and put the previous font back; drawing also
 * shifts the box from viewport to surface coordinates, where the clip region cuts the text.
 */
#ifndef _WIN32
#error "GDI text needs Windows; native builds use gui/portable"
#endif
#include <windows.h>

#include <cstdint>
#include <cstring>

#include "gui/JtTextGdi.h"

static_assert(JtTextFormat::left == DT_LEFT && JtTextFormat::centre == DT_CENTER && JtTextFormat::right == DT_RIGHT &&
                  JtTextFormat::top == DT_TOP && JtTextFormat::vcentre == DT_VCENTER &&
                  JtTextFormat::bottom == DT_BOTTOM && JtTextFormat::singleLine == DT_SINGLELINE &&
                  JtTextFormat::noClip == DT_NOCLIP && JtTextFormat::calcRect == DT_CALCRECT,
              "format flags are passed to DrawTextA unchanged");

namespace {
// Saturates instead of wrapping: 2147483640 + 100 becomes 2147483647, so a box far off the surface
// does not reappear on the other side.
LONG clampToLong(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<LONG>(v);
}
}  // namespace

JtFontHandle createFontGdi(int32_t height) {
    // The face is left to the system: only the family and the character set are asked for.
    LOGFONTA font;
    // Fields not set below, such as width, slant and underline, stay zero, which asks for the
    // defaults.
    std::memset(&font, 0, sizeof font);
    // A positive height is matched against the font's cell height, a negative one against its
    // character height, and 0 picks a default size.
    font.lfHeight = height;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = OEM_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = FF_SWISS;
    return CreateFontIndirectA(&font);
}

void deleteFontGdi(JtFontHandle font) {
    if (font) DeleteObject(static_cast<HFONT>(font));
}

void drawTextGdi(JtSurface& surface, JtFontHandle font, const char* text, int32_t x, int32_t y, int32_t w,
                 int32_t h, uint32_t colorRef, uint32_t format) {
    HDC dc = static_cast<HDC>(surface.deviceContext());
    // Drawing needs the pixels as well as the context, whereas measureTextGdi needs just the
    // context.
    if (!dc || !surface.pixels() || !text) return;
    // Selected only for the call, so the caller may delete its font at any time.
    HGDIOBJ previous = font ? SelectObject(dc, static_cast<HFONT>(font)) : nullptr;
    // Background mode and text colour are not put back afterwards; each call sets its own.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, static_cast<COLORREF>(colorRef));
    RECT box;
    // Summed in 64 bits so the addition cannot overflow. With originX 10, x 5 and w 100 the box
    // runs from 15 to 115.
    box.left = clampToLong(int64_t{x} + surface.originX());
    box.top = clampToLong(int64_t{y} + surface.originY());
    box.right = clampToLong(int64_t{box.left} + w);
    box.bottom = clampToLong(int64_t{box.top} + h);
    DrawTextA(dc, text, -1, &box, format);
    if (previous) SelectObject(dc, previous);
    // The primitives write the DIB memory directly: GDI's batched output must land first.
    GdiFlush();
}

int32_t measureTextGdi(JtSurface& surface, JtFontHandle font, const char* text) {
    HDC dc = static_cast<HDC>(surface.deviceContext());
    if (!dc || !text) return 0;
    // With a null font the text is measured in whatever font the context currently holds.
    HGDIOBJ previous = font ? SelectObject(dc, static_cast<HFONT>(font)) : nullptr;
    RECT box = {0, 0, 0, 0};
    // DT_CALCRECT only adjusts the box and draws nothing, so no flush is needed. DT_SINGLELINE
    // keeps line breaks in the text from starting a new line.
    DrawTextA(dc, text, -1, &box, DT_CALCRECT | DT_NOCLIP | DT_SINGLELINE | DT_VCENTER);
    if (previous) SelectObject(dc, previous);
    const int64_t width = int64_t{box.right} - box.left;
    return static_cast<int32_t>(width < 0 ? -width : width);
}
