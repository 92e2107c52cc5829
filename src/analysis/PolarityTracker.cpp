#include "analysis/PolarityTracker.h"

#include <cmath>
#include <cstddef>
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
    bound_ = nullptr;
    reach_ = nullptr;
    ringLength_ = 0;
    chunks_ = 0;
}

bool PolarityTracker::create(double rate) {
    release();
    sampleRate = rate;
    write_ = 0;
    for (int32_t& e : list_) e = kNoPosition;
    next_ = oldest_ = 0;
    scanned_ = laps_ = 0;
    searching_ = true;
    previous = 0.0;
    period = 0.0;
    if (!(rate > 0.0)) return false;
    double half = analysis::roundHalfEven(rate * 0.06666666666666667);
    double length = 2.0 * half + 3.0;
    if (!(length <= kMaxRingLength)) return false;
    int32_t n = static_cast<int32_t>(length);
    const int32_t chunks = (n + kBoundChunk - 1) / kBoundChunk;
    const int32_t total = n + 2 * chunks;
    double* fresh = new (std::nothrow) double[static_cast<size_t>(total)];
    if (!fresh) return false;
    // An all-zero ring: every chunk's bound 0 holds from the start.
    for (int32_t i = 0; i < total; ++i) fresh[i] = 0.0;
    ring_ = fresh;
    bound_ = fresh + n;
    reach_ = bound_ + chunks;
    ringLength_ = n;
    chunks_ = chunks;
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
// Whether sum / scale >= limit in both lanes (a NaN quotient is not).
inline bool bothAtLeast(Lanes sum, Lanes scale, double limit) {
    return _mm_movemask_pd(_mm_cmpge_pd(_mm_div_pd(sum.v, scale.v), _mm_set1_pd(limit))) == 3;
}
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
inline bool bothAtLeast(Lanes sum, Lanes scale, double limit) {
    return sum.first / scale.first >= limit && sum.second / scale.second >= limit;
}
#endif

constexpr int32_t kGroup = 4;  // candidates matched at once: two lane pairs
constexpr int32_t kPairs = PolarityTracker::kMatchPairs;

// The candidates of one crossing, in list order, padded to whole groups.
struct Candidates {
    int32_t count = 0;
    int32_t entry[PolarityTracker::kListSize];
    int32_t position[PolarityTracker::kListSize];
    int32_t distance[PolarityTracker::kListSize];
    int32_t stride[PolarityTracker::kListSize];
    bool wraps[PolarityTracker::kListSize];          // a position read lies before the ring start
    int32_t chunksBack[PolarityTracker::kListSize];  // how many chunks before w's it reads; -1: unbounded
    // The bound of every magnitude the candidate reads, times 20 as its peak is scaled
    // in the score; +inf where no bound is known.
    double scale[PolarityTracker::kListSize];
    double sum[PolarityTracker::kListSize];
    double peak[PolarityTracker::kListSize];
};
static_assert(PolarityTracker::kListSize % kGroup == 0, "the list pads to whole groups");

// Why stopping a match early changes nothing: the sum only grows
// (each |a - b| is at least 0 and rounding is monotonic) and the peak cannot exceed the
// bound, so the score computed from a partial sum and the bound, rounded the same way
// as the real one, is never above the real score: once it reaches the limit the real
// score is not below it and the candidate is rejected by the very comparisons that
// would reject it after 20 pairs. A NaN quotient never stops a match.

// Sums of |a - b| and the largest magnitude over the 20 pairs of candidates
// first..first+3: a steps back from w and b from the candidate's position, both by
// the candidate's stride. next() loads every lane's next a and b; the accumulation is
// the same whichever way they are found. Returns false, leaving sums and peaks
// unwritten, when the bounds show that no candidate of the group can score below limit.
template <bool Checked, typename Next>
bool matchGroup(Candidates& c, int32_t first, double limit, Next next) {
    Lanes sum01 = zero(), sum23 = zero();
    Lanes hi01 = zero(), lo01 = zero(), hi23 = zero(), lo23 = zero();
    const Lanes scale01 = Checked ? load(c.scale + first, c.scale + first + 1) : zero();
    const Lanes scale23 = Checked ? load(c.scale + first + 2, c.scale + first + 3) : zero();
    auto pairs = [&](int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            Lanes a01, b01, a23, b23;
            next(a01, b01, a23, b23);
            sum01 = add(sum01, magnitude(sub(a01, b01)));
            sum23 = add(sum23, magnitude(sub(a23, b23)));
            hi01 = larger(b01, larger(a01, hi01));
            lo01 = smaller(b01, smaller(a01, lo01));
            hi23 = larger(b23, larger(a23, hi23));
            lo23 = smaller(b23, smaller(a23, lo23));
        }
    };
    auto hopeless = [&]() {
        return Checked && bothAtLeast(sum01, scale01, limit) && bothAtLeast(sum23, scale23, limit);
    };
    // On noise most groups are settled after 9 to 12 pairs.
    pairs(6);
    if (hopeless()) return false;
    pairs(3);
    if (hopeless()) return false;
    pairs(3);
    if (hopeless()) return false;
    pairs(3);
    if (hopeless()) return false;
    pairs(kPairs - 15);
    store(sum01, c.sum + first);
    store(sum23, c.sum + first + 2);
    store(larger(hi01, negate(lo01)), c.peak + first);
    store(larger(hi23, negate(lo23)), c.peak + first + 2);
    return true;
}

