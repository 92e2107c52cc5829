#include "analysis/PolarityTracker.h"

#include <cmath>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "analysis/AnalysisMath.h"

namespace {
// The largest ring we allocate (rings scale with the rate; above this the rate is
// not a sample rate).
constexpr double kMaxRingLength = 4.0e6;
constexpr double kLargestFloat = 3.4028234663852886e38;
}  // namespace

void PolarityTracker::release() {
    delete[] ring_;
    ring_ = nullptr;
    ringLength_ = 0;
}

bool PolarityTracker::create(double rate) {
    release();
    sampleRate = rate;
    write_ = 0;
    for (int32_t& e : list_) e = kNoPosition;
    next_ = oldest_ = 0;
    previous = 0.0;
    period = 0.0;
    if (!(rate > 0.0)) return false;
    double half = analysis::roundHalfEven(rate * 0.06666666666666667);
    double length = 2.0 * half + 3.0;
    if (!(length <= kMaxRingLength)) return false;
    int32_t n = static_cast<int32_t>(length);
    double* fresh = new (std::nothrow) double[static_cast<size_t>(n)];
    if (!fresh) return false;
    for (int32_t i = 0; i < n; ++i) fresh[i] = 0.0;
    ring_ = fresh;
    ringLength_ = n;
    return true;
}

namespace {

// Two candidates side by side. Each lane runs the very operations of the one-candidate
// rules in the same order, so every sum is bit for bit what one candidate at a time
// gives. The peak, the largest of 0 and every |a| and |b|, is kept as the largest and
// the smallest sample instead: max(0, hi, -lo) is the same number, and a NaN sample
// leaves both as they were, as it leaves the peak when every comparison with it fails.
#if defined(__SSE2__)
struct Lanes {
    __m128d v;
};
inline Lanes load(const double* first, const double* second) {
    return {_mm_loadh_pd(_mm_load_sd(first), second)};
}
inline Lanes sub(Lanes a, Lanes b) { return {_mm_sub_pd(a.v, b.v)}; }
inline Lanes add(Lanes a, Lanes b) { return {_mm_add_pd(a.v, b.v)}; }
inline Lanes magnitude(Lanes a) {
    return {_mm_and_pd(a.v, _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFll)))};
}
inline Lanes negate(Lanes a) { return {_mm_xor_pd(a.v, _mm_set1_pd(-0.0))}; }
// x > y ? x : y and x < y ? x : y: a NaN x gives y.
inline Lanes larger(Lanes x, Lanes y) { return {_mm_max_pd(x.v, y.v)}; }
inline Lanes smaller(Lanes x, Lanes y) { return {_mm_min_pd(x.v, y.v)}; }
inline Lanes zero() { return {_mm_setzero_pd()}; }
inline void store(Lanes a, double* out) { _mm_storeu_pd(out, a.v); }
#else
struct Lanes {
    double first, second;
};
inline Lanes load(const double* first, const double* second) { return {*first, *second}; }
inline Lanes sub(Lanes a, Lanes b) { return {a.first - b.first, a.second - b.second}; }
inline Lanes add(Lanes a, Lanes b) { return {a.first + b.first, a.second + b.second}; }
inline Lanes magnitude(Lanes a) { return {std::fabs(a.first), std::fabs(a.second)}; }
inline Lanes negate(Lanes a) { return {-a.first, -a.second}; }
inline Lanes larger(Lanes x, Lanes y) {
    return {x.first > y.first ? x.first : y.first, x.second > y.second ? x.second : y.second};
}
inline Lanes smaller(Lanes x, Lanes y) {
    return {x.first < y.first ? x.first : y.first, x.second < y.second ? x.second : y.second};
}
inline Lanes zero() { return {0.0, 0.0}; }
inline void store(Lanes a, double* out) {
    out[0] = a.first;
    out[1] = a.second;
}
#endif

constexpr int32_t kGroup = 4;  // candidates matched at once: two lane pairs

// The candidates of one crossing, in list order, padded to whole groups.
struct Candidates {
    int32_t count = 0;
    int32_t entry[PolarityTracker::kListSize];
    int32_t position[PolarityTracker::kListSize];
    int32_t distance[PolarityTracker::kListSize];
    double sum[PolarityTracker::kListSize];
    double peak[PolarityTracker::kListSize];
};
static_assert(PolarityTracker::kListSize % kGroup == 0, "the list pads to whole groups");

