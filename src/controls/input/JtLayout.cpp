#include "controls/input/JtLayout.h"

#include <algorithm>

namespace {
int32_t held(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
}  // namespace

JtRect orderedRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    JtRect r;
    r.left = held(std::min(left, right));
    r.right = held(std::max(left, right));
    r.top = held(std::min(top, bottom));
    r.bottom = held(std::max(top, bottom));
    return r;
}

JtThreeBands threeBandLayout(int32_t fontHeight, int32_t width, int32_t height) {
    const int64_t f = fontHeight;
    const int64_t w = width;
    const int64_t h = height;
    JtThreeBands bands;
    bands.headerBand = orderedRect(0, 0, w, f + 4);
    bands.headerCaption = orderedRect(2, 2, w - 2, f + 2);
    bands.middle = orderedRect(0, f + 7, w, h - f - 7);
    bands.footerBand = orderedRect(0, h - f - 4, w, h);
    bands.footerCaption = orderedRect(2, h - f - 2, w - 2, h - 2);
    return bands;
}
