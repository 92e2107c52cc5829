#include "analysis/PolarityTracker.h"

#include <cmath>
#include <cstddef>
#include <cstring>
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
    stretchChunk_ = stretchBack_ = -1;
    stretchBound_ = 0.0;
    searching_ = true;
    previous = 0.0;
    period = 0.0;
    if (!(rate > 0.0)) return false;
    double half = analysis::roundHalfEven(rate * 0.06666666666666667);
    double length = 2.0 * half + 3.0;
    if (!(length <= kMaxRingLength)) return false;
    int32_t n = static_cast<int32_t>(length);
    const int32_t chunks = (n + kBoundChunk - 1) / kBoundChunk;
    const int32_t total = n + chunks;
    double* fresh = new (std::nothrow) double[static_cast<size_t>(total)];
    if (!fresh) return false;
    // An all-zero ring: every chunk's bound 0 holds from the start.
    for (int32_t i = 0; i < total; ++i) fresh[i] = 0.0;
    ring_ = fresh;
    bound_ = fresh + n;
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
inline Lanes mul(Lanes a, double b) { return {_mm_mul_pd(a.v, _mm_set1_pd(b))}; }
inline Lanes magnitude(Lanes a) {
    return {_mm_and_pd(a.v, _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFll)))};
}
inline Lanes negate(Lanes a) { return {_mm_xor_pd(a.v, _mm_set1_pd(-0.0))}; }
// x > y ? x : y and x < y ? x : y: a NaN x gives y.
inline Lanes larger(Lanes x, Lanes y) { return {_mm_max_pd(x.v, y.v)}; }
inline Lanes smaller(Lanes x, Lanes y) { return {_mm_min_pd(x.v, y.v)}; }
inline Lanes zero() { return {_mm_setzero_pd()}; }
inline void store(Lanes a, double* out) { _mm_storeu_pd(out, a.v); }
inline double lower(Lanes a) { return _mm_cvtsd_f64(a.v); }
inline double upper(Lanes a) { return _mm_cvtsd_f64(_mm_unpackhi_pd(a.v, a.v)); }
// The next double up from each lane that is not negative; +inf and NaN give a NaN.
inline Lanes nextUp(Lanes a) {
    return {_mm_castsi128_pd(_mm_add_epi64(_mm_castpd_si128(a.v), _mm_set1_epi64x(1)))};
}
// A bit for each lane whose sum >= least (a NaN on either side is not).
inline int atLeast(Lanes sum, Lanes least) { return _mm_movemask_pd(_mm_cmple_pd(least.v, sum.v)); }
#else
struct Lanes {
    double first, second;
};
inline Lanes load(const double* first, const double* second) { return {*first, *second}; }
inline Lanes sub(Lanes a, Lanes b) { return {a.first - b.first, a.second - b.second}; }
inline Lanes add(Lanes a, Lanes b) { return {a.first + b.first, a.second + b.second}; }
inline Lanes mul(Lanes a, double b) { return {a.first * b, a.second * b}; }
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
inline double lower(Lanes a) { return a.first; }
inline double upper(Lanes a) { return a.second; }
inline double nextUp(double a) {
    uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    ++bits;
    std::memcpy(&a, &bits, sizeof bits);
    return a;
}
inline Lanes nextUp(Lanes a) { return {nextUp(a.first), nextUp(a.second)}; }
inline int atLeast(Lanes sum, Lanes least) {
    return static_cast<int>(sum.first >= least.first) | static_cast<int>(sum.second >= least.second) << 1;
}
#endif

constexpr int32_t kGroup = 4;  // candidates matched at once on a tone: two lane pairs
constexpr int32_t kPairs = PolarityTracker::kMatchPairs;
// Before this many pairs no candidate of noise has summed enough to be given up; after
// it, a check every other pair: each group leaves the loop once, mispredicted, and
// checks more often cost more than the pairs they save.
constexpr int32_t kFirstCheck = 6;
constexpr int32_t kCheckEvery = 2;
// After the first candidate of a tone has matched, the later ones need a score below
// its own and fail within a pair or two.
constexpr int32_t kFirstToneCheck = 2;

