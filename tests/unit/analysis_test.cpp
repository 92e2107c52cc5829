#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "analysis/AnalysisMath.h"
#include "analysis/PeriodStabiliser.h"
#include "analysis/PitchDetector.h"
#include "analysis/PolarityTracker.h"
#include "analysis/PreFilter.h"
#include "analysis/PublishedText.h"
#include "analysis/ResultText.h"
#include "analysis/TuningResult.h"
#include "unit/analysis_signals.h"

namespace {

constexpr double kRate = 44100.0;

std::string frequencyText(double hz, size_t size = 16) {
    char text[400];
    std::memset(text, 'x', sizeof text);
    formatFrequencyText(text, size, hz);
    return text;
}

std::string centText(int32_t cents, size_t size = 16) {
    char text[32];
    std::memset(text, 'x', sizeof text);
    formatCentText(text, size, cents);
    return text;
}

std::string readText(const PublishedText& t) {
    char text[32];
    t.read(text, sizeof text);
    return text;
}

struct Configured {
    explicit Configured(double rate) {
        EXPECT_TRUE(detector.configure(rate));
        result.configure(rate);
    }
    // One sample through detector and result, as the effect's loop does it.
    double step(double s) {
        const double accepted = detector.step(s);
        result.step(accepted);
        return accepted;
    }
    PitchDetector detector;
    TuningResult result;
};

// --- set-up

TEST(AnalysisSetUp, FilterCoefficientsAt44100) {
    PreFilter f;
    f.configure(kRate);
    EXPECT_EQ(f.requestedCutoff, 22050.0);
    EXPECT_EQ(f.b0, 0.03479538481034822);
    EXPECT_EQ(f.b1, 0.06959076962069644);
    EXPECT_EQ(f.b2, f.b0);
    EXPECT_EQ(f.a1, -1.4078835551814324);
    EXPECT_EQ(f.a2, 0.5470650944228252);
}

TEST(AnalysisSetUp, CutOffIsHalfTheRateBelow6000Hz) {
    // At a cut-off of exactly half the rate w = pi: b0 = b2 = 1/(1+alpha) with alpha ~ 0.
    PreFilter f;
    f.configure(4000.0);
    EXPECT_EQ(f.requestedCutoff, 2000.0);
    EXPECT_NEAR(f.b0, 1.0, 1e-12);
    EXPECT_NEAR(f.b1, 2.0, 1e-12);
    EXPECT_NEAR(f.a1, 2.0, 1e-12);
    EXPECT_NEAR(f.a2, 1.0, 1e-12);
    // From 6000 Hz on the 3000 Hz limit applies: at 12000 Hz w = pi / 2, cos w = 0.
    f.configure(12000.0);
    EXPECT_NEAR(f.b0, 0.5 / (1.0 + 0.7062687723113772), 1e-12);
}

TEST(AnalysisSetUp, RateDependentValues) {
    struct Case {
        double rate;
        int32_t shortest, longest, ring, interval;
    };
    for (const Case& c : {Case{44100.0, 29, 1470, 5883, 4411}, Case{48000.0, 32, 1600, 6403, 4801}}) {
        SCOPED_TRACE(c.rate);
        Configured a(c.rate);
        for (const PolarityTracker* t : {&a.detector.positive, &a.detector.negative}) {
            EXPECT_EQ(t->shortestPeriod, c.shortest);
            EXPECT_EQ(t->longestPeriod, c.longest);
            EXPECT_EQ(t->ringLength(), c.ring);
            EXPECT_EQ(t->threshold, 1e-4);
        }
        EXPECT_EQ(a.result.updateInterval, c.interval);
        EXPECT_EQ(a.detector.stabiliser.requiredConfirmations, 16);
        EXPECT_EQ(a.detector.stabiliser.timeoutFactor, 16.0);
    }
    Configured a(kRate);
    EXPECT_EQ(a.result.smoothingCoefficient, 1.0544757880126543e-4);
    EXPECT_EQ(a.result.noteIndex(), -1);
    EXPECT_EQ(a.result.referencePitch(), 440.0);
}

TEST(AnalysisSetUp, UnusableRatesLeaveAnInactiveDetector) {
    const double inf = std::numeric_limits<double>::infinity();
    for (double rate : {0.0, -44100.0, std::nan(""), inf, -inf, 1e30, 2.0e7}) {
        SCOPED_TRACE(rate);
        PitchDetector d;
        TuningResult r;
        EXPECT_FALSE(d.configure(rate));
        r.configure(rate);
        EXPECT_FALSE(d.active());
        EXPECT_FALSE(d.positive.hasRing());
        for (int i = 0; i < 2000; ++i) r.step(d.step(0.5 * signals::sine(i * 0.06)));
        EXPECT_EQ(r.noteIndex(), -1);
    }
    // Halves round to even: 22.5 samples is 22, 37.5 is 38.
    EXPECT_EQ(analysis::roundHalfEven(22.5), 22.0);
    EXPECT_EQ(analysis::roundHalfEven(37.5), 38.0);
    EXPECT_EQ(analysis::roundHalfEven(-2.5), -2.0);
    EXPECT_EQ(analysis::roundHalfEven(2.500001), 3.0);
}

// --- trackers

// Feeds a tracker a train of +1 pulses every `period` samples on a -1 floor: every
// crossing matches its predecessor exactly and the refinement gives `period`.
std::vector<double> pulseEstimates(int32_t period, int pulses) {
    PolarityTracker t;
    EXPECT_TRUE(t.create(kRate));
    t.shortestPeriod = 29;
    t.longestPeriod = 1470;
    t.threshold = 1e-4;
    // A floor first, so every window compared lies inside the written ring.
    for (int i = 0; i < 3000; ++i) EXPECT_EQ(t.step(-1.0), 0.0);
    std::vector<double> found;
    for (int i = 0; i < period * pulses; ++i) {
        const double p = t.step(i % period == 0 ? 1.0 : -1.0);
        if (p != 0.0) found.push_back(p);
    }
    return found;
}

TEST(AnalysisTracker, PeriodBoundsAreInclusive) {
    // A distance one sample short of the shortest period is skipped, so a 28-sample
    // train is only matched two crossings back.
    struct Case {
        int32_t period;
        double estimate;  // 0: none
    };
    for (const Case& c :
         {Case{29, 29.0}, Case{28, 56.0}, Case{1470, 1470.0}, Case{1471, 0.0}, Case{100, 100.0}}) {
        SCOPED_TRACE(c.period);
        const std::vector<double> found = pulseEstimates(c.period, 5);
        if (c.estimate == 0.0) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_GE(found.size(), 2u);
        for (double p : found) EXPECT_NEAR(p, c.estimate, 1e-9);
    }
}

TEST(AnalysisTracker, ScoreOfExactlyPointFifteenIsRejected) {
    // 100-sample pulses (+1 on a -1 floor) compare 20 pairs 5 samples apart; raising n
    // samples of the last period's window to 0 adds n to the sum of differences, so
    // the score is n / 20 (peak 1): 0.1 still matches, 0.15 does not.
    for (int raised : {2, 3}) {
        SCOPED_TRACE(raised);
        PolarityTracker t;
        ASSERT_TRUE(t.create(kRate));
        t.shortestPeriod = 29;
        t.longestPeriod = 1470;
        t.threshold = 1e-4;
        for (int i = 0; i < 3000; ++i) t.step(-1.0);
        std::vector<double> v(501, -1.0);
        for (int k = 0; k <= 5; ++k) v[static_cast<size_t>(100 * k)] = 1.0;
        for (int k = 1; k <= raised; ++k) v[static_cast<size_t>(400 - 5 * k)] = 0.0;
        double at400 = -1.0;
        int found = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            const double p = t.step(v[i]);
            if (i == 400) at400 = p;
            if (p != 0.0 && i < 400) ++found;
        }
        EXPECT_EQ(found, 3);
        if (raised == 2) {
            EXPECT_NEAR(at400, 100.0, 1e-9);
        } else {
            EXPECT_EQ(at400, 0.0);
        }
    }
}

