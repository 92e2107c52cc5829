#pragma once
// Driving a TunerPlugin from tests: mono signals fed to both inputs in blocks, and the
// published reading after each block, in the form the command-line tuner prints.
#include <cstdio>
#include <string>
#include <vector>

#include "tuner/TunerPlugin.h"

namespace tunertest {

struct Reading {
    std::string frequency, note, cents;
    bool operator==(const Reading& o) const {
        return frequency == o.frequency && note == o.note && cents == o.cents;
    }
    bool empty() const { return frequency.empty() && note.empty() && cents.empty(); }
};

inline Reading reading(const TunerPlugin& t) {
    char frequency[16];
    char cents[16];
    t.readFrequencyText(frequency, sizeof frequency);
    t.readCentText(cents, sizeof cents);
    return {frequency, t.noteName(), cents};
}

// "SAMPLE FREQ NOTE CENTS" after each block whose reading differs from the last line,
// "SAMPLE -" when the reading was cleared.
inline std::vector<std::string> readings(TunerPlugin& t, const std::vector<float>& mono, int block) {
    std::vector<std::string> lines;
    std::vector<float> outL(static_cast<size_t>(block)), outR(static_cast<size_t>(block));
    Reading last;
    for (size_t start = 0; start < mono.size(); start += static_cast<size_t>(block)) {
        const size_t n = std::min(static_cast<size_t>(block), mono.size() - start);
        float* in[2] = {const_cast<float*>(mono.data() + start), const_cast<float*>(mono.data() + start)};
        float* out[2] = {outL.data(), outR.data()};
        t.processReplacing(in, out, static_cast<VstInt32>(n));
        const Reading r = reading(t);
        if (r == last) continue;
        last = r;
        const std::string sample = std::to_string(start + n - 1);
        lines.push_back(r.empty() ? sample + " -"
                                  : sample + " " + r.frequency + " " + r.note + " " + r.cents);
    }
    return lines;
}

}  // namespace tunertest
