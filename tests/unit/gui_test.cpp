// The drawing surface and its primitives: the blend arithmetic, what each primitive
// covers at the viewport's edges, the shapes' inside/edge/outside rule and their
// supersampling, blits and snapshots, and the golden scenes pixel by pixel. The same
// binary runs natively (own buffer) and under Wine (a DIB section).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gui/JtPrimitives.h"
#include "gui/JtShape.h"
#include "gui/JtSurface.h"
#include "gui/JtTextGdi.h"
#include "unit/gui_scenes.h"

namespace {

using gui_scenes::point;
using gui_scenes::rect;
using gui_scenes::rgba;

// A background word with a non-zero alpha byte, so both "untouched" and "alpha
// written as 0" are visible.
constexpr uint32_t kBackground = 0xFF112233u;
constexpr uint32_t kInk = 0x00C86432u;  // rgba(200, 100, 50, 255) as written
const JtColour ink = rgba(200, 100, 50, 255);

// Writes the buffer by one running index, so it ignores the viewport and counts on rows that
// follow each other without padding. The surface must have pixel memory when its size is not zero.
void fillSurface(JtSurface& s, uint32_t word) {
    for (int32_t i = 0; i < s.width() * s.height(); ++i) s.pixels()[i] = word;
}

// Right and bottom are exclusive: rect(2, 4, 7, 5) is columns 2..6 of row 4. An empty list matches
// nothing, which is how a case says that no pixel may change.
bool inAny(const std::vector<JtRect>& rects, int32_t x, int32_t y) {
    for (const JtRect& r : rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

// Every pixel in the expected rectangles (surface coordinates) carries the ink, every
// other pixel is untouched.
void expectCovered(const JtSurface& s, const std::vector<JtRect>& covered, const std::string& label) {
    // The counter moves only on a mismatch and limits the output to four failures a call; one is
    // enough to fail the test.
    int wrong = 0;
    for (int32_t y = 0; y < s.height(); ++y) {
        for (int32_t x = 0; x < s.width(); ++x) {
            const uint32_t want = inAny(covered, x, y) ? kInk : kBackground;
            if (s.pixelAt(x, y) != want && ++wrong <= 4)
                ADD_FAILURE() << label << ": pixel (" << x << "," << y << ") is 0x" << std::hex << s.pixelAt(x, y)
                              << ", want 0x" << want;
        }
    }
}

// Each channel becomes old + (new - old) * coverage * alpha / 255, and the finished sum is
// truncated, not the difference: 201 going to 0 at half coverage is 100.5, hence 100 (0x64), where
// truncating the change first would leave 101. At a quarter coverage 128 going to 10 is 98.5,
// hence 0x62.
TEST(BlendPixel, ChannelsAreMixedAndTruncated) {
    struct Case {
        uint32_t old;
        JtColour colour;
        double coverage;
        uint32_t want;
    };
    const Case cases[] = {
        {0x00123456u, rgba(255, 0, 0, 255), 1.0, 0x00FF0000u},    // opaque replaces
        {0x00000000u, rgba(255, 0, 0, 255), 0.5, 0x007F0000u},    // 127.5 truncated
        {0x00C90000u, rgba(0, 0, 0, 255), 0.5, 0x00640000u},      // 100.5 truncated toward zero
        {0x00ABCDEFu, rgba(1, 2, 3, 255), 0.0, 0x00ABCDEFu},      // no coverage
        {0x00ABCDEFu, rgba(1, 2, 3, 0), 1.0, 0x00ABCDEFu},        // transparent colour
        {0xFFABCDEFu, rgba(1, 2, 3, 0), 1.0, 0x00ABCDEFu},        // alpha byte written as 0
        {0x00804020u, rgba(10, 200, 30, 255), 0.25, 0x0062621Fu}, // each channel on its own
        {0x00FFFFFFu, rgba(0, 0, 0, 128), 1.0, 0x007F7F7Fu},      // colour alpha scales like coverage
        {0x00000000u, rgba(255, 255, 255, 128), 1.0, 0x00808080u},
    };
    for (const Case& c : cases) {
        uint32_t pixel = c.old;
        blendPixel(pixel, c.colour, c.coverage);
        EXPECT_EQ(pixel, c.want) << std::hex << "old 0x" << c.old << " coverage " << c.coverage;
    }
}

struct Viewport {
    int32_t x, y, w, h;
};
constexpr Viewport kWhole = {0, 0, 16, 12};
constexpr Viewport kInner = {2, 3, 10, 6};  // surface columns 2..11, rows 3..8

// What the rectangle and line primitives cover, as surface rectangles, with an opaque
// colour on a 16 x 12 surface.
TEST(Primitives, CoverageAtTheViewportEdges) {
    // draw works in viewport coordinates and covered is in surface coordinates, so kInner shifts
    // the expectations by (2, 3).
    struct Case {
        const char* label;
        Viewport viewport;
        std::function<void(JtSurface&)> draw;
        std::vector<JtRect> covered;
    };
    // A fillRect origin below zero is moved to 0 and the size is kept: x = -3 with w = 10 covers
    // columns 0..9, not 0..6. Inside kInner, (8, 4) sized 5 x 5 starts at surface (10, 7) and
    // keeps only the 2 columns and 2 rows that are left. In the last case the frame's left side
    // (-2) and bottom row (9) fall outside and vanish, while the top row lands on surface row 5
    // and the right side on column 5.
    const Case cases[] = {
        {"fillRect at negative x keeps w", kWhole, [](JtSurface& s) { fillRect(s, -3, 0, 10, 2, ink); },
         {rect(0, 0, 10, 2)}},
        {"fillRect at negative y keeps h", kWhole, [](JtSurface& s) { fillRect(s, 1, -5, 3, 4, ink); },
         {rect(1, 0, 4, 4)}},
        {"fillRect cut at right and bottom", kWhole, [](JtSurface& s) { fillRect(s, 12, 10, 10, 10, ink); },
         {rect(12, 10, 16, 12)}},
        {"fillRect of zero width", kWhole, [](JtSurface& s) { fillRect(s, 5, 5, 0, 3, ink); }, {}},
        {"fillRect of negative width", kWhole, [](JtSurface& s) { fillRect(s, 5, 5, -2, 3, ink); }, {}},
        {"fillRect past the viewport", kInner, [](JtSurface& s) { fillRect(s, -1, -1, 20, 20, ink); },
         {rect(2, 3, 12, 9)}},
        {"fillRect inside the viewport", kInner, [](JtSurface& s) { fillRect(s, 8, 4, 5, 5, ink); },
         {rect(10, 7, 12, 9)}},
        {"fillRect right of the viewport", kInner, [](JtSurface& s) { fillRect(s, 10, 0, 3, 3, ink); }, {}},
        {"drawHLine", kWhole, [](JtSurface& s) { drawHLine(s, 4, 2, 7, ink); }, {rect(2, 4, 7, 5)}},
        {"drawHLine with x1 > x2", kWhole, [](JtSurface& s) { drawHLine(s, 4, 7, 2, ink); }, {rect(2, 4, 7, 5)}},
        {"drawHLine with x1 = x2", kWhole, [](JtSurface& s) { drawHLine(s, 4, 5, 5, ink); }, {}},
        {"drawHLine at the viewport height", kInner, [](JtSurface& s) { drawHLine(s, 6, 0, 10, ink); }, {}},
        {"drawHLine above the viewport", kInner, [](JtSurface& s) { drawHLine(s, -1, 0, 10, ink); }, {}},
        {"drawHLine clamped at both ends", kInner, [](JtSurface& s) { drawHLine(s, 5, 50, -50, ink); },
         {rect(2, 8, 12, 9)}},
        {"drawVLine", kWhole, [](JtSurface& s) { drawVLine(s, 3, 9, 1, ink); }, {rect(3, 1, 4, 9)}},
        {"drawVLine with y1 = y2", kWhole, [](JtSurface& s) { drawVLine(s, 3, 6, 6, ink); }, {}},
        {"drawVLine at the viewport width", kInner, [](JtSurface& s) { drawVLine(s, 10, 0, 6, ink); }, {}},
        {"drawVLine left of the viewport", kInner, [](JtSurface& s) { drawVLine(s, -1, 0, 6, ink); }, {}},
        {"drawVLine clamped at both ends", kInner, [](JtSurface& s) { drawVLine(s, 0, -9, 99, ink); },
         {rect(2, 3, 3, 9)}},
        {"drawFrameRect", kWhole, [](JtSurface& s) { drawFrameRect(s, rect(2, 1, 7, 5), ink); },
         {rect(2, 1, 7, 2), rect(2, 4, 7, 5), rect(2, 1, 3, 5), rect(6, 1, 7, 5)}},
        {"drawFrameRect over the viewport edge", kInner,
         [](JtSurface& s) { drawFrameRect(s, rect(-2, 2, 4, 10), ink); },
         {rect(2, 5, 6, 6), rect(5, 5, 6, 9)}},
    };
    for (const Case& c : cases) {
        JtSurface s(16, 12);
        ASSERT_NE(s.pixels(), nullptr);
        fillSurface(s, kBackground);
        s.setViewport(c.viewport.x, c.viewport.y, c.viewport.w, c.viewport.h);
        c.draw(s);
        s.resetViewport();
        expectCovered(s, c.covered, c.label);
    }
}

// The sides overlap at the corners. White at alpha 128 over black gives 128 (0x80) once; the
// second blend gives 128 + 127 * 128 / 255 = 191.7, truncated to 191 (0xBF). An opaque colour
// would not show the overlap.
TEST(Primitives, FrameCornersAreBlendedTwice) {
    JtSurface s(8, 8);
    drawFrameRect(s, rect(1, 1, 6, 5), rgba(255, 255, 255, 128));
    const uint32_t once = 0x00808080u, twice = 0x00BFBFBFu;
    for (const JtPoint p : {point(1, 1), point(5, 1), point(1, 4), point(5, 4)}) EXPECT_EQ(s.pixelAt(p.x, p.y), twice);
    for (const JtPoint p : {point(3, 1), point(3, 4), point(1, 2), point(5, 3)}) EXPECT_EQ(s.pixelAt(p.x, p.y), once);
    EXPECT_EQ(s.pixelAt(3, 2), 0u);
}

TEST(Shapes, CircleBoundsAndClassification) {
    // Truncation toward zero, not floor: a left edge at -2.5 gives -2.
    struct BoundsCase {
        double cx, cy, r;
        JtRect want;
    };
    // Left and top are centre minus radius, truncated; right and bottom add 1 before the
    // truncation. For -1.5 with radius 1 the right edge is -1.5 + 1 + 1 = 0.5, giving 0, where
    // truncating first and adding 1 afterwards would give 1. A radius of 0 still yields a box of
    // one pixel.
    const BoundsCase bounds[] = {
        {5.5, 5.5, 2.25, rect(3, 3, 8, 8)},
        {-1.5, -0.25, 1.0, rect(-2, -1, 0, 1)},
        {10.0, 4.0, 0.0, rect(10, 4, 11, 5)},
    };
    for (const BoundsCase& c : bounds) {
        const JtRect b = JtCircleShape(c.cx, c.cy, c.r).bounds();
        EXPECT_EQ(b.left, c.want.left) << c.cx;
        EXPECT_EQ(b.top, c.want.top) << c.cy;
        EXPECT_EQ(b.right, c.want.right) << c.cx;
        EXPECT_EQ(b.bottom, c.want.bottom) << c.cy;
    }
    // Pixel centres at distance 9 (below 9.29: inside), 10 (edge) and 11 (above 10.71).
    const JtCircleShape circle(0.5, 0.5, 10.0);
    // classify takes a pixel index and judges its centre, so pixel 9 lies at 9.5, which is 9 from
    // the circle's centre. The limits are the radius minus and plus half a pixel diagonal, about
    // 0.71.
    EXPECT_EQ(circle.classify(9, 0), JtShape::inside);
    EXPECT_EQ(circle.classify(0, 9), JtShape::inside);
    EXPECT_EQ(circle.classify(10, 0), JtShape::edge);
    EXPECT_EQ(circle.classify(-10, 0), JtShape::edge);
    EXPECT_EQ(circle.classify(11, 0), JtShape::outside);
    EXPECT_TRUE(circle.contains(10.5, 0.5));  // on the circle counts as inside
    EXPECT_FALSE(circle.contains(10.5, 0.6));
    // A radius below half a diagonal has no inside pixels at all.
    EXPECT_EQ(JtCircleShape(0.5, 0.5, 0.5).classify(0, 0), JtShape::edge);
}

TEST(Shapes, LineDistanceAndClassification) {
    struct Case {
        double x1, y1, x2, y2, px, py, want;
    };
    // The expected values are squared distances: from (0, 0) to (-3, 4) is 9 + 16 = 25. Beyond an
    // end the nearest point is that end and not the infinite line, which would give 16. The point
    // segment has no direction to project on and has to fall back to the distance from its one
    // point.
    const Case cases[] = {
        {0, 0, 10, 0, 5, 3, 9},      // beside the segment
        {0, 0, 10, 0, -3, 4, 25},    // before the start: distance to the start
        {0, 0, 10, 0, 13, 4, 25},    // past the end: distance to the end
        {0, 0, 10, 0, 10, 0, 0},     // on the end point
        {0, 0, 10, 0, 4, 0, 0},      // on the segment
        {2, 2, 2, 2, 5, 6, 25},      // a point segment
        {10, 0, 0, 0, 13, 4, 25},    // reversed direction
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(JtLineShape(c.x1, c.y1, c.x2, c.y2, 1.0).distance2(c.px, c.py), c.want)
            << c.px << "," << c.py;
    // The last argument is the full width: half of 4 is 2, and half a pixel diagonal less or more
    // gives the two limits.
    const JtLineShape line(0, 5, 20, 5, 4.0);  // inner 1.29, outer 2.71 from the axis
    EXPECT_EQ(line.classify(10, 5), JtShape::inside);   // centre 0.5 from the axis
    EXPECT_EQ(line.classify(10, 4), JtShape::inside);   // 0.5
    EXPECT_EQ(line.classify(10, 6), JtShape::edge);     // 1.5
    EXPECT_EQ(line.classify(10, 2), JtShape::edge);     // 2.5
    EXPECT_EQ(line.classify(10, 8), JtShape::outside);  // 3.5
    EXPECT_EQ(line.classify(-3, 5), JtShape::edge);     // 2.55 from the start: the rounded end
    EXPECT_EQ(line.classify(-4, 5), JtShape::outside);  // 3.54
    // The box grows by the half width on each side and the far edges by 1 more, being exclusive:
    // 20 + 2 + 1 = 23 and 5 + 2 + 1 = 8.
    const JtRect b = line.bounds();
    EXPECT_EQ(b.left, -2);
    EXPECT_EQ(b.top, 3);
    EXPECT_EQ(b.right, 23);
    EXPECT_EQ(b.bottom, 8);
}

// A shape that answers by a table and records what fillShape asked.
class ScriptedShape : public JtShape {
public:
    JtRect box;
    // Both functions must be set before fillShape runs, as calling an empty std::function throws.
    std::function<int(int32_t, int32_t)> kind;
    std::function<bool(double, double)> inside;
    // Mutable because the overrides are const. A set forgets repeats, so asking twice about one
    // pixel passes, whereas the vector below keeps every sample and a repeated one fails the
    // comparison.
    mutable std::set<std::pair<int32_t, int32_t>> classified;
    mutable std::vector<std::pair<double, double>> sampled;

    JtRect bounds() const override { return box; }
    int classify(int32_t x, int32_t y) const override {
        classified.insert({x, y});
        return kind(x, y);
    }
    bool contains(double x, double y) const override {
        sampled.push_back({x, y});
        return inside(x, y);
    }
};

TEST(Shapes, FillShapeSupersamplesEdgePixelsOnly) {
    JtSurface s(12, 10);
    ASSERT_NE(s.pixels(), nullptr);
    s.setViewport(2, 1, 6, 5);
    ScriptedShape shape;
    shape.box = rect(-3, 2, 20, 4);  // clipped to columns 0..5, rows 2..3
    // Column 1 inside, column 2 edge, column 3 edge with no sample inside, the rest outside.
    shape.kind = [](int32_t x, int32_t) {
        return x == 1 ? JtShape::inside : (x == 2 || x == 3) ? JtShape::edge : JtShape::outside;
    };
    // Contains only the left half of each pixel (and nothing of column 3): 8 of 16
    // samples; never asked for the inside column, which stays fully covered.
    shape.inside = [](double x, double) { return x < 3.0 && x - std::floor(x) < 0.5; };
    fillShape(s, shape, rgba(255, 255, 255, 255));

    // Pixels of the box outside the viewport must not even be classified, so the expected set is
    // the clipped box, 6 x 2.
    std::set<std::pair<int32_t, int32_t>> wantClassified;
    for (int32_t y = 2; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x) wantClassified.insert({x, y});
    EXPECT_EQ(shape.classified, wantClassified);

    // Sixteen points a pixel, at offsets 0.125, 0.375, 0.625 and 0.875 both ways, for the 2 x 2
    // edge pixels. These are multiples of 1/8 and exact in binary, so the doubles can be compared
    // with ==.
    std::vector<std::pair<double, double>> wantSamples;
    for (int32_t y = 2; y < 4; ++y)
        for (int32_t x = 2; x < 4; ++x)
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) wantSamples.push_back({x + 0.125 + 0.25 * i, y + 0.125 + 0.25 * j});
    // Sorting both lists leaves the order of sampling free.
    std::sort(wantSamples.begin(), wantSamples.end());
    std::sort(shape.sampled.begin(), shape.sampled.end());
    EXPECT_EQ(shape.sampled, wantSamples);

    s.resetViewport();
    for (int32_t y = 0; y < s.height(); ++y) {
        for (int32_t x = 0; x < s.width(); ++x) {
            uint32_t want = 0;
            // Shape column 1 and rows 2..3 become surface column 3 and rows 3..4 through the
            // origin (2, 1).
            if (y >= 3 && y <= 4 && x == 3) want = 0x00FFFFFFu;
            if (y >= 3 && y <= 4 && x == 4) want = 0x007F7F7Fu;  // 8 / 16 of 255, truncated
            EXPECT_EQ(s.pixelAt(x, y), want) << x << "," << y;
        }
    }
}

TEST(Shapes, CircleOfRadiusTenFollowsTheInsideEdgeOutsideRule) {
    JtSurface s(30, 30);
    fillCircle(s, rgba(255, 255, 255, 255), 15.0, 14.5, 10.0);
    // An edge pixel's coverage is a whole number of sixteenths.
    std::set<uint32_t> sixteenths;
    // Built with blendPixel itself, so the 17 words share its truncation. Zero and full white
    // belong to the set because an edge pixel may have none or all of its samples inside.
    for (int k = 0; k <= 16; ++k) {
        uint32_t p = 0;
        blendPixel(p, rgba(255, 255, 255, 255), 0.0625 * k);
        sixteenths.insert(p);
    }
    int partial = 0;
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 30; ++x) {
            const double d = std::hypot(x + 0.5 - 15.0, y + 0.5 - 14.5);
            const uint32_t p = s.pixelAt(x, y);
            if (d > 10.7071067811865476)
                EXPECT_EQ(p, 0u) << x << "," << y;
            else if (d < 9.2928932188134524)
                EXPECT_EQ(p, 0x00FFFFFFu) << x << "," << y;
            else {
                EXPECT_EQ(sixteenths.count(p), 1u) << x << "," << y;
                if (p != 0 && p != 0x00FFFFFFu) ++partial;
            }
        }
    }
    // Without this an edge drawn only as empty or full pixels would also pass.
    EXPECT_GT(partial, 0);
}

TEST(Shapes, PointLineIsADisc) {
    JtSurface line(16, 16), disc(16, 16);
    // Width 4 matches radius 2 below. Both ends are the same point, so only the rounded end is
    // left.
    drawLine(line, rgba(90, 180, 250, 200), 7.3, 6.6, 7.3, 6.6, 4.0);
    fillCircle(disc, rgba(90, 180, 250, 200), 7.3, 6.6, 2.0);
    EXPECT_EQ(std::memcmp(line.pixels(), disc.pixels(), 16 * 16 * sizeof(uint32_t)), 0);
    // Two blank surfaces would compare equal as well, so a pixel near the centre has to be
    // painted.
    EXPECT_NE(line.pixelAt(7, 6), 0u);
}

// A 10 x 10 opaque bitmap whose every word tells its own position.
JtBitmap positionBitmap() {
    JtBitmap b;
    b.allocate(10, 10);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x)
            b.row(y)[x] = 0xFF000000u | (static_cast<uint32_t>(x * 20) << 16) | (static_cast<uint32_t>(y * 20) << 8) | 7u;
    return b;
}

