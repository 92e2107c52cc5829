/*
 * Prepares a filter, two polarity trackers and a period stabiliser for one sample rate, and turns
 * crossings into period estimates. configure reports whether the rate and both allocations were
 * usable. event first catches up on skipped samples, then handles the current one.
 */
#include "analysis/PitchDetector.h"

#include <cmath>
#include <initializer_list>

#include "analysis/AnalysisMath.h"

namespace {
int32_t roundedSamples(double x) { return static_cast<int32_t>(analysis::roundHalfEven(x)); }
}  // namespace

bool PitchDetector::configure(double rate) {
    active_ = false;
    positive.release();
    negative.release();
    stabiliser.configure();
    const bool usable = std::isfinite(rate) && rate > 0.0 && rate <= kMaxSampleRate;
    // Coefficients only for a rate they can be computed from; an unusable rate keeps
    // the pass-through set-up (b0 = 1), which no step uses anyway.
    filter.configure(rate, usable);
    if (!usable) return false;
    if (!positive.create(rate) || !negative.create(rate)) {
        // One tracker may have been created before the other failed, so both are released; active_
        // is still false.
        positive.release();
        negative.release();
        return false;
    }
    for (PolarityTracker* t : {&positive, &negative}) {
        // At 44100 Hz the limits are 1470 and 29 samples.
        t->longestPeriod = roundedSamples(rate * 0.03333333333333333);
        t->shortestPeriod = roundedSamples(rate * 0.0006666666666666666);
        t->threshold = kThreshold;
    }
    active_ = true;
    return true;
}

void PitchDetector::reset() {
    filter.reset();
    stabiliser.reset();
}

double PitchDetector::event(int32_t skipped, int crossed) {
    positive.skip(skipped);
    negative.skip(skipped);
    // Needs skipped to stay below quiet(), since elapse does not clear expired periods; the
    // current sample gets its own tick next.
    stabiliser.elapse(skipped);
    stabiliser.tickTimeouts();
    // Bit 1 marks a positive crossing, bit 2 a negative one; a side without a crossing contributes
    // 0.0.
    const double p = (crossed & 1) ? positive.crossed() : 0.0;
    positive.advance();
    positive.period = p;
    const double n = (crossed & 2) ? negative.crossed() : 0.0;
    negative.advance();
    negative.period = n;
    return estimate(p, n);
}
