#include "skin/JtFont.h"

#include <algorithm>

namespace {
// A rectangle may span the whole 32-bit range (controls are placed and sized by the
// skin), so its sides are worked out in 64 bits and held within that range.
int32_t side(int32_t from, int32_t to) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{to} - from, INT32_MIN, INT32_MAX));
}
}  // namespace

void JtFont::drawTextInRect(JtSurface& surface, const char* text, const JtRect& rect, int32_t align) {
    drawText(surface, text, rect.left, rect.top, side(rect.left, rect.right), side(rect.top, rect.bottom),
             align);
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