TEST(Blit, PlacementAndClipping) {
    struct Case {
        const char* label;
        Viewport viewport;
        JtRect source;
        JtPoint destination;
        JtRect drawn;   // surface pixels written (empty: none)
        JtPoint shift;  // source pixel = surface pixel + shift
    };
    // A blit past the left or top is cut and not moved, unlike fillRect: at x = -4 source columns
    // 4..9 land on 0..5. shift is source corner minus destination minus viewport origin; for the
    // case in a viewport that is 0 + 2 - 2 = 0 across and 0 - 1 - 3 = -4 down.
    const Case cases[] = {
        {"negative x", kWhole, rect(0, 0, 10, 10), point(-4, 0), rect(0, 0, 6, 10), point(4, 0)},
        {"right edge", kWhole, rect(0, 0, 10, 10), point(13, 1), rect(13, 1, 16, 11), point(-13, -1)},
        {"negative y and bottom edge", kWhole, rect(0, 0, 10, 10), point(2, -3), rect(2, 0, 12, 7), point(-2, 3)},
        {"source part", kWhole, rect(2, 3, 6, 8), point(1, 1), rect(1, 1, 5, 6), point(1, 2)},
        {"in a viewport", kInner, rect(0, 0, 10, 10), point(-2, 1), rect(2, 4, 10, 9), point(0, -4)},
        {"viewport right edge", kInner, rect(0, 0, 10, 10), point(7, 0), rect(9, 3, 12, 9), point(-9, -3)},
        {"wholly left", kWhole, rect(0, 0, 10, 10), point(-10, 0), rect(0, 0, 0, 0), point(0, 0)},
        {"wholly right", kInner, rect(0, 0, 10, 10), point(10, 0), rect(0, 0, 0, 0), point(0, 0)},
        {"empty source", kWhole, rect(5, 5, 5, 9), point(0, 0), rect(0, 0, 0, 0), point(0, 0)},
    };
    const JtBitmap bitmap = positionBitmap();
    for (const Case& c : cases) {
        JtSurface s(16, 12);
        fillSurface(s, kBackground);
        s.setViewport(c.viewport.x, c.viewport.y, c.viewport.w, c.viewport.h);
        blitBitmap(s, &bitmap, c.source, c.destination);
        s.resetViewport();
        int wrong = 0;
        for (int32_t y = 0; y < 12; ++y) {
            for (int32_t x = 0; x < 16; ++x) {
                uint32_t want = kBackground;
                // The source is looked up only inside the drawn area, where adding shift gives
                // valid indices. The mask is there because a drawn word has alpha byte 0.
                if (x >= c.drawn.left && x < c.drawn.right && y >= c.drawn.top && y < c.drawn.bottom)
                    want = bitmap.row(y + c.shift.y)[x + c.shift.x] & 0x00FFFFFFu;
                if (s.pixelAt(x, y) != want && ++wrong <= 4)
                    ADD_FAILURE() << c.label << ": (" << x << "," << y << ") 0x" << std::hex << s.pixelAt(x, y)
                                  << " want 0x" << want;
            }
        }
    }
}

