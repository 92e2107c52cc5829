#pragma once
// Threshold-crossing tracker: remembers its recent input in a ring and the ring
// positions of its recent rising crossings; at each new crossing it matches the
// waveform before it against the waveform before each earlier crossing and reports
// the best distance, refined to a fraction of a sample, as a period estimate.
//
// create/release run only while audio is stopped (they allocate); step runs on the
// audio thread and never allocates or locks.
#include <cstdint>

class PolarityTracker {
public:
    static constexpr int32_t kListSize = 12;
    static constexpr int32_t kNoPosition = -1;  // compares unequal to every ring position
    static constexpr int32_t kMatchPairs = 20;
    static constexpr double kMaxScore = 0.15;
    // Ring positions per chunk of the magnitude bounds that let a match stop early.
    static constexpr int32_t kBoundChunk = 128;

    PolarityTracker() = default;
    ~PolarityTracker() { release(); }
    PolarityTracker(const PolarityTracker&) = delete;
    PolarityTracker& operator=(const PolarityTracker&) = delete;

    // Frees the old ring before allocating the new one, so a failed allocation leaves
    // an empty tracker (no ring, step finds nothing) and never a dangling one. Returns
    // false when the ring cannot be allocated or the rate gives no usable ring.
    bool create(double rate);
    void release();
    bool hasRing() const { return ring_ != nullptr; }

    class Block;

    // One sample; returns the period found at this sample (0 when none).
    double step(double v);

    // What step does, for an owner that stores the samples into ring() at the write
    // position and tests the threshold itself; previous and period are the owner's to
    // keep. The sample at the write position crossed:
    double crossed() { return crossing(write_); }
    // Past the sample at the write position, as step moves on after it.
    void advance() {
        int32_t next = write_ + 1;
        if (next == ringLength_) {
            next = 0;
            countLap();
        }
        write_ = next;
        if (write_ == list_[oldest_]) oldest_ = wrapList(oldest_);
    }
    // Past samples that neither crossed, wrapped nor reached expiry().
    void skip(int32_t samples) { write_ += samples; }
    double* ring() const { return ring_; }
    // The position whose overwrite drops the oldest crossing.
    int32_t expiry() const { return list_[oldest_]; }

    // Test access to the state the rules are written in.
    int32_t ringLength() const { return ringLength_; }
    int32_t writePosition() const { return write_; }
    int32_t next() const { return next_; }
    int32_t oldest() const { return oldest_; }
    int32_t entry(int32_t k) const { return list_[k]; }
    double sampleAt(int32_t position) const { return ring_[position]; }

    double sampleRate = 0.0;
    double threshold = 0.0;
    double previous = 0.0;
    int32_t shortestPeriod = 0;
    int32_t longestPeriod = 0;
    double period = 0.0;

private:
    // A rising crossing at write position w: search the list, refine, store w. Returns
    // the period found (0 when none).
    double crossing(int32_t w);
    static int32_t wrapList(int32_t k) { return k + 1 == kListSize ? 0 : k + 1; }
    // Brings the chunk bounds up to the sample at w, which has just been written.
    void refreshBounds(int32_t w);
    void boundRange(int32_t from, int32_t to);
    double largestBound(int32_t w, int32_t reach) const;
    // On the rare path of a step, when the write position wraps to the ring start.
    void countLap() {
        if (laps_ < 2) ++laps_;
    }

    int32_t ringLength_ = 0;
    double* ring_ = nullptr;
    // For every chunk of kBoundChunk ring positions, a number no smaller than the
    // magnitude of any sample in it that is not a NaN; for the chunk holding the last
    // crossing only its part up to that crossing counts. Matching reads them to prove
    // that a candidate cannot reach the score it would need. In the ring's allocation.
    double* bound_ = nullptr;
    int32_t chunks_ = 0;
    int32_t scanned_ = 0;  // the first position the bounds do not cover yet
    int32_t laps_ = 0;     // wraps of the write position since then, counted up to 2
    // A bound of the stretch of chunks the last search read: w's chunk then (-1: none
    // that still holds) and how many chunks before it the stretch began.
    double stretchBound_ = 0.0;
    int32_t stretchChunk_ = -1;
    int32_t stretchBack_ = -1;
    bool searching_ = true;  // the last crossing with candidates matched none of them
    int32_t write_ = 0;
    // Every entry is kept twice, at k and k + kListSize, so that the list from any oldest_
    // on is one run of slots.
    int32_t list_[2 * kListSize] = {kNoPosition, kNoPosition, kNoPosition, kNoPosition, kNoPosition,
                                    kNoPosition, kNoPosition, kNoPosition, kNoPosition, kNoPosition,
                                    kNoPosition, kNoPosition, kNoPosition, kNoPosition, kNoPosition,
                                    kNoPosition, kNoPosition, kNoPosition, kNoPosition, kNoPosition,
                                    kNoPosition, kNoPosition, kNoPosition, kNoPosition};
    int32_t next_ = 0;
    int32_t oldest_ = 0;
};

// The tracker over a block of samples: what every sample reads or writes is held here,
// in variables of the audio loop rather than in the tracker, whose fields every store
// into the ring would otherwise force back to memory. finish() hands it back. The
// tracker must have a ring, and nothing else may use it until finish.
class PolarityTracker::Block {
public:
    explicit Block(PolarityTracker& t)
        : t_(t),
          ring_(t.ring_),
          length_(t.ringLength_),
          write_(t.write_),
          oldest_(t.oldest_),
          expiry_(t.list_[t.oldest_]),
          threshold_(t.threshold),
          previous_(t.previous) {}

    double step(double v) {
        const int32_t w = write_;
        ring_[w] = v;
        double found = 0.0;
        if (previous_ <= threshold_ && v > threshold_) {
            t_.oldest_ = oldest_;
            found = t_.crossing(w);
            oldest_ = t_.oldest_;
            expiry_ = t_.list_[oldest_];
        }
        int32_t next = w + 1;
        if (next == length_) {
            next = 0;
            t_.countLap();
        }
        write_ = next;
        // A crossing whose sample is about to be overwritten leaves the list; tested
        // whether or not the list is empty.
        if (write_ == expiry_) {
            oldest_ = wrapList(oldest_);
            expiry_ = t_.list_[oldest_];
        }
        previous_ = v;
        period_ = found;
        return found;
    }

    void finish() {
        t_.write_ = write_;
        t_.oldest_ = oldest_;
        t_.previous = previous_;
        t_.period = period_;
    }

private:
    PolarityTracker& t_;
    double* const ring_;
    const int32_t length_;
    int32_t write_;
    int32_t oldest_;
    int32_t expiry_;  // the position held by the oldest list entry
    const double threshold_;
    double previous_;
    double period_ = 0.0;
};

inline double PolarityTracker::step(double v) {
    period = 0.0;
    if (!ring_) return 0.0;
    Block block(*this);
    const double found = block.step(v);
    block.finish();
    return found;
}
