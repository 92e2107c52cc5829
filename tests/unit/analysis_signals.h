#pragma once
// Test signals made with additions and multiplications only, so every build (native,
// 32-bit Windows under Wine) produces the same samples bit for bit and the golden
// readings can be compared exactly. No libm call is involved.
#include <cstdint>
#include <vector>

namespace signals {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// sin(x) from a range reduction and a Taylor polynomial: about 1e-12 accurate, and
// the same on every IEEE double machine without fused arithmetic.
inline double sine(double x) {
    double k = static_cast<double>(static_cast<int64_t>(x / kTwoPi));
    double r = x - k * kTwoPi;
    if (r > kPi) r -= kTwoPi;
    if (r < -kPi) r += kTwoPi;
    if (r > kPi / 2) r = kPi - r;
    if (r < -kPi / 2) r = -kPi - r;
    const double r2 = r * r;
    double term = r;
    double sum = r;
    for (int n = 1; n <= 9; ++n) {
        term = -term * r2 / static_cast<double>((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

inline std::vector<float> tone(double hz, double amplitude, double rate, int frames) {
    std::vector<float> out(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        out[static_cast<size_t>(i)] = static_cast<float>(amplitude * sine(kTwoPi * hz * i / rate));
    return out;
}

// A phase-continuous tone whose frequency moves linearly from `from` to `to`
// between the frames `start` and `end`, constant outside.
inline std::vector<float> glide(double from, double to, int start, int end, double amplitude, double rate,
                                int frames) {
    std::vector<float> out(static_cast<size_t>(frames));
    double phase = 0.0;
    for (int i = 0; i < frames; ++i) {
        double hz = from;
        if (i >= end)
            hz = to;
        else if (i > start)
            hz = from + (to - from) * (i - start) / (end - start);
        out[static_cast<size_t>(i)] = static_cast<float>(amplitude * sine(phase));
        phase += kTwoPi * hz / rate;
        if (phase > kTwoPi) phase -= kTwoPi;
    }
    return out;
}

class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    // Uniform in [-0.5, 0.5).
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 4294967296.0 - 0.5;
    }

private:
    uint32_t state_;
};

inline std::vector<float> noise(double amplitude, uint32_t seed, int frames) {
    Noise n(seed);
    std::vector<float> out(static_cast<size_t>(frames));
    for (float& s : out) s = static_cast<float>(amplitude * 2.0 * n.next());
    return out;
}

// A plucked string (Karplus-Strong): a burst of noise circulating through a delay of
// `period` samples with a two-point average and a loss factor, so it decays.
inline std::vector<float> pluck(int period, double loss, uint32_t seed, int frames) {
    Noise n(seed);
    std::vector<double> line(static_cast<size_t>(period));
    for (double& v : line) v = n.next();
    std::vector<float> out(static_cast<size_t>(frames));
    size_t pos = 0;
    for (int i = 0; i < frames; ++i) {
        const size_t nextPos = pos + 1 == line.size() ? 0 : pos + 1;
        const double v = line[pos];
        out[static_cast<size_t>(i)] = static_cast<float>(v);
        line[pos] = loss * 0.5 * (v + line[nextPos]);
        pos = nextPos;
    }
    return out;
}

}  // namespace signals
