// One contestant of the audio-path benchmark on one signal, for valgrind's instruction
// counts, which do not depend on the machine's load:
//
//   valgrind --tool=callgrind --toggle-collect=measure tuner_instructions tuner|schmitt|yinfft|copy
//   tone|white|pink
//
// The signal first runs for one second uncounted, then kFrames frames through measure().
#include <aubio/aubio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/tuner_signals.h"
#include "tuner/TunerPlugin.h"

namespace {

constexpr double kRate = 44100.0;
constexpr size_t kBlock = 512;
constexpr size_t kFrames = 44100 * 2;

struct Run {
    const std::vector<float>* signal;
    TunerPlugin* tuner = nullptr;
    aubio_pitch_t* pitch = nullptr;
    fvec_t* in = nullptr;
    fvec_t* out = nullptr;
    std::vector<float> outLeft = std::vector<float>(kBlock), outRight = std::vector<float>(kBlock);
};

void block(Run& r, size_t start) {
    const float* s = r.signal->data() + start;
    if (r.tuner) {
        float* in[2] = {const_cast<float*>(s), const_cast<float*>(s)};
        float* out[2] = {r.outLeft.data(), r.outRight.data()};
        r.tuner->processReplacing(in, out, static_cast<VstInt32>(kBlock));
    } else if (r.pitch) {
        for (size_t i = 0; i < kBlock; ++i) r.in->data[i] = s[i] + s[i];
        aubio_pitch_do(r.pitch, r.in, r.out);
    } else {
        std::copy(s, s + kBlock, r.outLeft.begin());
        std::copy(s, s + kBlock, r.outRight.begin());
    }
}

__attribute__((noinline)) void measure(Run& r, size_t& at) {
    for (size_t done = 0; done < kFrames; done += kBlock) {
        if (at + kBlock > r.signal->size()) at = 0;
        block(r, at);
        at += kBlock;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tuner_instructions tuner|schmitt|yinfft|copy tone|white|pink\n");
        return 2;
    }
    benchsignals::Kind kind = benchsignals::Kind::Tone;
    if (std::strcmp(argv[2], "white") == 0) kind = benchsignals::Kind::White;
    if (std::strcmp(argv[2], "pink") == 0) kind = benchsignals::Kind::Pink;
    const std::vector<float> signal = benchsignals::make(kind, kRate);
    Run r;
    r.signal = &signal;
    TunerPlugin tuner(nullptr);
    if (std::strcmp(argv[1], "tuner") == 0) {
        tuner.setSampleRate(static_cast<float>(kRate));
        tuner.resume();
        r.tuner = &tuner;
    } else if (std::strcmp(argv[1], "copy") != 0) {
        r.pitch = new_aubio_pitch(argv[1], 2048, kBlock, static_cast<uint_t>(kRate));
        if (!r.pitch) return 2;
        r.in = new_fvec(kBlock);
        r.out = new_fvec(1);
    }
    size_t at = 0;
    for (size_t done = 0; done < static_cast<size_t>(kRate); done += kBlock) {
        block(r, at);
        at += kBlock;
    }
    measure(r, at);
    std::printf("%zu frames\n", kFrames);
    if (r.pitch) {
        del_aubio_pitch(r.pitch);
        del_fvec(r.in);
        del_fvec(r.out);
    }
    return 0;
}
