/*
 * Draws rectangles, lines, shapes and bitmaps straight into a surface's 32-bit words. Each drawing
 * function first clips to the viewport, then finds its words through viewportPixel, which adds the
 * viewport's origin without any check of its own. Colour goes through blendPixel, except where
 * blitBitmap can tell from the alpha byte what the blend would give. Lines and discs are shapes
 * handed to fillShape, which samples only their edge pixels. copyRegion goes the other way and
 * lifts pixels out into a bitmap that blitBitmap can put back.
 */
#include "gui/JtPrimitives.h"

#include <algorithm>
#include <new>

namespace {

// blendPixel compares its product with exactly 1.0, so this factor must bring 255 to 1.0 without a
// rounding error, which the assertion below checks.
constexpr double inverse255 = 0.00392156862745098;
// blitBitmap's shortcut for opaque pixels stands for blendPixel's full-opacity case.
static_assert(255.0 * inverse255 * 1.0 == 1.0, "full alpha is exactly full opacity");

// The word of the viewport pixel (x, y); callers have clipped x and y to the viewport.
uint32_t& viewportPixel(JtSurface& surface, int32_t x, int32_t y) {
    // With a surface 100 wide and origin (10, 5), viewport pixel (3, 2) is word 7 * 100 + 13 =
    // 713.
    const size_t row = static_cast<size_t>(y + surface.originY());
    const size_t column = static_cast<size_t>(x + surface.originX());
    return surface.pixels()[row * static_cast<size_t>(surface.width()) + column];
}

// Moves old toward component by the share a: from 0 to 255 at 0.5 gives 127.5, stored as 127. The
// negated comparison below also turns a NaN into 0, which a plain "less than 0" test would let
// through to the conversion.
uint32_t mixChannel(uint32_t old, uint8_t component, double a) {
    const double previous = static_cast<double>(old);
    double mixed = previous + a * (static_cast<double>(component) - previous);
    // Only out-of-range coverage can leave [0, 255]; keep the conversion defined.
    if (!(mixed >= 0.0)) mixed = 0.0;
    if (mixed > 255.0) mixed = 255.0;
    return static_cast<uint32_t>(mixed);  // truncation toward zero
}

}  // namespace

void blendPixel(uint32_t& pixel, const JtColour& colour, double coverage) {
    const double a = static_cast<double>(colour.alpha) * inverse255 * coverage;
    // The two common cases give the same bits as the arithmetic below
    // (old + 1 * (c - old) is c, old + 0 * (c - old) is old) without it.
    if (a == 1.0) {
        pixel = (uint32_t{colour.red} << 16) | (uint32_t{colour.green} << 8) | colour.blue;
        return;
    }
    if (a == 0.0) {
        // Nothing is blended, yet the top byte is still cleared, as on the other two paths.
        pixel &= 0x00FFFFFFu;
        return;
    }
    const uint32_t red = mixChannel((pixel >> 16) & 0xFFu, colour.red, a);
    const uint32_t green = mixChannel((pixel >> 8) & 0xFFu, colour.green, a);
    const uint32_t blue = mixChannel(pixel & 0xFFu, colour.blue, a);
    pixel = (red << 16) | (green << 8) | blue;
}

void fillRect(JtSurface& surface, int32_t x, int32_t y, int32_t w, int32_t h, const JtColour& colour) {
    if (!surface.pixels()) return;
    // Raising x or y to the edge keeps the size: the rectangle moves, it is not cut.
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    // x and y are no longer negative, so these subtractions cannot overflow. A start beyond the
    // edge gives a size of zero or less and ends at the test below.
    w = std::min(w, surface.viewportWidth() - x);
    h = std::min(h, surface.viewportHeight() - y);
    if (w <= 0 || h <= 0) return;
    for (int32_t row = y; row < y + h; ++row) {
        for (int32_t column = x; column < x + w; ++column) blendPixel(viewportPixel(surface, column, row), colour, 1.0);
    }
}