TEST(AnalysisTracker, EqualScoresKeepTheOlderEntry) {
    // Pulses at 0, 100, 200 (A), 300 (B), 400 (C) on a -1 floor, with samples raised to
    // 0 before B (offsets 5, 10, 15) and before C (5, 10, 15, 25, 35). B fails against A
    // (score 0.15), so both stay listed; at C both score exactly 0.1 (two differing
    // pairs each, 5 apart for B, 10 apart for A), and the older A wins: 200, not 100.
    PolarityTracker t;
    ASSERT_TRUE(t.create(kRate));
    t.shortestPeriod = 29;
    t.longestPeriod = 1470;
    t.threshold = 1e-4;
    for (int i = 0; i < 3000; ++i) t.step(-1.0);
    std::vector<double> v(401, -1.0);
    for (int k = 0; k <= 4; ++k) v[static_cast<size_t>(100 * k)] = 1.0;
    for (int offset : {5, 10, 15}) v[static_cast<size_t>(300 - offset)] = 0.0;
    for (int offset : {5, 10, 15, 25, 35}) v[static_cast<size_t>(400 - offset)] = 0.0;
    std::vector<double> found(v.size());
    for (size_t i = 0; i < v.size(); ++i) found[i] = t.step(v[i]);
    EXPECT_NEAR(found[200], 100.0, 1e-9);
    EXPECT_EQ(found[300], 0.0);
    EXPECT_NEAR(found[400], 200.0, 1e-9);
}

