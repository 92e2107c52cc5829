#pragma once
// The generated signals of the cross-check against the independent model
// (tools/reference/pitch_model.py): their parameters as the expectation files give them,
// and the generator, built from + - * / only so that every platform makes the same
// input bits. Shared by the cross-check test and the analysis hash tool.
#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace refsignal {

struct Signal {
    double rate = 0.0;
    int64_t length = 0;
    double f0 = 0.0, f1 = 0.0;
    int64_t glideStart = 0, glideEnd = 0;
    double amp = 0.0, decay = 1.0;
    int64_t stop = 0, restart = 0;
    double rightScale = 0.0;
    double dc = 0.0;
    int64_t burstEvery = 0, burstLength = 0;
    int64_t burstSwitch = 0, burstEvery2 = 0;
    double noise = 0.0;
    double clip = 0.0;
    double hold = 0.0;
    double tune = 440.0;
    // Control changes made before the sample of that index (-1: none).
    int64_t tuneAt = -1;
    double tune2 = 440.0;
    int64_t bypassOn = -1, bypassOff = -1;
    int64_t reconfigureAt = -1;
};

// The signal from an expectation file's "key value" lines. Returns the first key whose
// value is missing or not a number, or an empty text.
inline std::string readSignal(const std::map<std::string, std::string>& values, Signal& s) {
    std::string bad;
    auto text = [&](const char* key) -> std::string {
        const auto it = values.find(key);
        return it == values.end() ? std::string() : it->second;
    };
    auto real = [&](const char* key, double& v) {
        const std::string t = text(key);
        const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        if ((r.ec != std::errc() || r.ptr != t.data() + t.size() || t.empty()) && bad.empty()) bad = key;
    };
    auto whole = [&](const char* key, int64_t& v) {
        const std::string t = text(key);
        const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        if ((r.ec != std::errc() || r.ptr != t.data() + t.size() || t.empty()) && bad.empty()) bad = key;
    };
    real("rate", s.rate);
    whole("length", s.length);
    real("f0", s.f0);
    real("f1", s.f1);
    whole("glide_start", s.glideStart);
    whole("glide_end", s.glideEnd);
    real("amp", s.amp);
    real("decay", s.decay);
    whole("stop", s.stop);
    whole("restart", s.restart);
    real("right_scale", s.rightScale);
    real("dc", s.dc);
    whole("burst_every", s.burstEvery);
    whole("burst_len", s.burstLength);
    whole("burst_switch", s.burstSwitch);
    whole("burst_every2", s.burstEvery2);
    real("noise", s.noise);
    real("clip", s.clip);
    real("hold", s.hold);
    real("tune", s.tune);
    whole("tune_at", s.tuneAt);
    real("tune2", s.tune2);
    whole("bypass_on", s.bypassOn);
    whole("bypass_off", s.bypassOff);
    whole("reconfigure_at", s.reconfigureAt);
    return bad;
}

// The model's sine: an odd polynomial on [-pi/2, pi/2]. Only sameness matters here.
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPi = 6.283185307179586;

inline double polySin(double x) {
    if (x > kHalfPi) {
        x = kPi - x;
    } else if (x < -kHalfPi) {
        x = -kPi - x;
    }
    const double x2 = x * x;
    return x * (1.0 + x2 * (-0.16666666666666666 +
                            x2 * (0.008333333333333333 +
                                  x2 * (-0.0001984126984126984 +
                                        x2 * (2.7557319223985893e-06 + x2 * -2.505210838544172e-08)))));
}

// A sine of amplitude amp (times decay each sample), clipped to [-clip, clip] when
// clip > 0, plus dc, held at hold from stop until restart, its frequency moving
// linearly from f0 to f1 between glideStart and glideEnd; with burstEvery > 0 it
// sounds only for the first burstLength samples of every burstEvery (hold between
// them), each burst from phase 0 (from burstSwitch on every burstEvery2, the first at
// burstSwitch, none when burstEvery2 is 0); noise adds a uniform value in
// [-noise/2, noise/2) from a 32-bit linear congruential generator while it sounds.
inline void generate(const Signal& s, std::vector<float>& left, std::vector<float>& right) {
    double phase = 0.0;
    double amp = s.amp;
    uint32_t seed = 12345;
    for (int64_t i = 0; i < s.length; ++i) {
        bool on = i < s.stop || i >= s.restart;
        if ((i < s.burstSwitch ? s.burstEvery : s.burstEvery2) > 0) {
            const int64_t k = i < s.burstSwitch ? i % s.burstEvery : (i - s.burstSwitch) % s.burstEvery2;
            if (k == 0) phase = 0.0;
            on = on && k < s.burstLength;
        }
        double value = s.hold;
        if (on) {
            seed = seed * 1664525u + 1013904223u;
            double tone = amp * polySin(phase);
            if (s.clip > 0.0) tone = std::max(-s.clip, std::min(s.clip, tone));
            value = s.dc + tone + s.noise * (static_cast<double>(seed) / 4294967296.0 - 0.5);
        }
        left.push_back(static_cast<float>(value));
        right.push_back(static_cast<float>(value * s.rightScale));
        double f = s.f1;
        if (i < s.glideStart) {
            f = s.f0;
        } else if (i < s.glideEnd) {
            f = s.f0 + (s.f1 - s.f0) * (static_cast<double>(i - s.glideStart) /
                                        static_cast<double>(s.glideEnd - s.glideStart));
        }
        phase = phase + f * kTwoPi / s.rate;
        if (phase >= kPi) phase = phase - kTwoPi;
        amp = amp * s.decay;
    }
}

struct Fnv {
    uint64_t h = 0xCBF29CE484222325ull;
    void add(uint64_t word, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            h ^= (word >> (8 * i)) & 0xFFu;
            h *= 0x100000001B3ull;
        }
    }
    std::string text() const {
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016" PRIx64, h);
        return buf;
    }
};

inline uint32_t bitsOf(float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

inline uint64_t bitsOf(double d) {
    uint64_t u = 0;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

}  // namespace refsignal
