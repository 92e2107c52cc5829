#pragma once
// Rectangles of the input controls' layouts, computed in 64 bits from sizes a skin
// may give anywhere in the 32-bit range.
#include <cstdint>

#include "base/JtGeometry.h"

// The five rectangles of a compound with bands above and below its working element,
// in control coordinates, for a font of height F and a compound of W x H:
//   header band (0, 0)-(W, F + 4), header caption (2, 2)-(W - 2, F + 2),
//   middle (0, F + 7)-(W, H - F - 7), footer band (0, H - F - 4)-(W, H),
//   footer caption (2, H - F - 2)-(W - 2, H - 2);
// each pair of edges put in order when the compound is too small for them.
struct JtThreeBands {
    JtRect headerBand;
    JtRect headerCaption;
    JtRect middle;
    JtRect footerBand;
    JtRect footerCaption;
};
JtThreeBands threeBandLayout(int32_t fontHeight, int32_t width, int32_t height);
