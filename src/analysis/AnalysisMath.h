#pragma once
// Rounding and conversions used by the analysis. Every float-to-integer conversion
// of the analysis goes through these, so a value that is not finite or does not fit
// never reaches an undefined conversion.
#include <cmath>
#include <cstdint>

namespace analysis {

// Nearest integer, halves to even, independent of the current rounding mode.
inline double roundHalfEven(double x) {
    double r = std::floor(x);
    double diff = x - r;
    if (diff > 0.5) return r + 1.0;
    if (diff < 0.5) return r;
    return std::fmod(r, 2.0) == 0.0 ? r : r + 1.0;
}

// True when x is finite and its integer part fits an int32.
inline bool fitsInt32(double x) { return x > -2147483649.0 && x < 2147483648.0; }

// trunc(x) + 1 as an int32, saturated at the ends of the range (x must not be NaN).
inline int32_t truncPlusOneSaturated(double x) {
    if (x >= 2147483646.0) return INT32_MAX;
    if (x <= -2147483649.0) return INT32_MIN;
    return static_cast<int32_t>(x) + 1;
}

}  // namespace analysis
