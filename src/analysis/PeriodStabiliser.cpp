#include "analysis/PeriodStabiliser.h"

#include "analysis/AnalysisMath.h"

namespace {
double ratio(double a, double b) { return a >= b ? a / b : b / a; }
}  // namespace

void PeriodStabiliser::configure() {
    requiredConfirmations = kRequiredConfirmations;
    timeoutFactor = kTimeoutFactor;
    reset();
}

void PeriodStabiliser::reset() {
    confirmationCount = 0;
    candidatePeriod = 0.0;
    candidateTimeout = 0;
    acceptedPeriod = 0.0;
    acceptedTimeout = 0;
}

void PeriodStabiliser::update(double d) {
    // trunc(D x factor) + 1 saturates: an enormous or infinite estimate (possible from a
    // stale crossing entry) keeps its place in the rules without an integer overflow.
    const int32_t timeout = analysis::truncPlusOneSaturated(d * timeoutFactor);
    bool accept = false;
    if (acceptedPeriod != 0.0 && ratio(d, acceptedPeriod) < kMaxRatio) {
        accept = true;
    } else if (candidatePeriod != 0.0) {
        if (ratio(d, candidatePeriod) < kMaxRatio) {
            // Saturating: the count is reset on acceptance, but a huge required count
            // must not overflow it either.
            if (confirmationCount < INT32_MAX) ++confirmationCount;
            if (confirmationCount >= requiredConfirmations) accept = true;
        } else {
            confirmationCount = 0;
        }
    }
    if (accept) {
        acceptedPeriod = d;
        confirmationCount = 0;
        acceptedTimeout = timeout;
    }
    candidatePeriod = d;
    candidateTimeout = timeout;
}
