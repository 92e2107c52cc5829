#pragma once
// A parameter whose plain value runs linearly from minimum (normalised 0) to maximum
// (normalised 1), optionally in a number of equal steps. Reads are quantised to the
// steps; stored values are not.
#include "params/JtParameter.h"

class JtLinearParameter : public JtParameter {
public:
    JtLinearParameter() = default;

    // No clamping: a normalised value outside 0..1 gives a plain value outside the range.
    double toValue(double normalised) override;
    // Clamped to 0..1; NaN passes through.
    double toNormalised(double value) override;

    void setRange(double minimum, double maximum) {
        minimum_ = minimum;
        maximum_ = maximum;
    }
    void setSteps(int32_t steps) { steps_ = steps; }
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    int32_t steps() const { return steps_; }

private:
    double minimum_ = 0.0;
    double maximum_ = 1.0;
    int32_t steps_ = 0;
};