// Sums of |a - b| and the largest magnitude over the 20 pairs of candidates
// first..first+3: a steps back from w and b from the candidate's position, both by
// the candidate's stride. step() gives every lane's next two positions; the
// accumulation is the same whichever way they are found.
template <typename Step>
void matchGroup(const double* ring, Candidates& c, int32_t first, Step step) {
    Lanes sum01 = zero(), sum23 = zero();
    Lanes hi01 = zero(), lo01 = zero(), hi23 = zero(), lo23 = zero();
    for (int32_t i = 0; i < PolarityTracker::kMatchPairs; ++i) {
        int32_t a[kGroup], b[kGroup];
        step(a, b);
        const Lanes a01 = load(ring + a[0], ring + a[1]);
        const Lanes b01 = load(ring + b[0], ring + b[1]);
        const Lanes a23 = load(ring + a[2], ring + a[3]);
        const Lanes b23 = load(ring + b[2], ring + b[3]);
        sum01 = add(sum01, magnitude(sub(a01, b01)));
        sum23 = add(sum23, magnitude(sub(a23, b23)));
        hi01 = larger(b01, larger(a01, hi01));
        lo01 = smaller(b01, smaller(a01, lo01));
        hi23 = larger(b23, larger(a23, hi23));
        lo23 = smaller(b23, smaller(a23, lo23));
    }
    store(sum01, c.sum + first);
    store(sum23, c.sum + first + 2);
    store(larger(hi01, negate(lo01)), c.peak + first);
    store(larger(hi23, negate(lo23)), c.peak + first + 2);
}

void match(const double* ring, int32_t length, int32_t w, Candidates& c) {
    for (int32_t first = 0; first < c.count; first += kGroup) {
        int32_t a[kGroup], b[kGroup], stride[kGroup];
        bool wraps = false;
        for (int32_t l = 0; l < kGroup; ++l) {
            // Lanes past the last candidate repeat the first one of the group.
            const int32_t j = first + l < c.count ? first + l : first;
            stride[l] = c.distance[j] / 22 + 1;
            a[l] = w;
            b[l] = c.position[j];
            const int32_t span = stride[l] * PolarityTracker::kMatchPairs;
            wraps = wraps || w < span || b[l] < span;
        }
        if (!wraps) {
            matchGroup(ring, c, first, [&](int32_t* pa, int32_t* pb) {
                for (int32_t l = 0; l < kGroup; ++l) {
                    pa[l] = a[l] -= stride[l];
                    pb[l] = b[l] -= stride[l];
                }
            });
        } else {
            // A position before the first ring element wraps by the ring length.
            matchGroup(ring, c, first, [&](int32_t* pa, int32_t* pb) {
                for (int32_t l = 0; l < kGroup; ++l) {
                    a[l] -= stride[l];
                    b[l] -= stride[l];
                    if (a[l] < 0) a[l] += length;
                    if (b[l] < 0) b[l] += length;
                    pa[l] = a[l];
                    pb[l] = b[l];
                }
            });
        }
    }
}

}  // namespace

double PolarityTracker::crossing(int32_t w) {
    double found = 0.0;
    if (oldest_ != next_) {
        Candidates c;
        for (int32_t k = oldest_; k != next_; k = wrapList(k)) {
            const int32_t position = list_[k];
            if (position == kNoPosition) continue;
            int32_t d = w - position;
            if (d < 0) d += ringLength_;
            if (d < shortestPeriod || d > longestPeriod) continue;
            c.entry[c.count] = k;
            c.position[c.count] = position;
            c.distance[c.count] = d;
            ++c.count;
        }
        match(ring_, ringLength_, w, c);
        double bestScore = kLargestFloat;
        int32_t best = -1;
        int32_t bestDistance = 0;
        for (int32_t j = 0; j < c.count; ++j) {
            if (c.peak[j] > 0.0) {
                const double score = c.sum[j] / (c.peak[j] * 20.0);
                // Strictly smaller: among equal scores the older entry stays.
                if (score < kMaxScore && score < bestScore) {
                    bestScore = score;
                    best = c.entry[j];
                    bestDistance = c.distance[j];
                }
            }
        }
        if (best >= 0) {
            const double t = threshold;
            const double c0 = ring_[w];
            const double c1 = ring_[w == 0 ? ringLength_ - 1 : w - 1];
            const int32_t m = list_[best];
            const double m0 = ring_[m];
            const double m1 = ring_[m == 0 ? ringLength_ - 1 : m - 1];
            found = static_cast<double>(bestDistance) - (c0 - t) / (c0 - c1) + (m0 - t) / (m0 - m1);
            // The matched crossing and every older one leave the list.
            oldest_ = wrapList(best);
        }
    }
    list_[next_] = w;
    next_ = wrapList(next_);
    if (next_ == oldest_) oldest_ = wrapList(oldest_);
    return found;
}