// The candidates of one crossing, in list order from some first slot on, the last group
// padded to two or four lanes. The list holds at most kListSize - 1 crossings, the
// collection writes whole fours of slots and a group pads by at most one lane.
constexpr int32_t kSlots = PolarityTracker::kListSize + kGroup;
struct Candidates {
    int32_t entry[kSlots];
    int32_t position[kSlots];
    int32_t distance[kSlots];
    int32_t stride[kSlots];
    int32_t wraps[kSlots];  // not 0 where a position read lies before the ring start
    // 1 where every position it reads is under the crossing's bound, else 0: the index
    // of its scale, the bound of every magnitude it reads times 20 as its peak is scaled
    // in the score (+inf where no bound is known).
    int32_t bounded[kSlots];
    // How far back from w it reads where it is bounded, else -1 (kept by the collection
    // in lanes).
    int32_t reach[kSlots];
    double scale[2];
    double sum[kSlots];
    double peak[kSlots];
};

// Why stopping a match early changes nothing: the sum only grows (each |a - b| is at
// least 0 and rounding is monotonic) and the peak cannot exceed the bound, so the score
// computed from a partial sum and the bound, rounded the same way as the real one, is
// never above the real score: once it reaches the limit the real score is not below it
// and the candidate is rejected by the very comparisons that would reject it after 20
// pairs. The quotient is not computed: least = nextUp(limit × scale) lies above the
// exact product (the rounded one is the nearest double, the exact one lies below its
// successor), so a partial sum >= least gives sum ÷ scale > limit exactly, and the
// rounded quotient cannot fall below limit. A scale of 0 gives least > 0, which only an
// infinite quotient reaches; a scale of +inf gives a NaN least, which never stops a
// match; so does a NaN sum.

// The a and b of candidates first..first+lanes-1 at each pair: a steps back from w and
// b from the candidate's position, both by the candidate's stride. Straight walks never
// pass the ring start.
template <int32_t kLanes>
struct Straight {
    Straight(const double* ring, int32_t w, const int32_t* position, const int32_t* stride) : a(ring + w) {
        for (int32_t l = 0; l < kLanes; ++l) {
            b[l] = ring + position[l];
            s[l] = stride[l];
            o[l] = 0;
        }
    }
    void operator()(Lanes* as, Lanes* bs) {
        for (int32_t l = 0; l < kLanes; ++l) o[l] -= s[l];
        for (int32_t l = 0; l < kLanes; l += 2) {
            as[l / 2] = load(a + o[l], a + o[l + 1]);
            bs[l / 2] = load(b[l] + o[l], b[l + 1] + o[l + 1]);
        }
    }
    const double* const a;
    const double* b[kLanes];
    ptrdiff_t s[kLanes];
    ptrdiff_t o[kLanes];
};

// A position before the first ring element wraps by the ring length.
template <int32_t kLanes>
struct Wrapping {
    Wrapping(const double* r, int32_t length, int32_t w, const int32_t* position, const int32_t* s)
        : ring(r), n(length), stride(s) {
        for (int32_t l = 0; l < kLanes; ++l) {
            pa[l] = w;
            pb[l] = position[l];
        }
    }
    void operator()(Lanes* as, Lanes* bs) {
        for (int32_t l = 0; l < kLanes; ++l) {
            pa[l] -= stride[l];
            pb[l] -= stride[l];
            if (pa[l] < 0) pa[l] += n;
            if (pb[l] < 0) pb[l] += n;
        }
        for (int32_t l = 0; l < kLanes; l += 2) {
            as[l / 2] = load(ring + pa[l], ring + pa[l + 1]);
            bs[l / 2] = load(ring + pb[l], ring + pb[l + 1]);
        }
    }
    const double* const ring;
    const int32_t n;
    const int32_t* const stride;
    int32_t pa[kLanes];
    int32_t pb[kLanes];
};

// The peaks of the walk's candidates over their 20 pairs, stored from c's candidate
// first on.
template <int32_t kLanes, typename Next>
void peaks(Candidates& c, int32_t first, Next next) {
    constexpr int32_t kPairsOfLanes = kLanes / 2;
    Lanes hi[kPairsOfLanes], lo[kPairsOfLanes];
    for (int32_t l = 0; l < kPairsOfLanes; ++l) hi[l] = lo[l] = zero();
    for (int32_t i = 0; i < kPairs; ++i) {
        Lanes a[kPairsOfLanes], b[kPairsOfLanes];
        next(a, b);
        for (int32_t l = 0; l < kPairsOfLanes; ++l) {
            hi[l] = larger(b[l], larger(a[l], hi[l]));
            lo[l] = smaller(b[l], smaller(a[l], lo[l]));
        }
    }
    for (int32_t l = 0; l < kPairsOfLanes; ++l) store(larger(hi[l], negate(lo[l])), c.peak + first + 2 * l);
}