TEST(AnalysisTracker, CleanSineGivesTheSamePeriodAtEveryCrossing) {
    Configured a(kRate);
    const std::vector<float> s = signals::tone(440.0, 0.5, kRate, 44100);
    int estimates[2] = {0, 0};
    int firstAccepted = -1;
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        const double accepted = a.step(2.0 * s[static_cast<size_t>(i)]);
        const PolarityTracker* trackers[2] = {&a.detector.positive, &a.detector.negative};
        for (int k = 0; k < 2; ++k) {
            const PolarityTracker& t = *trackers[k];
            if (t.period == 0.0) continue;
            ++estimates[k];
            EXPECT_NEAR(t.period, kRate / 440.0, 2e-4) << "sample " << i;
            // Each match drops everything older: only the new crossing is left.
            EXPECT_EQ((t.next() + 12 - t.oldest()) % 12, 1);
        }
        if (accepted != 0.0 && firstAccepted < 0) firstAccepted = i;
    }
    EXPECT_GT(estimates[0], 400);
    EXPECT_GT(estimates[1], 400);
    // The 17th estimate (the trackers alternate) is the first accepted, 1006 samples in.
    EXPECT_EQ(firstAccepted, 1006);
}

TEST(AnalysisTracker, SilenceFindsNothing) {
    Configured a(kRate);
    for (int i = 0; i < 10000; ++i) {
        EXPECT_EQ(a.step(i % 2 ? 5e-5 : -5e-5), 0.0);
        ASSERT_EQ(a.detector.positive.period, 0.0);
        ASSERT_EQ(a.detector.negative.period, 0.0);
    }
}

TEST(AnalysisTracker, InfiniteSampleGivesNoEstimateAndSilencesUntilReset) {
    Configured a(kRate);
    // One continuous tone, so the waveform before every crossing matches the last.
    const std::vector<float> s = signals::tone(440.0, 0.5, kRate, 100000);
    size_t at = 0;
    for (; at < 4000; ++at) a.step(s[at]);
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {inf, -inf, std::nan("")}) {
        SCOPED_TRACE(bad);
        // Up to the sample where the negated signal would rise through the threshold
        // anyway, so the match succeeds and the refinement is reached.
        for (;; ++at) {
            PreFilter ahead = a.detector.filter;
            const double next = ahead.step(s[at]);
            if (-a.detector.filter.output <= 1e-4 && -next > 1e-4) break;
            a.step(s[at]);
        }
        const double accepted = a.detector.acceptedPeriod();
        const double candidate = a.detector.stabiliser.candidatePeriod;
        ASSERT_NE(accepted, 0.0);
        a.step(bad);
        ++at;
        // -inf is a rising crossing of the negated signal whose refinement is NaN, and
        // the combination picks it; it must not reach the stabiliser.
        if (bad == -inf) {
            EXPECT_TRUE(std::isnan(a.detector.negative.period));
        }
        EXPECT_EQ(a.detector.acceptedPeriod(), accepted);
        EXPECT_EQ(a.detector.stabiliser.candidatePeriod, candidate);
        for (const size_t end = at + 4000; at < end; ++at) a.step(s[at]);
        EXPECT_EQ(a.detector.acceptedPeriod(), 0.0);
        EXPECT_EQ(a.result.noteIndex(), -1);
        a.detector.reset();
        for (const size_t end = at + 8000; at < end; ++at) a.step(s[at]);
        EXPECT_NEAR(a.detector.acceptedPeriod(), kRate / 440.0, 0.01);
    }
}

TEST(AnalysisTracker, CrossingsRevivedOverAFlatStretchGiveAnInfiniteEstimateThatCounts) {
    // A low, clipped note on a DC offset, the offset held flat, then an A: crossings
    // listed during the low note come back to life over the flat stretch (the list
    // rules allow it), and the first crossing of the A matches one against the flat
    // samples above the threshold, whose refinement divides by zero: +inf, which the
    // larger-of-two combination picks. It reaches the stabiliser like any estimate: it
    // becomes the candidate, with a saturated timeout, and the confirmations start
    // again; the A is still found.
    Configured a(kRate);
    std::vector<float> s(44100);
    for (size_t i = 0; i < s.size(); ++i) {
        const double x = 10.0 * signals::sine(signals::kTwoPi * 41.2 * static_cast<double>(i) / kRate);
        s[i] = static_cast<float>(std::max(-0.5, std::min(0.5, x)) + 0.1);
    }
    s.resize(44100 + 13000, 0.1f);
    const std::vector<float> a440 = signals::tone(440.0, 0.5, kRate, 22050);
    s.insert(s.end(), a440.begin(), a440.end());
    int infinite = 0;
    for (float v : s) {
        a.step(v);
        const double p = a.detector.positive.period;
        const double n = a.detector.negative.period;
        if (!std::isinf(!(n < p) ? n : p)) continue;
        ++infinite;
        const PeriodStabiliser& st = a.detector.stabiliser;
        EXPECT_EQ(st.candidatePeriod, std::numeric_limits<double>::infinity());
        EXPECT_EQ(st.candidateTimeout, INT32_MAX);
        EXPECT_EQ(st.confirmationCount, 0);
        EXPECT_TRUE(std::isfinite(st.acceptedPeriod));
    }
    EXPECT_GT(infinite, 0) << "no revived crossing divided by zero any more";
    EXPECT_NEAR(a.detector.acceptedPeriod(), kRate / 440.0, 0.01);
}