TEST(Blit, SourceAlphaBlends) {
    JtBitmap b;
    b.allocate(3, 1);
    b.row(0)[0] = 0x00FFFFFFu;  // alpha 0: leaves the pixel
    b.row(0)[1] = 0xFF204060u;  // alpha 255: replaces it
    b.row(0)[2] = 0x80FFFFFFu;  // alpha 128 over black
    JtSurface s(3, 1);
    fillSurface(s, 0x00000000u);
    s.pixels()[0] = 0x00123456u;
    blitBitmap(s, &b, rect(0, 0, 3, 1), point(0, 0));
    EXPECT_EQ(s.pixelAt(0, 0), 0x00123456u);
    EXPECT_EQ(s.pixelAt(1, 0), 0x00204060u);
    EXPECT_EQ(s.pixelAt(2, 0), 0x00808080u);
    blitBitmap(s, nullptr, rect(0, 0, 3, 1), point(0, 0));  // no bitmap: nothing
    EXPECT_EQ(s.pixelAt(0, 0), 0x00123456u);
}

TEST(CopyRegion, RefusalsAndContent) {
    JtSurface s(16, 12);
    // All 192 words differ, and the largest, 191 * 0x010203, stays below 2^24, so the alpha byte
    // is 0 and the 0xFF that copyRegion sets is visible.
    for (int32_t i = 0; i < 16 * 12; ++i) s.pixels()[i] = static_cast<uint32_t>(i) * 0x010203u;
    s.setViewport(kInner.x, kInner.y, kInner.w, kInner.h);  // 10 x 6
    // Each rectangle leaves the 10 x 6 viewport by at least one side and is refused whole, not
    // clipped, even where the surface itself has those pixels.
    for (const JtRect r : {rect(0, -1, 4, 4), rect(-1, 0, 4, 4), rect(0, 0, 11, 4), rect(0, 0, 4, 7),
                           rect(0, 0, 16, 12)})
        EXPECT_EQ(copyRegion(s, r), nullptr) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    const std::unique_ptr<JtBitmap> whole = copyRegion(s, rect(0, 0, 10, 6));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->width, 10);
    EXPECT_EQ(whole->height, 6);
    const std::unique_ptr<JtBitmap> part = copyRegion(s, rect(3, 2, 7, 5));
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->width, 4);
    ASSERT_EQ(part->height, 3);
    // copyRegion counts from the viewport's origin and pixelAt from the surface's, hence (3, 2) of
    // the region plus (2, 3) of the viewport.
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(part->row(y)[x], s.pixelAt(x + 3 + 2, y + 2 + 3) | 0xFF000000u) << x << "," << y;
    // A snapshot put back with blitBitmap restores the region exactly.
    const uint32_t before = s.pixelAt(6, 6);
    // Paints over the whole viewport first, so the old value can only come back from the snapshot.
    // Its alpha of 255 makes the blit replace. Surface (6, 6) is viewport (4, 3) and so part's
    // pixel (1, 1).
    fillRect(s, 0, 0, 10, 6, rgba(9, 9, 9, 255));
    blitBitmap(s, part.get(), rect(0, 0, 4, 3), point(3, 2));
    EXPECT_EQ(s.pixelAt(6, 6), before & 0x00FFFFFFu);
}