// Where most candidates fail: the sums alone, given up once every partial sum has
// reached its least hopeless sum. Returns false, leaving the sums unwritten, when the
// candidates were given up.
template <int32_t kLanes, int32_t kFirst, typename Next>
bool sums(Candidates& c, int32_t first, double limit, Next next) {
    constexpr int32_t kPairsOfLanes = kLanes / 2;
    Lanes least[kPairsOfLanes], sum[kPairsOfLanes];
    for (int32_t l = 0; l < kPairsOfLanes; ++l) {
        const int32_t* const bounded = c.bounded + first + 2 * l;
        least[l] = nextUp(mul(load(c.scale + bounded[0], c.scale + bounded[1]), limit));
        sum[l] = zero();
    }
    auto pair = [&]() {
        Lanes a[kPairsOfLanes], b[kPairsOfLanes];
        next(a, b);
        for (int32_t l = 0; l < kPairsOfLanes; ++l) sum[l] = add(sum[l], magnitude(sub(a[l], b[l])));
    };
    auto hopeless = [&]() {
        int all = 3;
        for (int32_t l = 0; l < kPairsOfLanes; ++l) all &= atLeast(sum[l], least[l]);
        return all == 3;
    };
    for (int32_t i = 0; i < kFirst; ++i) pair();
    for (int32_t i = kFirst; i < kPairs; i += kCheckEvery) {
        if (hopeless()) return false;
        for (int32_t j = 0; j < kCheckEvery && i + j < kPairs; ++j) pair();
    }
    for (int32_t l = 0; l < kPairsOfLanes; ++l) store(sum[l], c.sum + first + 2 * l);
    return true;
}

// The oldest candidate in full, on its own: on a tone that keeps matching it is the
// crossing a period back, the one that matches, and its score then makes every later
// candidate hopeless within a few pairs. The peak is the largest of 0 and every |a|
// and |b|; a NaN, whose comparison fails, leaves it as it was. Straight walks take
// two pairs a turn in the two lanes, adding their distances to the sum in pair order.
void matchFirst(const double* ring, int32_t length, int32_t w, Candidates& c, int32_t first) {
    const int32_t s = c.stride[first];
    double sum = 0.0, peak = 0.0;
    if (!c.wraps[first]) {
        const double* const a0 = ring + w - s;
        const double* const a1 = a0 - s;
        const double* const b0 = ring + c.position[first] - s;
        const double* const b1 = b0 - s;
        const ptrdiff_t step = 2 * static_cast<ptrdiff_t>(s);
        Lanes largest = zero();
        ptrdiff_t o = 0;
#pragma GCC unroll 10
        for (int32_t i = 0; i < kPairs; i += 2) {
            const Lanes a = load(a0 + o, a1 + o), b = load(b0 + o, b1 + o);
            o -= step;
            const Lanes d = magnitude(sub(a, b));
            sum = sum + lower(d);
            sum = sum + upper(d);
            largest = larger(magnitude(b), larger(magnitude(a), largest));
        }
        const double lo = lower(largest), hi = upper(largest);
        peak = lo > hi ? lo : hi;
    } else {
        int32_t pa = w, pb = c.position[first];
        for (int32_t i = 0; i < kPairs; ++i) {
            pa -= s;
            pb -= s;
            if (pa < 0) pa += length;
            if (pb < 0) pb += length;
            const double a = ring[pa], b = ring[pb];
            sum = sum + std::fabs(a - b);
            const double x = std::fabs(a), y = std::fabs(b);
            peak = x > peak ? x : peak;
            peak = y > peak ? y : peak;
        }
    }
    c.sum[first] = sum;
    c.peak[first] = peak;
}