// The tracker's rules one candidate at a time, each through all 20 pairs, with none of
// the tracker's shortcuts: whatever the tracker skips must change none of its results.
class TrackerModel {
public:
    TrackerModel(int32_t length, double threshold, int32_t shortest, int32_t longest)
        : ring_(static_cast<size_t>(length), 0.0),
          threshold_(threshold),
          shortest_(shortest),
          longest_(longest) {}

    double step(double v) {
        const auto n = static_cast<int32_t>(ring_.size());
        double period = 0.0;
        at(w_) = v;
        if (previous_ <= threshold_ && v > threshold_) {
            double bestScore = 3.4028234663852886e38;
            int32_t best = -1, bestDistance = 0;
            for (int32_t k = oldest_; k != next_; k = (k + 1) % 12) {
                if (list_[k] == PolarityTracker::kNoPosition) continue;
                int32_t d = w_ - list_[k];
                if (d < 0) d += n;
                if (d < shortest_ || d > longest_) continue;
                const int32_t stride = d / 22 + 1;
                int32_t p = w_, q = list_[k];
                double sum = 0.0, peak = 0.0;
                for (int i = 0; i < 20; ++i) {
                    p -= stride;
                    q -= stride;
                    if (p < 0) p += n;
                    if (q < 0) q += n;
                    const double a = at(p), b = at(q);
                    sum = sum + std::fabs(a - b);
                    for (double x : {a, b, -a, -b})
                        if (x > peak) peak = x;
                }
                if (peak > 0.0) {
                    const double score = sum / (peak * 20.0);
                    if (score < 0.15 && score < bestScore) {
                        bestScore = score;
                        best = k;
                        bestDistance = d;
                    }
                }
            }
            if (best >= 0) {
                const int32_t m = list_[best];
                const double c0 = at(w_), c1 = at(w_ == 0 ? n - 1 : w_ - 1);
                const double m0 = at(m), m1 = at(m == 0 ? n - 1 : m - 1);
                period = static_cast<double>(bestDistance) - (c0 - threshold_) / (c0 - c1) +
                         (m0 - threshold_) / (m0 - m1);
                oldest_ = (best + 1) % 12;
            }
            list_[next_] = w_;
            next_ = (next_ + 1) % 12;
            if (next_ == oldest_) oldest_ = (oldest_ + 1) % 12;
        }
        w_ = w_ + 1 == n ? 0 : w_ + 1;
        if (w_ == list_[oldest_]) oldest_ = (oldest_ + 1) % 12;
        previous_ = v;
        return period;
    }

    int32_t write() const { return w_; }
    int32_t next() const { return next_; }
    int32_t oldest() const { return oldest_; }
    int32_t entry(int32_t k) const { return list_[k]; }

private:
    double& at(int32_t p) { return ring_[static_cast<size_t>(p)]; }

    std::vector<double> ring_;
    double threshold_;
    int32_t shortest_, longest_;
    int32_t w_ = 0, next_ = 0, oldest_ = 0;
    int32_t list_[12] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    double previous_ = 0.0;
};

bool sameBits(double a, double b) {
    uint64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y || (std::isnan(a) && std::isnan(b));
}

