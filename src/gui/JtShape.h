#pragma once
// Shapes filled by fillShape: a shape tells which pixels are surely inside, surely
// outside, or on its edge, and answers point tests for the edge pixels' 4 x 4 samples.
// All coordinates are relative to the viewport origin.
#include <cstdint>

#include "base/JtGeometry.h"

class JtShape {
public:
    static constexpr int inside = 0;
    static constexpr int outside = 1;
    static constexpr int edge = 2;

    virtual ~JtShape() = default;
    // Pixels that may be touched; right and bottom exclusive.
    virtual JtRect bounds() const = 0;
    // Classifies the integer pixel (x, y) by its centre: inside, outside or edge.
    virtual int classify(int32_t x, int32_t y) const = 0;
    virtual bool contains(double x, double y) const = 0;
};

// All points within radius r of (cx, cy).
class JtCircleShape : public JtShape {
public:
    JtCircleShape(double cx, double cy, double r);
    JtRect bounds() const override;
    int classify(int32_t x, int32_t y) const override;
    bool contains(double x, double y) const override;

private:
    double cx_, cy_, r_;
    double inner2_, outer2_, r2_;
};

// All points within thickness / 2 of the segment (x1, y1)-(x2, y2): rounded ends.
class JtLineShape : public JtShape {
public:
    JtLineShape(double x1, double y1, double x2, double y2, double thickness);
    JtRect bounds() const override;
    int classify(int32_t x, int32_t y) const override;
    bool contains(double x, double y) const override;
    double distance2(double px, double py) const;

private:
    double x1_, y1_, x2_, y2_;
    double half_, length2_;
    double inner2_, outer2_, half2_;
};