// Candidates first..first+kLanes-1 matched while the bounds are kept; the peaks, which
// only the sums that come through need, in a second walk.
template <int32_t kLanes, int32_t kFirst>
bool searchGroup(const double* ring, int32_t length, int32_t w, Candidates& c, int32_t first, double limit) {
    const int32_t* const stride = c.stride + first;
    const int32_t* const position = c.position + first;
    bool wraps = false;
    for (int32_t l = 0; l < kLanes; ++l) wraps = wraps || c.wraps[first + l];
    if (!wraps) {
        if (!sums<kLanes, kFirst>(c, first, limit, Straight<kLanes>(ring, w, position, stride))) return false;
        peaks<kLanes>(c, first, Straight<kLanes>(ring, w, position, stride));
        return true;
    }
    if (!sums<kLanes, kFirst>(c, first, limit, Wrapping<kLanes>(ring, length, w, position, stride)))
        return false;
    peaks<kLanes>(c, first, Wrapping<kLanes>(ring, length, w, position, stride));
    return true;
}

// Scores the candidates first..last-1 that were matched, in list order.
inline void score(const Candidates& c, int32_t first, int32_t last, double& bestScore, int32_t& best,
                  int32_t& bestDistance) {
    for (int32_t j = first; j < last; ++j) {
        if (c.peak[j] > 0.0) {
            const double s = c.sum[j] / (c.peak[j] * 20.0);
            // Strictly smaller: among equal scores the older entry stays.
            if (s < PolarityTracker::kMaxScore && s < bestScore) {
                bestScore = s;
                best = c.entry[j];
                bestDistance = c.distance[j];
            }
        }
    }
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
        if (end - p >= 2) {
            // Reading a sample twice changes no maximum: the last two are read whether
            // or not the pairs before them ended there.
            const __m128d mask = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFll));
            __m128d m0 = _mm_max_pd(_mm_and_pd(_mm_loadu_pd(ring_ + end - 2), mask), _mm_set1_pd(m));
            __m128d m1 = m0;
            for (; p + 4 <= end; p += 4) {
                m0 = _mm_max_pd(_mm_and_pd(_mm_loadu_pd(ring_ + p), mask), m0);
                m1 = _mm_max_pd(_mm_and_pd(_mm_loadu_pd(ring_ + p + 2), mask), m1);
            }
            if (p + 2 <= end) m0 = _mm_max_pd(_mm_and_pd(_mm_loadu_pd(ring_ + p), mask), m0);
            m0 = _mm_max_pd(m0, m1);
            m0 = _mm_max_sd(m0, _mm_unpackhi_pd(m0, m0));
            bound_[chunk] = _mm_cvtsd_f64(m0);
            p = end;
            continue;
        }
#endif
        for (; p < end; ++p) {
            const double v = std::fabs(ring_[p]);
            m = v > m ? v : m;
        }
        bound_[chunk] = m;
    }
}

