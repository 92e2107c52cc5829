#pragma once
// Second-order low-pass in front of the trackers (cut-off 3000 Hz, lower only when
// half the sample rate is lower). Audio thread only, except configure (while audio
// is stopped). Never allocates or locks.

class PreFilter {
public:
    static constexpr double kMaxCutoff = 3000.0;
    static constexpr double kDenormalOffset = 1e-25;

    // Sample rate, requested cut-off = rate / 2, b0 = 1 and everything else 0, then the
    // coefficients when computeNow is set.
    void configure(double rate, bool computeNow = true);
    void computeCoefficients();
    // Clears x1, x2, y1, y2 and the last output; the coefficients stay.
    void reset();

    double step(double s) {
        double y = b0 * s + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = s;
        y2 = y1 + kDenormalOffset;
        y1 = y;
        output = y;
        return y;
    }

    double sampleRate = 0.0;
    double requestedCutoff = 0.0;
    double output = 0.0;
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
};
