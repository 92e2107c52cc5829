/*
 * Computes a compound's band, caption and middle rectangles from the font height and its size.
 */
#include "controls/input/JtLayout.h"

#include "controls/display/DrawnBox.h"

JtThreeBands threeBandLayout(int32_t fontHeight, int32_t width, int32_t height) {
    const int64_t f = fontHeight;
    const int64_t w = width;
    const int64_t h = height;
    JtThreeBands bands;
    // With f = 12, w = 100 and h = 80, the header band spans y 0 to 16, the middle 19 to 61 and
    // the footer band 64 to 80.
    bands.headerBand = jt::box::normalised(0, 0, w, f + 4);
    bands.headerCaption = jt::box::normalised(2, 2, w - 2, f + 2);
    bands.middle = jt::box::normalised(0, f + 7, w, h - f - 7);
    bands.footerBand = jt::box::normalised(0, h - f - 4, w, h);
    bands.footerCaption = jt::box::normalised(2, h - f - 2, w - 2, h - 2);
    return bands;
}