inline void PolarityTracker::refreshBounds(int32_t w) {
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

// The bound of every magnitude in the reach positions before w: the largest over the
// chunks from w's back to the one holding w - reach.
double PolarityTracker::largestBound(int32_t w, int32_t reach) const {
    int32_t oldest = w - reach;
    if (oldest < 0) oldest += ringLength_;
    const int32_t from = static_cast<int32_t>(static_cast<uint32_t>(oldest) / kBoundChunk);
    const int32_t to = static_cast<int32_t>(static_cast<uint32_t>(w) / kBoundChunk);
    // A NaN-free maximum (every bound is a number), so the order is free: the chunks
    // from..to, or from..the last and 0..to when the stretch wraps.
    auto largest = [this](int32_t first, int32_t last, double m) {
        int32_t k = first;
#if defined(__SSE2__)
        __m128d m0 = _mm_set1_pd(m), m1 = m0;
        for (; k + 3 <= last; k += 4) {
            m0 = _mm_max_pd(m0, _mm_loadu_pd(bound_ + k));
            m1 = _mm_max_pd(m1, _mm_loadu_pd(bound_ + k + 2));
        }
        m0 = _mm_max_pd(m0, m1);
        m = _mm_cvtsd_f64(_mm_max_sd(m0, _mm_unpackhi_pd(m0, m0)));
#endif
        for (; k <= last; ++k) m = bound_[k] > m ? bound_[k] : m;
        return m;
    };
    return from <= to ? largest(from, to, 0.0) : largest(0, to, largest(from, chunks_ - 1, 0.0));
}

double PolarityTracker::crossing(int32_t w) {
    double found = 0.0;
    if (oldest_ != next_) {
        // A walk further back than the ring less a chunk would meet the part of w's
        // chunk not yet rewritten, which no bound covers.
        const int32_t boundedReach = ringLength_ - kBoundChunk;
        Candidates c;
        int32_t begin = 0;  // the slot of the first candidate
        int32_t count = 0;
        int32_t farthest = -1;  // the longest reach of a candidate with a bound
        bool collected = false;
#if defined(__SSE2__)
        {
            // A long list four entries a turn, from the one run of list_ that holds the
            // list from oldest_ on, each entry in the slot of its place in the list.
            // The list holds crossings in the order they came, so their distances fall
            // along it and those in range are one run of slots, unless a crossing older
            // than a lap outlived its expiry (only the oldest entry is checked), which
            // a long flat stretch can leave. A mask of any other shape, and a short list
            // (a tone's), are collected one entry at a time.
            const int32_t live = next_ - oldest_ + (next_ < oldest_ ? kListSize : 0);
            if (live > 4) {
                const __m128i at = _mm_set1_epi32(w);
                const __m128i length = _mm_set1_epi32(ringLength_);
                const __m128i shortest = _mm_set1_epi32(shortestPeriod);
                const __m128i longest = _mm_set1_epi32(longestPeriod);
                const __m128i reachable = _mm_set1_epi32(boundedReach);
                const __m128i none = _mm_set1_epi32(kNoPosition);
                const __m128i listed = _mm_set1_epi32(live);
                const __m128i one = _mm_set1_epi32(1);
                const __m128i last = _mm_set1_epi32(kListSize - 1);
                const __m128i size = _mm_set1_epi32(kListSize);
                const __m128 pairsApart = _mm_set1_ps(22.0f);
                __m128i lane = _mm_setr_epi32(0, 1, 2, 3);
                __m128i entry = _mm_add_epi32(lane, _mm_set1_epi32(oldest_));
                unsigned inRange = 0;
                for (int32_t v = 0; v < live; v += 4) {
                    const __m128i position =
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(list_ + oldest_ + v));
                    __m128i d = _mm_sub_epi32(at, position);
                    d = _mm_add_epi32(d, _mm_and_si128(_mm_srai_epi32(d, 31), length));
                    const __m128i out =
                        _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi32(d, longest), _mm_cmpgt_epi32(shortest, d)),
                                     _mm_or_si128(_mm_cmpeq_epi32(position, none),
                                                  _mm_cmpgt_epi32(lane, _mm_sub_epi32(listed, one))));
                    inRange |= (~static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(out))) & 15u) << v;
                    // d ÷ 22 exactly: a float quotient of integers below 2^24 rounds to its
                    // integer part or above it by less than the 1/22 that separates it from
                    // the next integer up, for quotients below 2^19.
                    const __m128i stride =
                        _mm_add_epi32(_mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(d), pairsApart)), one);
                    const __m128i four = _mm_slli_epi32(stride, 2);
                    const __m128i span = _mm_add_epi32(_mm_slli_epi32(four, 2), four);
                    const __m128i reach = _mm_add_epi32(d, span);
                    const __m128i unbounded = _mm_cmpgt_epi32(reach, reachable);
                    auto put = [v](int32_t* slots, __m128i x) {
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(slots + v), x);
                    };
                    put(c.entry, _mm_sub_epi32(entry, _mm_and_si128(_mm_cmpgt_epi32(entry, last), size)));
                    put(c.position, position);
                    put(c.distance, d);
                    put(c.stride, stride);
                    put(c.wraps, _mm_or_si128(_mm_cmpgt_epi32(span, at), _mm_cmpgt_epi32(span, position)));
                    put(c.bounded, _mm_andnot_si128(unbounded, one));
                    put(c.reach, _mm_or_si128(reach, unbounded));
                    lane = _mm_add_epi32(lane, _mm_set1_epi32(4));
                    entry = _mm_add_epi32(entry, _mm_set1_epi32(4));
                }
                if (inRange == 0) {
                    collected = true;
                } else {
                    const int32_t first = __builtin_ctz(inRange);
                    const unsigned run = inRange >> first;
                    if ((run & (run + 1)) == 0) {
                        begin = first;
                        count = __builtin_ctz(~run);
                        for (int32_t j = begin; j < begin + count; ++j)
                            farthest = c.reach[j] > farthest ? c.reach[j] : farthest;
                        collected = true;
                    }
                }
            }
        }