TEST(AnalysisTracker, AgreesWithEveryCandidateMatchedInFullOnRandomSignals) {
    // Stretches of a repeating pattern, quiet or loud, in steps of 1/4 or 8 (exact sums:
    // equal scores and scores of exactly 0.15 are common; a tone that keeps matching
    // leaves the bounds alone for many laps), noise, flat runs up to three ring lengths
    // (stale crossings revive, the writer laps unseen), quiet or loud, loud bursts, NaN and
    // infinite samples, at rates whose rings are a few chunks long or many, with
    // period bounds that reach past what the ring can bound. Each run is a seed and
    // the trials from it; the last replays one trial of a longer run, where a search a
    // lap after the last one lands in the same chunk of the ring.
    struct Run {
        uint32_t seed;
        int firstTrial, trials;
    };
    int compared = 0;
    for (const Run& series : {Run{12345u, 0, 24}, Run{3490701274u, 264, 1}}) {
        uint32_t state = series.seed;
        auto next = [&state]() {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return state;
        };
        auto below = [&next](uint32_t n) { return static_cast<int32_t>(next() % n); };
        for (int trial = series.firstTrial; trial < series.firstTrial + series.trials; ++trial) {
            const double rate =
                std::vector<double>{2000.0, 3000.0, 8000.0, 44100.0}[static_cast<size_t>(trial % 4)];
            PolarityTracker t;
            ASSERT_TRUE(t.create(rate));
            const int32_t length = t.ringLength();
            t.threshold = 1e-4;
            t.shortestPeriod = below(40);
            t.longestPeriod = t.shortestPeriod + below(static_cast<uint32_t>(length));
            TrackerModel model(length, t.threshold, t.shortestPeriod, t.longestPeriod);
            SCOPED_TRACE(testing::Message() << "trial " << trial << " ring " << length << " periods "
                                            << t.shortestPeriod << ".." << t.longestPeriod);
            std::vector<double> pattern;
            for (int32_t i = 0; i < 20000; ++i) {
                if (pattern.empty() || below(3000) == 0) {
                    pattern.resize(static_cast<size_t>(2 + below(400)));
                    const double level = below(2) ? 0.25 : 8.0;
                    for (double& v : pattern) v = level * (below(9) - 4);
                }
                double v = pattern[static_cast<size_t>(i) % pattern.size()];
                const int32_t kind = below(1000);
                if (kind < 100) {
                    v += 0.25 * (below(3) - 1);
                } else if (kind < 130) {
                    v = static_cast<double>(below(2001) - 1000) / 997.0;
                } else if (kind < 132) {
                    v *= 64.0;
                } else if (kind == 132) {
                    v = std::numeric_limits<double>::quiet_NaN();
                } else if (kind == 133) {
                    v = (below(2) ? 1.0 : -1.0) * std::numeric_limits<double>::infinity();
                } else if (kind == 134) {
                    const double flat = 0.25 * (below(5) - 2) * (below(2) ? 1.0 : 32.0);
                    for (int32_t run = below(static_cast<uint32_t>(3 * length)); run > 0 && i < 20000;
                         --run, ++i) {
                        ASSERT_TRUE(sameBits(t.step(flat), model.step(flat))) << "at " << i;
                    }
                }
                const double mine = t.step(v);
                const double expected = model.step(v);
                ASSERT_TRUE(sameBits(mine, expected))
                    << "at " << i << ": " << mine << " instead of " << expected;
                if (mine != 0.0) ++compared;
                ASSERT_EQ(t.writePosition(), model.write());
                ASSERT_EQ(t.next(), model.next());
                ASSERT_EQ(t.oldest(), model.oldest());
                for (int32_t k = 0; k < PolarityTracker::kListSize; ++k)
                    ASSERT_EQ(t.entry(k), model.entry(k));
            }
        }
    }
    // The signals must give matches to compare, not only rejections.
    EXPECT_GT(compared, 1000);
}

TEST(AnalysisTracker, AgreesWithTheFullMatchWhenALoudToneFollowsQuietNoise) {
    // Quiet noise fails every match, then a loud tone matches at every crossing, for
    // laps of a short ring, until one disturbed period fails again: the first search
    // after that must see the tone's loudness everywhere it reads, also in the chunks
    // that held quiet noise when it last looked. Every lead length puts the last look
    // and the disturbance on another phase of the ring.
    std::vector<double> tone(30);
    uint32_t state = 777u;
    for (double& v : tone) {
        state = state * 1664525u + 1013904223u;
        v = -8.0 - 8.0 * static_cast<double>(state >> 8) / 16777216.0;
    }
    tone[0] = 16.0;
    for (int32_t lead = 300; lead < 600; lead += 37)
        for (int32_t spike = 20; spike < 40; ++spike) {
            SCOPED_TRACE(testing::Message() << "lead " << lead << " spike in period " << spike);
            PolarityTracker t;
            ASSERT_TRUE(t.create(2000.0));
            t.threshold = 1e-4;
            t.shortestPeriod = 40;
            t.longestPeriod = 60;
            TrackerModel model(t.ringLength(), t.threshold, t.shortestPeriod, t.longestPeriod);
            std::vector<double> s;
            for (int32_t i = 0; i < lead; ++i) {
                state = state * 1664525u + 1013904223u;
                s.push_back(0.5 * static_cast<double>(state >> 8) / 16777216.0 - 0.25);
            }
            for (int32_t i = 0; i < 1500; ++i) {
                double v = tone[static_cast<size_t>(i % 30)];
                if (i == spike * 30 + 15) v = 16.0;
                s.push_back(v);
            }
            int found = 0;
            for (size_t i = 0; i < s.size(); ++i) {
                const double mine = t.step(s[i]);
                ASSERT_TRUE(sameBits(mine, model.step(s[i]))) << "at " << i;
                if (mine != 0.0) ++found;
            }
            EXPECT_GT(found, 30);
        }
}

