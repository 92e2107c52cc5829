/*
 * Classifies pixels and tests points for a circle and a thick line by comparing squared distances,
 * so no square root is taken. The constructors square the radius (half the thickness for the line)
 * three ways: shrunk by half a pixel's diagonal, grown by it, and as it stands. classify compares
 * a pixel centre with the first two, and contains compares a point with the third.
 */
#include "gui/JtShape.h"

namespace {

// Half a pixel's diagonal: a pixel whose centre is this much inside (outside) the
// boundary is wholly inside (outside).
constexpr double halfDiagonal = 0.7071067811865476;

// Truncation toward zero, kept inside the 32-bit range (and NaN to 0) so absurd
// geometry cannot make the conversion undefined; the loops clip to the viewport anyway.
int32_t truncate(double v) {
    constexpr double limit = 1073741824.0;
    if (!(v == v)) return 0;
    if (v > limit) v = limit;
    if (v < -limit) v = -limit;
    return static_cast<int32_t>(v);
}

// A radius below half a diagonal gives 0, and no squared distance is below 0, so such a thin shape
// has edge pixels but no inside ones.
double innerSquare(double radius) {
    const double inner = radius - halfDiagonal;
    return inner < 0.0 ? 0.0 : inner * inner;
}

double outerSquare(double radius) {
    const double outer = radius + halfDiagonal;
    return outer * outer;
}

// Both comparisons are strict, so a centre exactly on either limit counts as edge and is left to
// the finer point tests.
int classifyDistance(double d2, double inner2, double outer2) {
    if (d2 < inner2) return JtShape::inside;
    if (d2 > outer2) return JtShape::outside;
    return JtShape::edge;
}

}  // namespace

JtCircleShape::JtCircleShape(double cx, double cy, double r)
    : cx_(cx), cy_(cy), r_(r), inner2_(innerSquare(r)), outer2_(outerSquare(r)), r2_(r * r) {}

JtRect JtCircleShape::bounds() const {
    JtRect b;
    b.left = truncate(cx_ - r_);
    b.top = truncate(cy_ - r_);
    // The added 1 makes the exclusive side cover the last touched pixel: cx 5.5 and r 2 reach 7.5,
    // and 8.5 truncates to 8, so pixel 7 is included.
    b.right = truncate(cx_ + r_ + 1);
    b.bottom = truncate(cy_ + r_ + 1);
    return b;
}

int JtCircleShape::classify(int32_t x, int32_t y) const {
    const double dx = x + 0.5 - cx_;
    const double dy = y + 0.5 - cy_;
    return classifyDistance(dx * dx + dy * dy, inner2_, outer2_);
}

bool JtCircleShape::contains(double x, double y) const {
    const double dx = x - cx_;
    const double dy = y - cy_;
    return dx * dx + dy * dy <= r2_;
}

JtLineShape::JtLineShape(double x1, double y1, double x2, double y2, double thickness)
    : x1_(x1), y1_(y1), x2_(x2), y2_(y2), half_(thickness * 0.5) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    length2_ = dx * dx + dy * dy;
    inner2_ = innerSquare(half_);
    outer2_ = outerSquare(half_);
    half2_ = half_ * half_;
}

JtRect JtLineShape::bounds() const {
    JtRect b;
    b.left = truncate((x1_ < x2_ ? x1_ : x2_) - half_);
    b.top = truncate((y1_ < y2_ ? y1_ : y2_) - half_);
    b.right = truncate((x1_ > x2_ ? x1_ : x2_) + half_ + 1);
    b.bottom = truncate((y1_ > y2_ ? y1_ : y2_) + half_ + 1);
    return b;
}

double JtLineShape::distance2(double px, double py) const {
    const double ax = px - x1_;
    const double ay = py - y1_;
    const double d1 = ax * ax + ay * ay;
    // Both ends coincide: the shape is a disc, and the division by length2_ below must not be
    // reached.
    if (!(length2_ > 0.0)) return d1;
    const double bx = px - x2_;
    const double by = py - y2_;
    const double d2 = bx * bx + by * by;
    // Position of the point's foot along the segment, 0 at the first end and 1 at the second, from
    // the three squared lengths. For (0,0)-(10,0) and point (4,3): d1 = 25, d2 = 45, t = 80 / 200
    // = 0.4, and d = 25 - 0.16 * 100 = 9.
    const double t = (length2_ + d1 - d2) / (2 * length2_);
    double d;
    if (t <= 0.0)
        d = d1;
    else if (t >= 1.0)
        d = d2;
    else
        d = d1 - t * t * length2_;
    // Rounding can leave a tiny negative result for a point on the line.
    return d < 0.0 ? 0.0 : d;
}

int JtLineShape::classify(int32_t x, int32_t y) const {
    return classifyDistance(distance2(x + 0.5, y + 0.5), inner2_, outer2_);
}

bool JtLineShape::contains(double x, double y) const { return distance2(x, y) <= half2_; }
