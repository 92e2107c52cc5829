#pragma once
// The per-sample pitch detector: pre-filter, a tracker for each polarity, the
// larger-of-two combination and the stabiliser. Its output is the accepted period in
// samples (0 when none).
//
// configure allocates and runs only while audio is stopped; reset and step run on the
// audio thread (or wherever the owner has made sure no step runs at the same time) and
// never allocate or lock.
#include <cmath>
#include <cstdint>

#include "analysis/PeriodStabiliser.h"
#include "analysis/PolarityTracker.h"
#include "analysis/PreFilter.h"

class PitchDetector {
public:
    static constexpr double kThreshold = 1e-4;
    // Rates above this are not sample rates; the detector then stays inactive.
    static constexpr double kMaxSampleRate = 1.0e7;  // 10 MHz

    // Configures every stage for the rate. Returns false (and leaves an inactive
    // detector whose step finds nothing) when the rate is not finite, not positive,
    // too large, or the rings cannot be allocated.
    bool configure(double rate);
    // Filter state and stabiliser cleared; the trackers keep rings and crossing lists.
    void reset();
    bool active() const { return active_; }

    // One sample s = left + right; returns the accepted period.
    double step(double s);

    // A block's samples, for an owner that runs the filter in its own loop. Both
    // trackers are created for the same rate and step together, so while lockstep()
    // holds they share one write position: the owner stores y into the positive ring
    // and -y into the negative one there and tests both thresholds itself; only a
    // sample that crossed, or the one quiet() names, goes to event(). Every other
    // sample would only have moved the write position on and counted the timeouts
    // down, which event() and rest() do in one go for those before them.
    bool lockstep() const {
        return positive.ringLength() == negative.ringLength() &&
               positive.writePosition() == negative.writePosition();
    }
    // After the last event (or before the block), the samples up to and including the
    // next one that must be an event (INT32_MAX when none must).
    int32_t quiet() const;
    // The sample at the write position, after `skipped` quiet ones; crossed has bit 0
    // for the positive and bit 1 for the negative tracker. Returns the accepted period.
    double event(int32_t skipped, int crossed);
    // The block's end: `skipped` quiet samples since the last event, y the last sample.
    void rest(int32_t skipped, double y);

    double acceptedPeriod() const { return stabiliser.acceptedPeriod; }

    PreFilter filter;
    PolarityTracker positive;
    PolarityTracker negative;
    PeriodStabiliser stabiliser;

private:
    // The larger-of-two combination into the stabiliser.
    double estimate(double p, double n) {
        const double d = !(n < p) ? n : p;
        // A revived stale entry can divide by zero: that infinite estimate is compared
        // like any other and resets the confirmations. NaN (an infinite sample, or 0 / 0)
        // fails every comparison and has no timeout, so it counts as no estimate.
        if (d != 0.0 && !std::isnan(d)) stabiliser.update(d);
        return stabiliser.acceptedPeriod;
    }

    bool active_ = false;
};

inline double PitchDetector::step(double s) {
    if (!active_) return 0.0;
    const double y = filter.step(s);
    stabiliser.tickTimeouts();
    const double p = positive.step(y);
    const double n = negative.step(-y);
    return estimate(p, n);
}

inline int32_t PitchDetector::quiet() const {
    // The sample stored at the ring's last position wraps the write position; the one
    // stored just before an expiry position drops that tracker's oldest crossing.
    const int32_t w = positive.writePosition();
    int32_t samples = positive.ringLength() - w;
    const int32_t up = positive.expiry();
    if (up > w && up - w < samples) samples = up - w;
    const int32_t down = negative.expiry();
    if (down > w && down - w < samples) samples = down - w;
    const int32_t timeout = stabiliser.quiet();
    return timeout < samples ? timeout : samples;
}

inline void PitchDetector::rest(int32_t skipped, double y) {
    positive.skip(skipped);
    negative.skip(skipped);
    stabiliser.elapse(skipped);
    positive.previous = y;
    negative.previous = -y;
    if (skipped > 0) {
        positive.period = 0.0;
        negative.period = 0.0;
    }
}