TEST(Surface, ViewportClampsOriginAndCutsSize) {
    struct Case {
        Viewport asked;
        Viewport want;
    };
    // The origin is clamped to 0..width and 0..height, and the size is cut to what remains from
    // there: at (90, 45) that is 10 x 5, while (150, 60) becomes (100, 50) with nothing left. A
    // negative size counts as 0.
    const Case cases[] = {
        {{10, 20, 30, 40}, {10, 20, 30, 30}},
        {{-5, -7, 30, 40}, {0, 0, 30, 40}},  // moved to the edge, not cut
        {{90, 45, 30, 40}, {90, 45, 10, 5}},
        {{150, 60, 10, 10}, {100, 50, 0, 0}},
        {{10, 10, -5, 8}, {10, 10, 0, 8}},
    };
    // One surface serves all the cases, so each setViewport has to replace the one before and not
    // nest in it.
    JtSurface s(100, 50);
    for (const Case& c : cases) {
        s.setViewport(c.asked.x, c.asked.y, c.asked.w, c.asked.h);
        EXPECT_EQ(s.originX(), c.want.x);
        EXPECT_EQ(s.originY(), c.want.y);
        EXPECT_EQ(s.viewportWidth(), c.want.w) << c.asked.x << "," << c.asked.w;
        EXPECT_EQ(s.viewportHeight(), c.want.h) << c.asked.y << "," << c.asked.h;
    }
    s.resetViewport();
    EXPECT_EQ(s.originX(), 0);
    EXPECT_EQ(s.originY(), 0);
    EXPECT_EQ(s.viewportWidth(), 100);
    EXPECT_EQ(s.viewportHeight(), 50);
}