// --- stabiliser

TEST(AnalysisStabiliser, SeventeenConsistentEstimatesAccept) {
    PeriodStabiliser st;
    st.configure();
    for (int i = 0; i < 16; ++i) {
        st.update(100.0 + 0.01 * i);
        EXPECT_EQ(st.acceptedPeriod, 0.0) << i;
    }
    st.update(100.2);
    EXPECT_EQ(st.acceptedPeriod, 100.2);
    EXPECT_EQ(st.confirmationCount, 0);
    EXPECT_EQ(st.acceptedTimeout, 1604);  // trunc(100.2 x 16) + 1
    EXPECT_EQ(st.candidateTimeout, 1604);
    // Within ratio 1.1 of the accepted period: replaced at once.
    st.update(109.0);
    EXPECT_EQ(st.acceptedPeriod, 109.0);
    // 1.1 or more: only a new candidate, and the count starts again.
    st.update(109.0 * 1.1);
    EXPECT_EQ(st.acceptedPeriod, 109.0);
    EXPECT_EQ(st.candidatePeriod, 109.0 * 1.1);
    EXPECT_EQ(st.confirmationCount, 0);
}

TEST(AnalysisStabiliser, TimeoutsForgetPeriods) {
    PeriodStabiliser st;
    st.configure();
    for (int i = 0; i < 17; ++i) st.update(50.0);
    ASSERT_EQ(st.acceptedPeriod, 50.0);
    // 801 samples without an estimate: the 801st tick clears both.
    for (int i = 0; i < 800; ++i) st.tickTimeouts();
    EXPECT_EQ(st.acceptedPeriod, 50.0);
    EXPECT_EQ(st.acceptedTimeout, 1);
    st.tickTimeouts();
    EXPECT_EQ(st.acceptedPeriod, 0.0);
    EXPECT_EQ(st.candidatePeriod, 0.0);
    EXPECT_EQ(st.acceptedTimeout, 0);
    EXPECT_EQ(st.confirmationCount, 0);
}

TEST(AnalysisStabiliser, InfiniteEstimatesAreComparedLikeAnyOther) {
    const double inf = std::numeric_limits<double>::infinity();
    PeriodStabiliser st;
    st.configure();
    for (int i = 0; i < 17; ++i) st.update(100.0);
    ASSERT_EQ(st.acceptedPeriod, 100.0);
    for (int i = 0; i < 5; ++i) st.update(200.0);
    ASSERT_EQ(st.confirmationCount, 4);
    // Far from both periods: a new candidate, the count starts again, the accepted
    // period stays, and the timeout saturates.
    st.update(inf);
    EXPECT_EQ(st.acceptedPeriod, 100.0);
    EXPECT_EQ(st.candidatePeriod, inf);
    EXPECT_EQ(st.candidateTimeout, INT32_MAX);
    EXPECT_EQ(st.confirmationCount, 0);
    // The next finite estimate is far from an infinite candidate too.
    for (int i = 0; i < 16; ++i) st.update(200.0);
    EXPECT_EQ(st.acceptedPeriod, 100.0) << "confirmed across the infinite estimate";
    st.update(200.0);
    EXPECT_EQ(st.acceptedPeriod, 200.0);
    // -inf against a positive period has the ratio -0, below 1.1: it is accepted, with
    // the lowest timeout, and forgotten at the next tick.
    st.update(-inf);
    EXPECT_EQ(st.acceptedPeriod, -inf);
    EXPECT_EQ(st.acceptedTimeout, INT32_MIN);
    st.tickTimeouts();
    EXPECT_EQ(st.acceptedPeriod, 0.0);
    EXPECT_EQ(st.candidatePeriod, 0.0);
}

TEST(AnalysisStabiliser, HugeAndNegativeEstimatesStayInRange) {
    PeriodStabiliser st;
    st.configure();
    st.update(1e300);
    EXPECT_EQ(st.candidateTimeout, INT32_MAX);
    st.update(-1e300);
    EXPECT_EQ(st.candidateTimeout, INT32_MIN);
    st.tickTimeouts();
    EXPECT_EQ(st.candidatePeriod, 0.0);
    st.update(-5.0);  // trunc(-80) + 1
    EXPECT_EQ(st.candidateTimeout, -79);
}

// --- result

// Publishes the result for a held period equal to rate / hz.
void publishFor(TuningResult& r, double hz) {
    const double period = kRate / hz;
    for (int i = 0; i < r.updateInterval; ++i) r.step(period);
}

