#pragma once
// Accepts a period only after consistent estimates, lets an accepted period follow
// small changes at once, and forgets periods nobody confirms for about sixteen
// periods. Audio thread only; never allocates or locks.
#include <cstdint>

class PeriodStabiliser {
public:
    static constexpr int32_t kRequiredConfirmations = 16;
    static constexpr double kTimeoutFactor = 16.0;
    static constexpr double kMaxRatio = 1.1;

    // Constants as configured, all counts, periods and timeouts 0.
    void configure();
    // Count, periods and timeouts 0 (the constants stay).
    void reset();

    // Counts both timeouts down by one sample, before any new estimate of the sample.
    void tickTimeouts() {
        if (candidatePeriod != 0.0) {
            if (candidateTimeout <= 1) {
                candidatePeriod = 0.0;
                candidateTimeout = 0;
                confirmationCount = 0;
            } else {
                --candidateTimeout;
            }
        }
        if (acceptedPeriod != 0.0) {
            if (acceptedTimeout <= 1) {
                acceptedTimeout = 0;
                acceptedPeriod = 0.0;
            } else {
                --acceptedTimeout;
            }
        }
    }

    // A non-zero estimate that is not NaN; infinities included.
    void update(double d);

    int32_t requiredConfirmations = kRequiredConfirmations;
    double timeoutFactor = kTimeoutFactor;
    int32_t confirmationCount = 0;
    double candidatePeriod = 0.0;
    int32_t candidateTimeout = 0;
    double acceptedPeriod = 0.0;
    int32_t acceptedTimeout = 0;

    class Block;
};

// The stabiliser over a block of samples: its fields live here, in variables of the
// audio loop, and go back to the stabiliser for the rare update and at finish().
class PeriodStabiliser::Block {
public:
    explicit Block(PeriodStabiliser& s) : s_(s), local_(s) {}
    void tickTimeouts() { local_.tickTimeouts(); }
    void update(double d) {
        finish();
        s_.update(d);
        local_.confirmationCount = s_.confirmationCount;
        local_.candidatePeriod = s_.candidatePeriod;
        local_.candidateTimeout = s_.candidateTimeout;
        local_.acceptedPeriod = s_.acceptedPeriod;
        local_.acceptedTimeout = s_.acceptedTimeout;
    }
    double acceptedPeriod() const { return local_.acceptedPeriod; }
    // Field by field, the constants excepted: only the counts, periods and timeouts
    // change in a block.
    void finish() {
        s_.confirmationCount = local_.confirmationCount;
        s_.candidatePeriod = local_.candidatePeriod;
        s_.candidateTimeout = local_.candidateTimeout;
        s_.acceptedPeriod = local_.acceptedPeriod;
        s_.acceptedTimeout = local_.acceptedTimeout;
    }

private:
    PeriodStabiliser& s_;
    PeriodStabiliser local_;
};