// Every primitive, asked to draw far past a small viewport, leaves the rest alone and
// writes the alpha byte as 0 where it draws.
TEST(Surface, EveryPrimitiveStaysInsideTheViewport) {
    JtBitmap big;
    big.allocate(40, 40);
    for (int32_t i = 0; i < 40 * 40; ++i) big.pixels[static_cast<size_t>(i)] = 0xFFFFFFFFu;
    JtFontHandle font = createFontGdi(24);
    // Each call reaches beyond the viewport but also paints in it. The frame's left and top sides
    // lie outside, while its right column 7 and bottom row 5 are the last ones inside. The text is
    // drawn with noClip, so its own box does not limit it and the viewport has to.
    const std::pair<const char*, std::function<void(JtSurface&)>> draws[] = {
        {"fillRect", [](JtSurface& s) { fillRect(s, -100, -100, 1000, 1000, ink); }},
        {"drawHLine", [](JtSurface& s) { for (int y = -3; y < 10; ++y) drawHLine(s, y, -100, 100, ink); }},
        {"drawVLine", [](JtSurface& s) { for (int x = -3; x < 12; ++x) drawVLine(s, x, -100, 100, ink); }},
        {"drawFrameRect", [](JtSurface& s) { drawFrameRect(s, rect(-1, -1, 8, 6), ink); }},
        {"drawLine", [](JtSurface& s) { drawLine(s, ink, -50.0, -40.0, 50.0, 60.0, 12.0); }},
        {"fillCircle", [](JtSurface& s) { fillCircle(s, ink, 4.0, 3.0, 30.0); }},
        {"blitBitmap", [&big](JtSurface& s) { blitBitmap(s, &big, rect(0, 0, 40, 40), point(-5, -5)); }},
        {"drawTextGdi", [font](JtSurface& s) {
             drawTextGdi(s, font, "WWWWWWWWWWWWWWWW", -20, -10, 400, 300, 0x00FFFFFFu, JtTextFormat::noClip);
         }},
    };
    for (const auto& d : draws) {
        JtSurface s(16, 12);
        fillSurface(s, kBackground);
        s.setViewport(4, 3, 8, 6);
        d.second(s);
        s.resetViewport();
        int changed = 0;
        for (int32_t y = 0; y < 12; ++y) {
            for (int32_t x = 0; x < 16; ++x) {
                const uint32_t p = s.pixelAt(x, y);
                const bool inside = x >= 4 && x < 12 && y >= 3 && y < 9;
                if (!inside) {
                    EXPECT_EQ(p, kBackground) << d.first << " at " << x << "," << y;
                } else if (p != kBackground) {
                    ++changed;
                    EXPECT_EQ(p >> 24, 0u) << d.first << " at " << x << "," << y;
                }
            }
        }
        // Drawing nothing would satisfy the checks above, so at least one changed pixel is
        // required.
        EXPECT_GT(changed, 0) << d.first;
    }
    deleteFontGdi(font);
}

