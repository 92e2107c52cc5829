#include "skin/JtFont.h"

void JtFont::drawTextInRect(JtSurface& surface, const char* text, const JtRect& rect, int32_t align) {
    drawText(surface, text, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, align);
}

JtDefFont::JtDefFont(int32_t size, const JtColour& colour)
    : colour_(colour), height_(size), handle_(createFontGdi(size)) {}

JtDefFont::~JtDefFont() { deleteFontGdi(handle_); }

int32_t JtDefFont::textWidth(JtSurface& surface, const char* text) {
    return measureTextGdi(surface, handle_, text);
}

void JtDefFont::drawText(JtSurface& surface, const char* text, int32_t x, int32_t y, int32_t w, int32_t h,
                         int32_t align) {
    uint32_t format = JtTextFormat::noClip | JtTextFormat::singleLine | JtTextFormat::vcentre;
    if (align == kAlignCentre) format |= JtTextFormat::centre;
    if (align == kAlignRight) format |= JtTextFormat::right;
    drawTextGdi(surface, handle_, text, x, y, w, h, jtColourRef(colour_), format);
}
