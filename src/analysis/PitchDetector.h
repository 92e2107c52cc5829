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

    class Block;

    // One sample s = left + right; returns the accepted period.
    double step(double s);

    double acceptedPeriod() const { return stabiliser.acceptedPeriod; }

    PreFilter filter;
    PolarityTracker positive;
    PolarityTracker negative;
    PeriodStabiliser stabiliser;

private:
    bool active_ = false;
};

// The detector over a block of samples: every stage keeps what each sample touches in
// variables of the audio loop (see PolarityTracker::Block) until finish(). The detector
// must be active, and nothing else may use it until finish.
class PitchDetector::Block {
public:
    explicit Block(PitchDetector& d)
        : d_(d), filter(d.filter), positive(d.positive), negative(d.negative), stabiliser(d.stabiliser) {}

    // One sample s = left + right; returns the accepted period.
    double step(double s) {
        double y = filter.step(s);
        stabiliser.tickTimeouts();
        const double p = positive.step(y);
        const double n = negative.step(-y);
        const double d = !(n < p) ? n : p;
        // A revived stale entry can divide by zero: that infinite estimate is compared
        // like any other and resets the confirmations. NaN (an infinite sample, or 0 / 0)
        // fails every comparison and has no timeout, so it counts as no estimate.
        if (d != 0.0 && !std::isnan(d)) stabiliser.update(d);
        return stabiliser.acceptedPeriod();
    }

    void finish() {
        // Only the filter's state changes in a block.
        d_.filter.output = filter.output;
        d_.filter.x1 = filter.x1;
        d_.filter.x2 = filter.x2;
        d_.filter.y1 = filter.y1;
        d_.filter.y2 = filter.y2;
        positive.finish();
        negative.finish();
        stabiliser.finish();
    }

private:
    PitchDetector& d_;
    PreFilter filter;
    PolarityTracker::Block positive;
    PolarityTracker::Block negative;
    PeriodStabiliser::Block stabiliser;
};

inline double PitchDetector::step(double s) {
    if (!active_) return 0.0;
    Block block(*this);
    const double accepted = block.step(s);
    block.finish();
    return accepted;
}