TEST(Surface, WithoutPixelMemoryNothingIsDrawn) {
    JtBitmap b;
    b.allocate(2, 2);
    // A zero or negative side leaves the surface without a buffer. The drawing calls have no
    // expectations of their own: they pass by returning without touching the null pointer.
    for (const std::pair<int32_t, int32_t>& size : {std::make_pair(0, 10), std::make_pair(10, 0),
                                                   std::make_pair(-4, 4)}) {
        JtSurface s(size.first, size.second);
        EXPECT_EQ(s.pixels(), nullptr);
        s.setViewport(0, 0, 5, 5);
        fillRect(s, 0, 0, 5, 5, ink);
        drawHLine(s, 0, 0, 5, ink);
        drawVLine(s, 0, 0, 5, ink);
        drawFrameRect(s, rect(0, 0, 5, 5), ink);
        drawLine(s, ink, 0, 0, 5, 5, 2);
        fillCircle(s, ink, 2, 2, 2);
        blitBitmap(s, &b, rect(0, 0, 2, 2), point(0, 0));
        drawTextGdi(s, nullptr, "x", 0, 0, 5, 5, 0, 0);
        EXPECT_EQ(copyRegion(s, rect(0, 0, 0, 0)), nullptr);
        EXPECT_EQ(s.viewportWidth(), 0);
    }
}