TEST(AnalysisResult, PublishedExamples) {
    struct Case {
        double hz, reference;
        int32_t note, cents;
        const char* name;
        const char* centText;
        const char* frequencyText;
    };
    const Case cases[] = {
        {1000.0, 440.0, 2, 21, "B", "+21", "1000.00Hz"},
        {440.0, 440.0, 0, 0, "A", "+0", "440.00Hz"},
        {82.41, 440.0, 7, 0, "E", "+0", "82.41Hz"},
        {440.0, 445.0, 0, -20, "A", "-20", "440.00Hz"},
        {440.0 / 1.0594630943592953, 440.0, 11, 0, "G#", "+0", "415.30Hz"},
        {100.0, 440.0, 10, 35, "G", "+35", "100.00Hz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        TuningResult r;
        r.configure(kRate);
        r.setReferencePitch(c.reference);
        publishFor(r, c.hz);
        EXPECT_EQ(r.noteIndex(), c.note);
        EXPECT_EQ(r.cents(), c.cents);
        EXPECT_STREQ(r.noteName(), c.name);
        EXPECT_EQ(readText(r.frequencyText()), c.frequencyText);
        EXPECT_EQ(readText(r.centText()), c.centText);
        EXPECT_EQ(r.updateCounter, 0);
    }
}

TEST(AnalysisResult, ExactHalfSemitoneGoesToTheNextNoteAtMinus50) {
    // Periods whose semitone distance comes out exactly k + 0.5, found by walking the
    // doubles around k + 0.5 semitones above A.
    const double reference = 440.0;
    int checked = 0;
    for (int k : {12, 24, 36}) {
        double period = kRate / (reference * std::exp2((k + 0.5) / 12.0));
        for (int i = 0; i < 4000; ++i) {
            const double s = std::log(kRate / period / reference) * TuningResult::kSemitonesPerLog;
            if (s == k + 0.5) {
                TuningResult r;
                r.configure(kRate);
                for (int n = 0; n < r.updateInterval; ++n) r.step(period);
                EXPECT_EQ(r.noteIndex(), (k + 1) % 12) << k;
                EXPECT_EQ(r.cents(), -50) << k;
                EXPECT_EQ(readText(r.centText()), "-50");
                ++checked;
                break;
            }
            period = std::nextafter(period, s > k + 0.5 ? 1e9 : 0.0);
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(AnalysisResult, LosingThePitchClearsInTheSameSample) {
    TuningResult r;
    r.configure(kRate);
    publishFor(r, 440.0);
    for (int i = 0; i < 100; ++i) r.step(kRate / 440.0);
    ASSERT_EQ(r.noteIndex(), 0);
    r.step(0.0);
    EXPECT_EQ(r.noteIndex(), -1);
    EXPECT_EQ(r.cents(), 0);
    EXPECT_EQ(readText(r.frequencyText()), "");
    EXPECT_EQ(readText(r.centText()), "");
    EXPECT_STREQ(r.noteName(), "");
    EXPECT_EQ(r.smoothedPeriod, 0.0);
    // The counter keeps its value, so the next publication comes early.
    EXPECT_EQ(r.updateCounter, 100);
}

TEST(AnalysisResult, NoNoteWithoutAFiniteSemitoneDistance) {
    const double inf = std::numeric_limits<double>::infinity();
    for (double reference : {std::nan(""), -65.0, 0.0, inf, -inf}) {
        SCOPED_TRACE(reference);
        TuningResult r;
        r.configure(kRate);
        r.setReferencePitch(reference);
        publishFor(r, 440.0);
        EXPECT_EQ(r.noteIndex(), -1);
        EXPECT_EQ(r.cents(), 0);
        EXPECT_STREQ(r.noteName(), "");
        EXPECT_EQ(readText(r.centText()), "");
        EXPECT_EQ(readText(r.frequencyText()), "440.00Hz");
    }
}

// A glide from 440 Hz to 466.16 Hz without a gap is shown as a glide: A with rising
// cents, then A# with cents rising from about -40 towards 0.
TEST(AnalysisResult, GlideBetweenNotes) {
    Configured a(kRate);
    const int frames = 3 * 44100;
    std::vector<float> s = signals::glide(440.0, 466.16, 44100, 44100 + 4410, 0.5, kRate, frames);
    std::vector<std::pair<int32_t, int32_t>> shown;
    int32_t last = -2;
    int32_t lastCents = 0;
    for (int i = 0; i < frames; ++i) {
        a.step(s[static_cast<size_t>(i)]);
        if (i > 44100 && (a.result.noteIndex() != last || a.result.cents() != lastCents)) {
            last = a.result.noteIndex();
            lastCents = a.result.cents();
            shown.emplace_back(last, lastCents);
        }
    }
    ASSERT_GT(shown.size(), 4u);
    int firstSharp = -1;
    for (size_t i = 0; i < shown.size(); ++i) {
        ASSERT_TRUE(shown[i].first == 0 || shown[i].first == 1) << i;
        if (i > 0) {
            // Never backwards: note x 100 + cents rises monotonically.
            EXPECT_GE(shown[i].first * 100 + shown[i].second, shown[i - 1].first * 100 + shown[i - 1].second);
        }
        if (shown[i].first == 1 && firstSharp < 0) firstSharp = static_cast<int>(i);
    }
    ASSERT_GT(firstSharp, 1);  // several publications still on A
    EXPECT_LE(shown[static_cast<size_t>(firstSharp)].second, -30);
    EXPECT_GT(shown[static_cast<size_t>(firstSharp) - 1].second, 20);
    EXPECT_EQ(shown.back().first, 1);
    EXPECT_NEAR(shown.back().second, 0, 2);
}

TEST(AnalysisResult, TimeoutsClearTheDisplayWhenTheToneStops) {
    Configured a(kRate);
    std::vector<float> s = signals::tone(440.0, 0.5, kRate, 22050);
    for (float v : s) a.step(v);
    ASSERT_EQ(a.result.noteIndex(), 0);
    // About sixteen periods after the last estimate the accepted period runs out.
    int cleared = -1;
    for (int i = 0; i < 4000 && cleared < 0; ++i) {
        a.step(0.0);
        if (a.result.noteIndex() == -1) cleared = i;
    }
    EXPECT_GT(cleared, 1400);
    EXPECT_LT(cleared, 1700);
}

// --- texts

TEST(AnalysisText, FrequencyFormat) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double hz;
        const char* text;
    };
    const Case cases[] = {
        {1000.0, "1000.00Hz"},
        {0.0, "0.00Hz"},
        {0.125, "0.12Hz"},
        {0.375, "0.38Hz"},
        {2.675, "2.67Hz"},
        {1520.7, "1520.70Hz"},
        {0.005, "0.01Hz"},
        {1e-300, "0.00Hz"},
        {-3.5, "-3.50Hz"},
        {-0.0, "-0.00Hz"},
        {inf, "infHz"},
        {99.995, "100.00Hz"},
        {1e20, "100000000000000"},
        {123456789012.25, "123456789012.25"},
    };
    for (const Case& c : cases) EXPECT_EQ(frequencyText(c.hz), c.text) << c.hz;
    EXPECT_EQ(frequencyText(440.0, 4), "440");
    EXPECT_EQ(frequencyText(440.0, 1), "");
#ifndef _WIN32
    // Exactly what the C library prints, over a spread of magnitudes.
    signals::Noise n(7);
    for (int i = 0; i < 20000; ++i) {
        const double v = std::ldexp(n.next() + 0.5, static_cast<int>(n.next() * 120.0));
        char expected[400];
        std::snprintf(expected, sizeof expected, "%.2fHz", v);
        ASSERT_EQ(frequencyText(v, sizeof expected), expected) << v;
    }
#endif
}

TEST(AnalysisText, CentFormat) {
    struct Case {
        int32_t cents;
        const char* text;
    };
    for (const Case& c : {Case{0, "+0"}, Case{21, "+21"}, Case{-50, "-50"}, Case{50, "+50"},
                          Case{INT32_MIN, "-2147483648"}, Case{INT32_MAX, "+2147483647"}})
        EXPECT_EQ(centText(c.cents), c.text);
    EXPECT_EQ(centText(-21, 3), "-2");
}

TEST(AnalysisText, PublishedTextKeepsWhatWasPublished) {
    PublishedText t;
    EXPECT_EQ(readText(t), "");
    EXPECT_STREQ(t.text(), "");
    const char* seen[PublishedText::kDepth + 1];
    for (int i = 0; i <= PublishedText::kDepth; ++i) {
        const std::string text = "text " + std::to_string(i);
        t.publish(text.c_str());
        EXPECT_EQ(readText(t), text);
        EXPECT_STREQ(*static_cast<const char* const*>(t.location()), text.c_str());
        seen[i] = t.text();
        // The buffers of the previous publications are left alone.
        for (int k = i - 1; k >= 0 && k > i - PublishedText::kDepth; --k)
            EXPECT_EQ(std::string(seen[k]), "text " + std::to_string(k));
    }
    t.publish("0123456789abcdefghij");
    EXPECT_EQ(readText(t), "0123456789abcde");
    t.clear();
    EXPECT_EQ(readText(t), "");
    EXPECT_TRUE(t.owns(t.text()));
    char small[3];
    t.publish("+21");
    t.read(small, sizeof small);
    EXPECT_STREQ(small, "+2");
}

}  // namespace
