#pragma once
// Turns the detector's accepted period into what the tuner shows: a smoothed
// frequency, the nearest equal-tempered note relative to the reference pitch and the
// deviation in cents, published once per update interval and cleared at once when the
// pitch is lost.
//
// Threads: configure runs while audio is stopped; step and clear run on the audio
// thread (or wherever the owner has made sure no step runs at the same time); they
// never allocate or lock. The published values (note index, cents and the three
// texts) may be read from any thread at any time: the integers and the note-name
// pointer are atomics, the two number texts are PublishedTexts. referencePitch may be
// set from any thread.
#include <atomic>
#include <cstdint>

#include "analysis/PublishedText.h"

class TuningResult {
public:
    static constexpr double kSemitonesPerLog = 17.31234049066756;  // 12 / ln 2
    static const char* const kNoteNames[12];
    static const char kEmptyText[1];

    TuningResult();

    // Smoothing coefficient and update interval from the rate, everything else empty,
    // reference pitch 440. A rate that is not finite and positive gives an update
    // interval no step reaches.
    void configure(double rate);
    // Empty: smoothed period and frequency 0, note -1, cents 0, counter 0, texts empty.
    void clear();

    class Block;

    void step(double acceptedPeriod);

    void setReferencePitch(double hz) { referencePitch_.store(hz, std::memory_order_relaxed); }
    double referencePitch() const { return referencePitch_.load(std::memory_order_relaxed); }

    // Published values, any thread.
    int32_t noteIndex() const { return noteIndex_.load(std::memory_order_acquire); }
    int32_t cents() const { return cents_.load(std::memory_order_acquire); }
    const char* noteName() const { return noteName_.load(std::memory_order_acquire); }
    void readFrequencyText(char* dst, size_t size) const { frequencyText_.read(dst, size); }
    void readCentText(char* dst, size_t size) const { centText_.read(dst, size); }
    const PublishedText& frequencyText() const { return frequencyText_; }
    const PublishedText& centText() const { return centText_; }

    // Feature locations: the "long" features point at 32-bit integers and the "char*"
    // features at text pointers.
    const void* noteIndexLocation() const { return &noteIndex_; }
    const void* centsLocation() const { return &cents_; }
    const void* noteNameLocation() const { return &noteName_; }
    const void* frequencyTextLocation() const { return frequencyText_.location(); }
    const void* centTextLocation() const { return centText_.location(); }

    // Audio-thread state.
    double sampleRate = 0.0;
    double smoothingCoefficient = 0.0;
    double smoothedPeriod = 0.0;
    double frequency = 0.0;
    int32_t updateCounter = 0;
    int32_t updateInterval = INT32_MAX;

private:
    void publish();
    void lose();

    std::atomic<int32_t> noteIndex_{-1};
    std::atomic<int32_t> cents_{0};
    std::atomic<double> referencePitch_{440.0};
    PublishedText frequencyText_;
    std::atomic<const char*> noteName_{kEmptyText};
    PublishedText centText_;
};

// The result stage over a block of samples: the smoothed period and the update counter
// live in variables of the audio loop and go back to the result before it publishes or
// clears, and at finish(). Nothing else may use the result until finish.
class TuningResult::Block {
public:
    explicit Block(TuningResult& r) : r_(r), smoothed_(r.smoothedPeriod), counter_(r.updateCounter) {}

    void step(double acceptedPeriod) {
        if (acceptedPeriod > 0.0) {
            smoothed_ = smoothed_ == 0.0 ? acceptedPeriod
                                         : smoothed_ + (acceptedPeriod - smoothed_) * r_.smoothingCoefficient;
            if (++counter_ >= r_.updateInterval) {
                r_.smoothedPeriod = smoothed_;
                r_.publish();
                counter_ = 0;
            }
        } else if (smoothed_ != 0.0) {
            r_.updateCounter = counter_;
            r_.lose();
            smoothed_ = r_.smoothedPeriod;
            counter_ = r_.updateCounter;
        }
    }

    // For an owner that asks quiet() which sample must go to step() next: the samples
    // before it only smooth, with a period above 0 and a smoothed period above 0 (or
    // NaN), and are counted afterwards with count(). The smoothed period cannot reach 0
    // there: s + (p - s) * c is 0 only if (p - s) * c rounds to -s, and for p, s > 0
    // and the coefficient configure() gives (0 to 15/16) it lies above -s.
    void smooth(double acceptedPeriod) {
        smoothed_ = smoothed_ + (acceptedPeriod - smoothed_) * r_.smoothingCoefficient;
    }
    // Samples smoothed by smooth().
    void count(int32_t samples) { counter_ += samples; }
    // With this period from the next sample on, the samples up to and including the
    // next one that step() must have (INT32_MAX when none must); the rest smooth()
    // when the period is above 0 and do nothing otherwise.
    int32_t quiet(double acceptedPeriod) const {
        if (acceptedPeriod > 0.0) {
            if (smoothed_ <= 0.0) return 1;
            return counter_ < r_.updateInterval - 1 ? r_.updateInterval - counter_ : 1;
        }
        return smoothed_ != 0.0 ? 1 : INT32_MAX;
    }

    void finish() {
        r_.smoothedPeriod = smoothed_;
        r_.updateCounter = counter_;
    }

private:
    // The coefficient and the interval stay the result's: read where they are used,
    // they cost a block nothing to set up.
    TuningResult& r_;
    double smoothed_;
    int32_t counter_;
};

inline void TuningResult::step(double acceptedPeriod) {
    Block block(*this);
    block.step(acceptedPeriod);
    block.finish();
}
