/*
 * Derives the smoothing and update constants from the sample rate and turns the smoothed period
 * into a note, cents and texts. The header's Block calls publish once its counter reaches
 * updateInterval, and lose when the period drops out; it writes the smoothed period back first
 * because publish reads it from the object. Each published value is stored separately, so readers
 * get them individually, not as one snapshot.
 */
#include "analysis/TuningResult.h"

#include <cmath>

#include "analysis/AnalysisMath.h"
#include "analysis/ResultText.h"

static_assert(sizeof(std::atomic<int32_t>) == 4, "the long features are read as 32-bit integers");
static_assert(std::atomic<int32_t>::is_always_lock_free, "lock-free note and cents");
static_assert(sizeof(std::atomic<const char*>) == sizeof(const char*), "the note name is read as a pointer");

const char* const TuningResult::kNoteNames[12] = {"A",  "A#", "B", "C",  "C#", "D",
                                                  "D#", "E",  "F", "F#", "G",  "G#"};
const char TuningResult::kEmptyText[1] = {'\0'};

TuningResult::TuningResult() = default;

void TuningResult::configure(double rate) {
    sampleRate = rate;
    if (std::isfinite(rate) && rate > 0.0) {
        // 1 - 10^(-1 / (r/2 + 1)) with a cubic approximation of 2^f.
        const double x = -3.321928094887362 / (0.5 * rate + 1.0);
        // Truncation toward zero leaves f in (-1, 0]; at 48000 Hz, x is about -0.000138, so n is 0
        // and the coefficient about 0.000097.
        const int n = static_cast<int>(x);  // x lies in (-3.33, 0)
        const double f = x - n;
        smoothingCoefficient = 1.0 - (1.0 + f * (0.7 + f * (0.25 + f * 0.05))) * std::ldexp(1.0, n);
        const double scaled = rate * -0.1;
        // The lower bound keeps 1 - scaled within int32; 48000 Hz gives 4801 samples.
        updateInterval = analysis::fitsInt32(scaled) && scaled > -2147483647.0
                             ? 1 - static_cast<int32_t>(scaled)
                             : INT32_MAX;
    } else {
        smoothingCoefficient = 0.0;
        updateInterval = INT32_MAX;
    }
    setReferencePitch(440.0);
    clear();
}

void TuningResult::clear() {
    smoothedPeriod = 0.0;
    frequency = 0.0;
    updateCounter = 0;
    noteIndex_.store(-1, std::memory_order_release);
    cents_.store(0, std::memory_order_release);
    frequencyText_.clear();
    noteName_.store(kEmptyText, std::memory_order_release);
    centText_.clear();
}

void TuningResult::lose() {
    // clear() zeroes the counter, so it is carried across: after a dropout only the rest of the
    // interval remains.
    const int32_t counter = updateCounter;
    clear();
    updateCounter = counter;
}

void TuningResult::publish() {
    frequency = sampleRate / smoothedPeriod;
    const double s = std::log(frequency / referencePitch()) * kSemitonesPerLog;
    const double rounded = std::floor(s + 0.5);
    // A reference pitch or frequency that gives no finite semitone distance in the
    // int32 range has no note: only the frequency is shown.
    const bool hasNote = analysis::fitsInt32(rounded);
    int32_t note = -1;
    int32_t cents = 0;
    if (hasNote) {
        const int32_t n = static_cast<int32_t>(rounded);
        note = n % 12;
        // The remainder takes the sign of n: -1 becomes 11, G#.
        if (note < 0) note += 12;
        // 450 Hz against 440 gives s of about 0.389, so n is 0 and cents 39.
        cents = static_cast<int32_t>(analysis::roundHalfEven((s - n) * 100.0));
    }
    noteIndex_.store(note, std::memory_order_release);
    cents_.store(cents, std::memory_order_release);
    char text[PublishedText::kSize];
    formatFrequencyText(text, sizeof text, frequency);
    frequencyText_.publish(text);
    noteName_.store(hasNote ? kNoteNames[note] : kEmptyText, std::memory_order_release);
    if (hasNote) {
        formatCentText(text, sizeof text, cents);
        centText_.publish(text);
    } else {
        centText_.clear();
    }
    updateCounter = 0;
}
