#include "analysis/PolarityTracker.h"

#include <cmath>
#include <new>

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

void PolarityTracker::crossing(int32_t w) {
    const double t = threshold;
    if (oldest_ != next_) {
        double bestScore = kLargestFloat;
        int32_t best = -1;
        int32_t bestDistance = 0;
        for (int32_t k = oldest_; k != next_; k = wrapList(k)) {
            const int32_t position = list_[k];
            if (position == kNoPosition) continue;
            int32_t d = w - position;
            if (d < 0) d += ringLength_;
            if (d < shortestPeriod || d > longestPeriod) continue;
            const int32_t stride = d / 22 + 1;
            int32_t p = w;
            int32_t q = position;
            double sum = 0.0;
            double peak = 0.0;
            for (int32_t i = 0; i < kMatchPairs; ++i) {
                p = before(p, stride);
                q = before(q, stride);
                const double a = ring_[p];
                const double b = ring_[q];
                sum = sum + std::fabs(a - b);
                if (a > peak) peak = a;
                if (b > peak) peak = b;
                if (-a > peak) peak = -a;
                if (-b > peak) peak = -b;
            }
            if (peak > 0.0) {
                const double score = sum / (peak * 20.0);
                // Strictly smaller: among equal scores the older entry stays.
                if (score < kMaxScore && score < bestScore) {
                    bestScore = score;
                    best = k;
                    bestDistance = d;
                }
            }
        }
        if (best >= 0) {
            const double c0 = ring_[w];
            const double c1 = ring_[before(w, 1)];
            const int32_t m = list_[best];
            const double m0 = ring_[m];
            const double m1 = ring_[before(m, 1)];
            period = static_cast<double>(bestDistance) - (c0 - t) / (c0 - c1) + (m0 - t) / (m0 - m1);
            // The matched crossing and every older one leave the list.
            oldest_ = wrapList(best);
        }
    }
    list_[next_] = w;
    next_ = wrapList(next_);
    if (next_ == oldest_) oldest_ = wrapList(oldest_);
}