template <bool Checked>
bool matchGroup(const double* ring, int32_t length, int32_t w, Candidates& c, int32_t first, double limit) {
    const int32_t* const stride = c.stride + first;
    const int32_t* const position = c.position + first;
    const bool wraps = c.wraps[first] || c.wraps[first + 1] || c.wraps[first + 2] || c.wraps[first + 3];
    if (!wraps) {
        // Offsets from w and from each position, in step for a lane's a and b.
        const double* const a = ring + w;
        const double* const b0 = ring + position[0];
        const double* const b1 = ring + position[1];
        const double* const b2 = ring + position[2];
        const double* const b3 = ring + position[3];
        const ptrdiff_t s0 = stride[0], s1 = stride[1], s2 = stride[2], s3 = stride[3];
        ptrdiff_t o0 = 0, o1 = 0, o2 = 0, o3 = 0;
        return matchGroup<Checked>(c, first, limit, [&](Lanes& a01, Lanes& b01, Lanes& a23, Lanes& b23) {
            o0 -= s0;
            o1 -= s1;
            o2 -= s2;
            o3 -= s3;
            a01 = load(a + o0, a + o1);
            b01 = load(b0 + o0, b1 + o1);
            a23 = load(a + o2, a + o3);
            b23 = load(b2 + o2, b3 + o3);
        });
    }
    // A position before the first ring element wraps by the ring length.
    int32_t pa[kGroup] = {w, w, w, w};
    int32_t pb[kGroup] = {position[0], position[1], position[2], position[3]};
    return matchGroup<Checked>(c, first, limit, [&](Lanes& a01, Lanes& b01, Lanes& a23, Lanes& b23) {
        for (int32_t l = 0; l < kGroup; ++l) {
            pa[l] -= stride[l];
            pb[l] -= stride[l];
            if (pa[l] < 0) pa[l] += length;
            if (pb[l] < 0) pb[l] += length;
        }
        a01 = load(ring + pa[0], ring + pa[1]);
        b01 = load(ring + pb[0], ring + pb[1]);
        a23 = load(ring + pa[2], ring + pa[3]);
        b23 = load(ring + pb[2], ring + pb[3]);
    });
}

}  // namespace

// The bounds are kept up to date lazily, from the samples written since the last
// refresh: a chunk whose first position is among them starts afresh (what it held before
// is a ring length old), any other adds them to what it had. After a wrap the write
// position cannot tell how far it went, so from the second lap on every chunk is
// measured again.
void PolarityTracker::boundRange(int32_t from, int32_t to) {
    for (int32_t p = from; p < to;) {
        const int32_t chunk = p / kBoundChunk;
        const int32_t chunkStart = chunk * kBoundChunk;
        const int32_t end = chunkStart + kBoundChunk < to ? chunkStart + kBoundChunk : to;
        double m = p == chunkStart ? 0.0 : bound_[chunk];
        // A NaN leaves the largest as it was.
#if defined(__SSE2__)
        const __m128d mask = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFll));
        __m128d m0 = _mm_set1_pd(m), m1 = m0;
        for (; p + 4 <= end; p += 4) {
            m0 = _mm_max_pd(_mm_and_pd(_mm_loadu_pd(ring_ + p), mask), m0);
            m1 = _mm_max_pd(_mm_and_pd(_mm_loadu_pd(ring_ + p + 2), mask), m1);
        }
        m0 = _mm_max_pd(m0, m1);
        m0 = _mm_max_sd(m0, _mm_unpackhi_pd(m0, m0));
        m = _mm_cvtsd_f64(m0);