void drawHLine(JtSurface& surface, int32_t y, int32_t x1, int32_t x2, const JtColour& colour) {
    if (!surface.pixels() || y < 0 || y >= surface.viewportHeight()) return;
    // Clamping both ends lets a line wholly off one side vanish: -20 and -5 both become 0, and the
    // loop has no column to draw.
    x1 = std::clamp(x1, int32_t{0}, surface.viewportWidth());
    x2 = std::clamp(x2, int32_t{0}, surface.viewportWidth());
    for (int32_t x = std::min(x1, x2); x < std::max(x1, x2); ++x) blendPixel(viewportPixel(surface, x, y), colour, 1.0);
}

void drawVLine(JtSurface& surface, int32_t x, int32_t y1, int32_t y2, const JtColour& colour) {
    if (!surface.pixels() || x < 0 || x >= surface.viewportWidth()) return;
    y1 = std::clamp(y1, int32_t{0}, surface.viewportHeight());
    y2 = std::clamp(y2, int32_t{0}, surface.viewportHeight());
    for (int32_t y = std::min(y1, y2); y < std::max(y1, y2); ++y) blendPixel(viewportPixel(surface, x, y), colour, 1.0);
}

void drawFrameRect(JtSurface& surface, const JtRect& rect, const JtColour& colour) {
    drawHLine(surface, rect.top, rect.left, rect.right, colour);
    drawVLine(surface, rect.left, rect.top, rect.bottom, colour);
    // Right and bottom are exclusive, hence the - 1: a rectangle from (0, 0) to (4, 3) gets rows 0
    // and 2 and columns 0 and 3. In one that is a single pixel high, both horizontal lines fall on
    // the same row and blend twice.
    drawHLine(surface, rect.bottom - 1, rect.left, rect.right, colour);
    drawVLine(surface, rect.right - 1, rect.top, rect.bottom, colour);
}

void drawLine(JtSurface& surface, const JtColour& colour, double x1, double y1, double x2, double y2,
              double thickness) {
    const JtLineShape line(x1, y1, x2, y2, thickness);
    fillShape(surface, line, colour);
}

void fillCircle(JtSurface& surface, const JtColour& colour, double cx, double cy, double radius) {
    const JtCircleShape circle(cx, cy, radius);
    fillShape(surface, circle, colour);
}

void fillShape(JtSurface& surface, const JtShape& shape, const JtColour& colour) {
    if (!surface.pixels()) return;
    const JtRect bounds = shape.bounds();
    // Intersects the shape's bounds with the viewport; where they do not meet, a loop starts at or
    // past its end and nothing is drawn.
    const int32_t top = std::max(int32_t{0}, bounds.top);
    const int32_t bottom = std::min(surface.viewportHeight(), bounds.bottom);
    const int32_t left = std::max(int32_t{0}, bounds.left);
    const int32_t right = std::min(surface.viewportWidth(), bounds.right);
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) {
            const int kind = shape.classify(x, y);
            if (kind == JtShape::outside) continue;
            double coverage = 1.0;
            if (kind == JtShape::edge) {
                int hits = 0;
                for (int32_t i = 0; i < JtSurface::samplesPerAxis; ++i) {
                    for (int32_t j = 0; j < JtSurface::samplesPerAxis; ++j) {
                        // The 0.125 puts the first sample inside the pixel rather than on its
                        // border.
                        const double px = x + 0.125 + JtSurface::sampleStep * i;
                        const double py = y + 0.125 + JtSurface::sampleStep * j;
                        if (shape.contains(px, py)) ++hits;
                    }
                }
                // Six of the sixteen samples inside give a coverage of 0.375.
                coverage = std::clamp(JtSurface::sampleWeight * hits, 0.0, 1.0);
            }
            blendPixel(viewportPixel(surface, x, y), colour, coverage);
        }
    }
}

