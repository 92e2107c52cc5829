#pragma once
// Boxes the drawn controls compute from their size: edges worked out in 64 bits and
// kept within the 32-bit range (a skin may give any size), stored normalised (left <=
// right, top <= bottom: crossing edges are swapped), and filled without their width
// or height wrapping.
#include <cstdint>
#include <utility>

#include "base/JtGeometry.h"
#include "gui/JtPrimitives.h"

namespace jt::box {

inline int32_t edge(int64_t v) {
    if (v < INT32_MIN) return INT32_MIN;
    if (v > INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(v);
}

inline JtRect normalised(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    JtRect r;
    r.left = edge(left);
    r.top = edge(top);
    r.right = edge(right);
    r.bottom = edge(bottom);
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

inline void fill(JtSurface& surface, const JtRect& r, const JtColour& colour) {
    fillRect(surface, r.left, r.top, edge(int64_t{r.right} - r.left), edge(int64_t{r.bottom} - r.top),
             colour);
}

}  // namespace jt::box