#endif
        if (!collected) {
            for (int32_t k = oldest_; k != next_; k = wrapList(k)) {
                const int32_t position = list_[k];
                if (position == kNoPosition) continue;
                int32_t d = w - position;
                if (d < 0) d += ringLength_;
                if (d < shortestPeriod || d > longestPeriod) continue;
                const int32_t stride = static_cast<int32_t>(static_cast<uint32_t>(d) / 22u) + 1;
                const int32_t span = stride * kMatchPairs;
                const int32_t reach = d + span;
                c.entry[count] = k;
                c.position[count] = position;
                c.distance[count] = d;
                c.stride[count] = stride;
                c.wraps[count] = w < span || position < span;
                c.bounded[count] = reach <= boundedReach;
                if (reach <= boundedReach && reach > farthest) farthest = reach;
                ++count;
            }
        }
        const int32_t end = begin + count;
        double bestScore = kLargestFloat;
        int32_t best = -1;
        int32_t bestDistance = 0;
        // While a tone keeps matching, the oldest candidate is matched first and on its
        // own; on noise, where every candidate fails, it costs less as one of a group.
        const int32_t start = begin + (!searching_ && count > 0 ? 1 : 0);
        if (start > begin) {
            matchFirst(ring_, ringLength_, w, c, begin);
            score(c, begin, start, bestScore, best, bestDistance);
        }
        if (end > start) {
            // One bound for every candidate, over the farthest any of them reads.
            c.scale[0] = c.scale[1] = HUGE_VAL;
            if (farthest >= 0) {
                // While w stays in one chunk and the refresh rewrites nothing but that
                // chunk, the stretch last bounded only loses chunks at its far end: the
                // bound found for it then, with the chunk's new one, still bounds it.
                const int32_t current = static_cast<int32_t>(static_cast<uint32_t>(w) / kBoundChunk);
                const bool within =
                    laps_ == 0 && scanned_ / kBoundChunk == current && current == stretchChunk_;
                refreshBounds(w);
                int32_t oldest = w - farthest;
                if (oldest < 0) oldest += ringLength_;
                int32_t back = current - static_cast<int32_t>(static_cast<uint32_t>(oldest) / kBoundChunk);
                if (back < 0) back += chunks_;
                if (within && back <= stretchBack_) {
                    const double v = bound_[current];
                    stretchBound_ = v > stretchBound_ ? v : stretchBound_;
                } else {
                    stretchBound_ = largestBound(w, farthest);
                    stretchChunk_ = current;
                    stretchBack_ = back;
                }
                c.scale[1] = stretchBound_ * 20.0;
            }
            // Groups of four from start, the last one or two as a lane pair; lanes past
            // the last candidate repeat the first one of their group.
            const int32_t tail = (end - start) % kGroup;
            const int32_t f = end - tail;
            const int32_t padded = tail == 0 ? end : tail <= 2 ? f + 2 : f + kGroup;
            for (int32_t j = end; j < padded; ++j) {
                c.position[j] = c.position[f];
                c.stride[j] = c.stride[f];
                c.wraps[j] = c.wraps[f];
                c.bounded[j] = c.bounded[f];
            }
            for (int32_t first = start; first < end; first += kGroup) {
                const int32_t last = first + kGroup < end ? first + kGroup : end;
                const double limit = bestScore < kMaxScore ? bestScore : kMaxScore;
                bool matched;
                if (start > begin)
                    matched =
                        last - first <= 2
                            ? searchGroup<2, kFirstToneCheck>(ring_, ringLength_, w, c, first, limit)
                            : searchGroup<kGroup, kFirstToneCheck>(ring_, ringLength_, w, c, first, limit);
                else
                    matched = last - first <= 2
                                  ? searchGroup<2, kFirstCheck>(ring_, ringLength_, w, c, first, limit)
                                  : searchGroup<kGroup, kFirstCheck>(ring_, ringLength_, w, c, first, limit);
                if (matched) score(c, first, last, bestScore, best, bestDistance);
            }
        }
        if (count > 0) searching_ = best < 0;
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
    list_[next_] = list_[next_ + kListSize] = w;
    next_ = wrapList(next_);
    if (next_ == oldest_) oldest_ = wrapList(oldest_);
    return found;
}