#endif
        for (; p < end; ++p) {
            const double v = std::fabs(ring_[p]);
            m = v > m ? v : m;
        }
        bound_[chunk] = m;
    }
}

void PolarityTracker::refreshBounds(int32_t w) {
    if (laps_ == 0) {
        boundRange(scanned_, w + 1);
    } else if (laps_ == 1 && w < scanned_) {
        boundRange(scanned_, ringLength_);
        boundRange(0, w + 1);
    } else {
        const int32_t after = (w / kBoundChunk + 1) * kBoundChunk;
        if (after < ringLength_) boundRange(after, ringLength_);
        boundRange(0, w + 1);
    }
    // Not wrapped: the next refresh takes it from ringLength_ after the wrap.
    scanned_ = w + 1;
    laps_ = 0;
}

#ifdef PROBE
void probeExit(int32_t, int32_t);
void probeGroup(const double*, const double*, const double*, int32_t, int32_t);
#endif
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
            const int32_t stride = static_cast<int32_t>(static_cast<uint32_t>(d) / 22u) + 1;
            c.entry[c.count] = k;
            c.position[c.count] = position;
            c.distance[c.count] = d;
            c.stride[c.count] = stride;
            c.wraps[c.count] = w < stride * kMatchPairs || position < stride * kMatchPairs;
            ++c.count;
        }
        // The bounds cost a pass over every new sample and a check now and then, which
        // pays only where matches fail: on noise, not on a tone that keeps matching.
        const bool checked = c.count > 0 && searching_;
        if (checked) {
            refreshBounds(w);
            // The positions a candidate reads lie 1 to reach samples before w; its bound
            // is the largest over the chunks from w's back to the one holding w - reach.
            const int32_t current = static_cast<int32_t>(static_cast<uint32_t>(w) / kBoundChunk);
            int32_t widest = 0;
            for (int32_t j = 0; j < c.count; ++j) {
                const int32_t reach = c.distance[j] + c.stride[j] * kMatchPairs;
                c.chunksBack[j] = -1;
                // Further back the walk would meet the part of w's chunk not yet
                // rewritten, which no bound covers.
                if (reach > ringLength_ - kBoundChunk) continue;
                int32_t oldest = w - reach;
                if (oldest < 0) oldest += ringLength_;
                const int32_t chunk = static_cast<int32_t>(static_cast<uint32_t>(oldest) / kBoundChunk);
                const int32_t back = chunk <= current ? current - chunk : current + chunks_ - chunk;
                c.chunksBack[j] = back;
                if (back + 1 > widest) widest = back + 1;
            }
            double m = 0.0;
            for (int32_t k = 0, chunk = current; k < widest; ++k) {
                const double v = bound_[chunk];
                m = v > m ? v : m;
                reach_[k] = m;
                chunk = chunk == 0 ? chunks_ - 1 : chunk - 1;
            }
            for (int32_t j = 0; j < c.count; ++j)
                c.scale[j] = c.chunksBack[j] < 0 ? HUGE_VAL : reach_[c.chunksBack[j]] * 20.0;
        }
        // Lanes past the last candidate repeat the first one of their group.
        for (int32_t j = c.count; j % kGroup != 0; ++j) {
            const int32_t f = j - j % kGroup;
            c.position[j] = c.position[f];
            c.stride[j] = c.stride[f];
            c.wraps[j] = c.wraps[f];
            if (checked) c.scale[j] = c.scale[f];
        }
        double bestScore = kLargestFloat;
        int32_t best = -1;
        int32_t bestDistance = 0;
        for (int32_t first = 0; first < c.count; first += kGroup) {
            const double limit = bestScore < kMaxScore ? bestScore : kMaxScore;
            const bool matched = checked ? matchGroup<true>(ring_, ringLength_, w, c, first, limit)
                                         : matchGroup<false>(ring_, ringLength_, w, c, first, limit);
            if (!matched) {
#ifdef PROBE
                probeExit(first, c.count);
#endif
                continue;
            }
#ifdef PROBE
            probeGroup(c.sum + first, c.peak + first, c.scale + first, first, c.count);
#endif
            const int32_t last = first + kGroup < c.count ? first + kGroup : c.count;
            for (int32_t j = first; j < last; ++j) {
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
        }
        if (c.count > 0) searching_ = best < 0;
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
