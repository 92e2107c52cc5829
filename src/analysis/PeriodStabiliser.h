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

    // Ticks that cannot run a timeout out (at most quiet() - 1 of them since the last
    // tick or update), all at once: each timeout of a period still set loses one per
    // tick, and nothing else changes.
    void elapse(int32_t ticks) {
        if (candidatePeriod != 0.0) candidateTimeout -= ticks;
        if (acceptedPeriod != 0.0) acceptedTimeout -= ticks;
    }
    // Ticks from now to the first that clears a period (INT32_MAX when none is set).
    int32_t quiet() const {
        // A tick clears a period once its timeout is down to 1 or below.
        const int32_t candidate = candidateTimeout > 1 ? candidateTimeout : 1;
        const int32_t accepted = acceptedTimeout > 1 ? acceptedTimeout : 1;
        int32_t ticks = candidatePeriod != 0.0 ? candidate : INT32_MAX;
        if (acceptedPeriod != 0.0 && accepted < ticks) ticks = accepted;
        return ticks;
    }

    int32_t requiredConfirmations = kRequiredConfirmations;
    double timeoutFactor = kTimeoutFactor;
    int32_t confirmationCount = 0;
    double candidatePeriod = 0.0;
    int32_t candidateTimeout = 0;
    double acceptedPeriod = 0.0;
    int32_t acceptedTimeout = 0;
};