TEST(Golden, ScenesMatchTheirReferenceImages) {
    for (const gui_scenes::Scene& scene : gui_scenes::scenes()) {
        JtSurface s(scene.width, scene.height);
        ASSERT_NE(s.pixels(), nullptr);
        scene.draw(s);
        EXPECT_EQ(gui_scenes::compareWithGolden(s, std::string(ORVANE_FIXTURES_DIR "/gui/") + scene.name + ".ppm"), "")
            << scene.name;
    }
}

// Text drawn at the viewport's (0, 0) starts at the viewport's origin on the surface
// and is cut at the surface's bottom edge (both builds: GDI or the stand-in).
TEST(Text, DrawnRelativeToTheViewportAndCut) {
    JtSurface s(100, 50);
    JtFontHandle font = createFontGdi(40);
    // On a surface 50 high only 30 of the 40 rows remain, which are rows 20..49.
    s.setViewport(10, 20, 30, 40);
    drawTextGdi(s, font, "WWWWWW", 0, 0, 200, 200, 0x00FFFFFFu, JtTextFormat::noClip);
    s.resetViewport();
    int32_t minX = 100, minY = 50, maxX = -1, maxY = -1;
    for (int32_t y = 0; y < 50; ++y) {
        for (int32_t x = 0; x < 100; ++x) {
            if ((s.pixelAt(x, y) & 0x00FFFFFFu) == 0) continue;
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    }
    // Has to stop the test: with no text the starting values 100, 50 and -1 would pass the next
    // three checks.
    ASSERT_GE(maxX, 0) << "no text drawn";
    EXPECT_GE(minX, 10);
    EXPECT_GE(minY, 20);
    EXPECT_LT(maxX, 40);
    EXPECT_EQ(maxY, 49);  // a 40-pixel font from row 20 reaches the bottom edge
    EXPECT_GT(measureTextGdi(s, font, "WWWWWW"), measureTextGdi(s, font, "WW"));
    EXPECT_EQ(measureTextGdi(s, font, ""), 0);
    deleteFontGdi(font);
}

#ifndef _WIN32
// The native stand-in's documented metrics and placement.
TEST(NativeText, MetricsAndPlacement) {
    JtSurface s(64, 32);
    JtFontHandle big = createFontGdi(16);   // scale 2
    JtFontHandle small = createFontGdi(-9); // a negative height counts as 9: scale 1
    // A character is 6 columns times the scale: 5 * 6 * 2 = 60 and 5 * 6 * 1 = 30. A null font
    // measures at scale 1 (3 * 6 = 18), and null text is 0 wide.
    EXPECT_EQ(measureTextGdi(s, big, "Hello"), 60);
    EXPECT_EQ(measureTextGdi(s, small, "Hello"), 30);
    EXPECT_EQ(measureTextGdi(s, nullptr, "abc"), 18);
    EXPECT_EQ(measureTextGdi(s, nullptr, nullptr), 0);

    // "A" at scale 1: its top row is columns 1..3; the COLORREF's blue lands in the low byte.
    drawTextGdi(s, small, "A", 2, 1, 20, 10, 0x00332211u, JtTextFormat::left);
    // Glyph columns 1..3 land on surface columns 3..5 when drawn from 2; the columns on either
    // side stay empty.
    EXPECT_EQ(s.pixelAt(2, 1), 0u);
    EXPECT_EQ(s.pixelAt(3, 1), 0x00112233u);
    EXPECT_EQ(s.pixelAt(5, 1), 0x00112233u);
    EXPECT_EQ(s.pixelAt(6, 1), 0u);

    // Centred both ways in a 30 x 20 box: left = 10 + (30 - 6) / 2, top = 0 + (20 - 8) / 2.
    fillSurface(s, 0);
    drawTextGdi(s, small, "A", 10, 0, 30, 20, 0x00FFFFFFu,
                JtTextFormat::centre | JtTextFormat::vcentre | JtTextFormat::singleLine);
    // The corner is (22, 6), and the glyph's top row begins one column in, so 23 is painted, while
    // 22 and the row above are not.
    EXPECT_EQ(s.pixelAt(23, 6), 0x00FFFFFFu);
    EXPECT_EQ(s.pixelAt(22, 6), 0u);
    EXPECT_EQ(s.pixelAt(23, 5), 0u);

    // The box clips unless no-clip is asked; calc-rect draws nothing.
    fillSurface(s, 0);
    // A box 3 wide ends after column 2 and cuts off the last pixel of the top row, column 3.
    drawTextGdi(s, small, "A", 0, 0, 3, 20, 0x00FFFFFFu, JtTextFormat::left);
    EXPECT_EQ(s.pixelAt(2, 0), 0x00FFFFFFu);
    EXPECT_EQ(s.pixelAt(3, 0), 0u);
    drawTextGdi(s, small, "A", 0, 10, 3, 20, 0x00FFFFFFu, JtTextFormat::noClip);
    EXPECT_EQ(s.pixelAt(3, 10), 0x00FFFFFFu);
    drawTextGdi(s, small, "A", 0, 20, 30, 20, 0x00FFFFFFu, JtTextFormat::calcRect);
    EXPECT_EQ(s.pixelAt(1, 20), 0u);
    deleteFontGdi(big);
    deleteFontGdi(small);
}
#endif

}  // namespace
