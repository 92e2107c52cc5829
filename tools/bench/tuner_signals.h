#pragma once
// The signals the audio-path benchmarks feed: the golden tests' plucked tone re-plucked
// every second, a sequence of plucked guitar strings (a tone whose harmonics cross the
// threshold several times a period, so every crossing has many candidates), white
// noise and pink noise, the two a tuner on a live microphone hears between notes.
// Stereo, both channels the same. Made with + - * / only, so every build sees the same
// samples.
#include <cstdint>
#include <string>
#include <vector>

#include "unit/analysis_signals.h"

namespace benchsignals {

enum class Kind { Pluck, Strings, White, Pink };

inline const char* name(Kind k) {
    switch (k) {
        case Kind::Pluck:
            return "pluck";
        case Kind::Strings:
            return "strings";
        case Kind::White:
            return "white";
        case Kind::Pink:
            return "pink";
    }
    return "";
}

inline bool isTone(Kind k) { return k == Kind::Pluck || k == Kind::Strings; }

class Random {
public:
    explicit Random(uint32_t seed) : state_(seed ? seed : 1u) {}
    // Uniform in [-1, 1).
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    uint32_t state_;
};

// Open strings E2 to E4, each plucked for half a second (Karplus-Strong: a noise burst
// circulating through a delay of one period with a two-point average and a loss).
inline void plucks(double rate, std::vector<float>& out) {
    const double strings[] = {82.41, 110.0, 146.83, 196.0, 246.94, 329.63};
    Random random(7u);
    const auto noteFrames = static_cast<size_t>(rate / 2.0);
    for (double hz : strings) {
        const auto period = static_cast<size_t>(rate / hz + 0.5);
        std::vector<double> line(period);
        for (double& v : line) v = 0.5 * random.next();
        size_t pos = 0;
        for (size_t i = 0; i < noteFrames; ++i) {
            const size_t nextPos = pos + 1 == period ? 0 : pos + 1;
            const double v = line[pos];
            out.push_back(static_cast<float>(v));
            line[pos] = 0.998 * 0.5 * (v + line[nextPos]);
            pos = nextPos;
        }
    }
}

// Pink: white noise through three one-pole low-passes whose sum falls by about 3 dB
// per octave over the audio band.
inline void noise(Kind kind, double rate, std::vector<float>& out) {
    Random random(kind == Kind::White ? 99u : 123u);
    const auto frames = static_cast<size_t>(rate * 3.0);
    double p0 = 0.0, p1 = 0.0, p2 = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        const double white = random.next();
        if (kind == Kind::White) {
            out.push_back(static_cast<float>(0.3 * white));
            continue;
        }
        p0 = 0.99765 * p0 + white * 0.0990460;
        p1 = 0.96300 * p1 + white * 0.2965164;
        p2 = 0.57000 * p2 + white * 1.0526913;
        out.push_back(static_cast<float>(0.08 * (p0 + p1 + p2 + white * 0.1848)));
    }
}

// The golden pluck (441 Hz at 44.1 kHz, where the first second is the golden signal
// itself), plucked anew every second for three seconds; its period scales with the rate.
inline void golden(double rate, std::vector<float>& out) {
    const int period = static_cast<int>(rate / 441.0 + 0.5);
    const std::vector<float> second = signals::pluck(period, 0.996, 1234u, static_cast<int>(rate));
    for (int k = 0; k < 3; ++k) out.insert(out.end(), second.begin(), second.end());
}

inline std::vector<float> make(Kind kind, double rate) {
    std::vector<float> out;
    if (kind == Kind::Pluck)
        golden(rate, out);
    else if (kind == Kind::Strings)
        plucks(rate, out);
    else
        noise(kind, rate, out);
    return out;
}

}  // namespace benchsignals
