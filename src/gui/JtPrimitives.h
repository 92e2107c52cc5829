#pragma once
// The pixel primitives every control draws with. They write the surface's memory
// directly, blend with blendPixel, take coordinates relative to the viewport origin,
// never change a pixel outside the viewport, and write the alpha byte as 0. A surface
// without pixel memory makes each of them draw nothing.
//
// Threads: user-interface thread (the thread painting the surface). Only copyRegion
// allocates; nothing locks.
#include <cstdint>
#include <memory>

#include "base/JtGeometry.h"
#include "gui/JtShape.h"
#include "gui/JtSurface.h"
#include "image/JtBitmap.h"

// pixel = truncate(old + a * (component - old)) per channel, a = alpha / 255 * coverage;
// the result is stored as 0x00RRGGBB.
void blendPixel(uint32_t& pixel, const JtColour& colour, double coverage);

// x and y below 0 are raised to 0 without reducing w or h, then w and h are cut at the
// viewport's right and bottom edges.
void fillRect(JtSurface& surface, int32_t x, int32_t y, int32_t w, int32_t h, const JtColour& colour);
// Columns min(x1, x2) .. max(x1, x2) - 1 of row y, x clamped to [0, viewport width].
void drawHLine(JtSurface& surface, int32_t y, int32_t x1, int32_t x2, const JtColour& colour);
// Rows min(y1, y2) .. max(y1, y2) - 1 of column x, y clamped to [0, viewport height].
void drawVLine(JtSurface& surface, int32_t x, int32_t y1, int32_t y2, const JtColour& colour);
// The rectangle's outline; the corner pixels are blended twice.
void drawFrameRect(JtSurface& surface, const JtRect& rect, const JtColour& colour);

// Anti-aliased thick line with rounded ends.
void drawLine(JtSurface& surface, const JtColour& colour, double x1, double y1, double x2, double y2,
              double thickness);
// Anti-aliased disc.
void fillCircle(JtSurface& surface, const JtColour& colour, double cx, double cy, double radius);
// Anti-aliased fill: inside pixels get full coverage, edge pixels the share of their
// 4 x 4 samples the shape contains.
void fillShape(JtSurface& surface, const JtShape& shape, const JtColour& colour);

// Blends the source rectangle of the bitmap (with its own alpha) onto the surface with
// its top-left corner at the destination point. Parts of the source rectangle that
// lie outside the bitmap are skipped.
void blitBitmap(JtSurface& surface, const JtBitmap* bitmap, const JtRect& source, const JtPoint& destination);

// A new bitmap holding the rect's pixels (alpha 255), or none when the rect is empty
// or does not lie inside the viewport.
std::unique_ptr<JtBitmap> copyRegion(const JtSurface& surface, const JtRect& rect);
