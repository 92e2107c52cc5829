/*
 * Sets a biquad to pass-through with cleared history, then derives low-pass coefficients from the
 * sample rate for the header's step to run on.
 */
#include "analysis/PreFilter.h"

#include <cmath>

void PreFilter::configure(double rate, bool computeNow) {
    sampleRate = rate;
    requestedCutoff = rate * 0.5;
    output = 0.0;
    b0 = 1.0;
    b1 = b2 = a1 = a2 = 0.0;
    x1 = x2 = y1 = y2 = 0.0;
    if (computeNow) computeCoefficients();
}

void PreFilter::computeCoefficients() {
    // Bilinear-transform low-pass with Q = 0.7079457843841379 (sin w / 2Q below).
    double f = requestedCutoff < kMaxCutoff ? requestedCutoff : kMaxCutoff;
    // At 48000 Hz the requested 24000 is capped to 3000, so w is about 0.3927 radians per sample.
    double w = f * 6.283185307179586 / sampleRate;
    double cosw = std::cos(w);
    double alpha = std::sin(w) * 0.7062687723113772;
    double k = 1.0 / (1.0 + alpha);
    b0 = 0.5 * (1.0 - cosw) * k;
    b1 = (1.0 - cosw) * k;
    b2 = b0;
    a1 = -2.0 * cosw * k;
    a2 = (1.0 - alpha) * k;
}

void PreFilter::reset() {
    x1 = x2 = y1 = y2 = 0.0;
    output = 0.0;
}