void blitBitmap(JtSurface& surface, const JtBitmap* bitmap, const JtRect& source, const JtPoint& destination) {
    if (!bitmap || !bitmap->pixels || bitmap->width <= 0 || bitmap->height <= 0 || !surface.pixels()) return;
    // 64-bit so that no pair of 32-bit arguments can overflow.
    int64_t sourceLeft = source.left, sourceTop = source.top;
    int64_t w = int64_t{source.right} - source.left, h = int64_t{source.bottom} - source.top;
    int64_t x = destination.x, y = destination.y;
    // Reading outside the bitmap would read foreign memory: skip those parts, keeping
    // every other pixel where it would have gone.
    if (sourceLeft < 0) {
        // Moves the destination along with the source: source columns -3 to 7 drawn at x 10 become
        // columns 0 to 7 at x 13, with w going from 10 to 7.
        x -= sourceLeft;
        w += sourceLeft;
        sourceLeft = 0;
    }
    if (sourceTop < 0) {
        y -= sourceTop;
        h += sourceTop;
        sourceTop = 0;
    }
    w = std::min(w, bitmap->width - sourceLeft);
    h = std::min(h, bitmap->height - sourceTop);
    if (x < 0) {
        // x is negative here, so this steps forward in the source: x -4 with w 10 skips 4 columns
        // and leaves 6. Start and width change by the same amount, so the part stays within the
        // bitmap limits set just above.
        sourceLeft -= x;
        w += x;
        x = 0;
    }
    if (y < 0) {
        sourceTop -= y;
        h += y;
        y = 0;
    }
    w = std::min(w, surface.viewportWidth() - x);
    h = std::min(h, surface.viewportHeight() - y);
    // Also catches a source rectangle that is inverted or wholly outside the bitmap. Past this
    // point the values fit 32 bits, so the casts below lose nothing.
    if (w <= 0 || h <= 0) return;
    for (int64_t row = 0; row < h; ++row) {
        const uint32_t* from = bitmap->row(static_cast<int32_t>(sourceTop + row)) + sourceLeft;
        uint32_t* to = &viewportPixel(surface, static_cast<int32_t>(x), static_cast<int32_t>(y + row));
        // A wholly opaque row (every row of a background) is a plain copy.
        uint32_t alphas = 0xFF000000u;
        // The AND keeps all eight alpha bits only if every word has them: a single alpha of 0x7F
        // leaves 0x7F000000 and sends the row to the loop that decides pixel by pixel.
        for (int64_t column = 0; column < w; ++column) alphas &= from[column];
        if (alphas == 0xFF000000u) {
            for (int64_t column = 0; column < w; ++column) to[column] = from[column] & 0x00FFFFFFu;
            continue;
        }
        for (int64_t column = 0; column < w; ++column) {
            const uint32_t word = from[column];
            // Opaque and clear pixels, most of any skin, decided on the alpha byte: the
            // same bits blendPixel gives them, without its per-pixel conversions.
            const uint32_t alpha = word >> 24;
            if (alpha == 0xFFu) {
                to[column] = word & 0x00FFFFFFu;
                continue;
            }
            if (alpha == 0u) {
                to[column] &= 0x00FFFFFFu;
                continue;
            }
            JtColour colour;
            colour.red = static_cast<uint8_t>(word >> 16);
            colour.green = static_cast<uint8_t>(word >> 8);
            colour.blue = static_cast<uint8_t>(word);
            colour.alpha = static_cast<uint8_t>(alpha);
            blendPixel(to[column], colour, 1.0);
        }
    }
}

std::unique_ptr<JtBitmap> copyRegion(const JtSurface& surface, const JtRect& rect) {
    if (!surface.pixels()) return nullptr;
    // A rectangle reaching outside is refused whole, not clipped, so a returned copy has the size
    // asked for.
    if (rect.top < 0 || rect.left < 0 || rect.right > surface.viewportWidth() ||
        rect.bottom > surface.viewportHeight())
        return nullptr;
    std::unique_ptr<JtBitmap> copy(new (std::nothrow) JtBitmap);
    if (!copy || !copy->allocate(rect.right - rect.left, rect.bottom - rect.top)) return nullptr;
    for (int32_t y = 0; y < copy->height; ++y) {
        uint32_t* to = copy->row(y);
        // The same address viewportPixel computes, written out because that helper takes a surface
        // it may change and this one is const.
        const uint32_t* from = &surface.pixels()[static_cast<size_t>(rect.top + y + surface.originY()) *
                                                     static_cast<size_t>(surface.width()) +
                                                 static_cast<size_t>(rect.left + surface.originX())];
        // The drawing functions leave alpha 0 in the surface, which blitBitmap would take as
        // clear. With 255 in its place, blitting the copy back restores the colours exactly.
        for (int32_t x = 0; x < copy->width; ++x) to[x] = from[x] | 0xFF000000u;
    }
    return copy;
}
