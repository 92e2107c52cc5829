#include "params/JtLinearParameter.h"

#include <cmath>

double JtLinearParameter::toValue(double normalised) {
    double q = normalised;
    // Nearest step, halves going up; floor keeps NaN and infinities as they are.
    if (steps_ > 0) q = std::floor(normalised * steps_ + 0.5) / steps_;
    return minimum_ + q * (maximum_ - minimum_);
}

double JtLinearParameter::toNormalised(double value) {
    double r = (value - minimum_) / (maximum_ - minimum_);
    if (r < 0.0) return 0.0;
    if (r > 1.0) return 1.0;
    return r;
}
