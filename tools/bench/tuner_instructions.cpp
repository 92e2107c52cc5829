// One contestant of the audio-path benchmark on one signal, for valgrind's instruction
// counts, which do not depend on the machine's load:
//
//   valgrind --tool=callgrind --toggle-collect='*measure*' tuner_instructions
//   tuner|schmitt|yinfft|copy pluck|strings|white|pink [block frames]
//
// The signal first runs for one second uncounted, then kFrames frames through measure().
// Built with ORVANE_TUNER_ONLY (the 32-bit x86 build) it has the tuner and the copy only.
#if !defined(ORVANE_TUNER_ONLY)
#include <aubio/aubio.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/tuner_signals.h"
#include "tuner/TunerPlugin.h"

namespace {

constexpr double kRate = 44100.0;
constexpr size_t kHop = 512;           // the peers' hop, and the tuner's block unless one is given
constexpr size_t kFrames = 172 * 512;  // about two seconds, whole blocks of every size up to 2048

struct Run {
    const std::vector<float>* signal;
    TunerPlugin* tuner = nullptr;
#if !defined(ORVANE_TUNER_ONLY)
    aubio_pitch_t* pitch = nullptr;
    fvec_t* in = nullptr;
    fvec_t* out = nullptr;
#endif
    size_t block = kHop;
    std::vector<float> outLeft = std::vector<float>(4096), outRight = std::vector<float>(4096);
};

void block(Run& r, size_t start) {
    const float* s = r.signal->data() + start;
    if (r.tuner) {
        float* in[2] = {const_cast<float*>(s), const_cast<float*>(s)};
        float* out[2] = {r.outLeft.data(), r.outRight.data()};
        r.tuner->processReplacing(in, out, static_cast<VstInt32>(r.block));
#if !defined(ORVANE_TUNER_ONLY)
    } else if (r.pitch) {
        for (size_t i = 0; i < r.block; ++i) r.in->data[i] = s[i] + s[i];
        aubio_pitch_do(r.pitch, r.in, r.out);
#endif
    } else {
        std::copy(s, s + r.block, r.outLeft.begin());
        std::copy(s, s + r.block, r.outRight.begin());
    }
}

__attribute__((noinline)) void measure(Run& r, size_t& at) {
    for (size_t done = 0; done < kFrames; done += r.block) {
        if (at + r.block > r.signal->size()) at = 0;
        block(r, at);
        at += r.block;
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchsignals::Kind kind = benchsignals::Kind::Pluck;
    bool known = false;
    for (benchsignals::Kind k : {benchsignals::Kind::Pluck, benchsignals::Kind::Strings,
                                 benchsignals::Kind::White, benchsignals::Kind::Pink})
        if (argc >= 3 && std::strcmp(argv[2], benchsignals::name(k)) == 0) {
            kind = k;
            known = true;
        }
    Run r;
    // Only the tuner takes other blocks: the peers' hop is their window's step.
    if (argc == 4 && std::strcmp(argv[1], "tuner") == 0) r.block = std::strtoul(argv[3], nullptr, 10);
    if (argc < 3 || argc > 4 || !known || r.block < 1 || r.block > 2048 || kFrames % r.block != 0) {
        std::fprintf(stderr,
                     "usage: tuner_instructions tuner|schmitt|yinfft|copy pluck|strings|white|pink "
                     "[tuner block frames, dividing %zu]\n",
                     kFrames);
        return 2;
    }
    const std::vector<float> signal = benchsignals::make(kind, kRate);
    r.signal = &signal;
    TunerPlugin tuner(nullptr);
    if (std::strcmp(argv[1], "tuner") == 0) {
        tuner.setSampleRate(static_cast<float>(kRate));
        tuner.resume();
        r.tuner = &tuner;
    } else if (std::strcmp(argv[1], "copy") != 0) {
#if defined(ORVANE_TUNER_ONLY)
        std::fprintf(stderr, "tuner_instructions: this build has no %s\n", argv[1]);
        return 2;
#else
        r.pitch = new_aubio_pitch(argv[1], 2048, kHop, static_cast<uint_t>(kRate));
        if (!r.pitch) return 2;
        r.in = new_fvec(kHop);
        r.out = new_fvec(1);
#endif
    }
    size_t at = 0;
    for (size_t done = 0; done + r.block <= static_cast<size_t>(kRate); done += r.block) {
        block(r, at);
        at += r.block;
    }
    measure(r, at);
    std::printf("%zu frames\n", kFrames);
#if !defined(ORVANE_TUNER_ONLY)
    if (r.pitch) {
        del_aubio_pitch(r.pitch);
        del_fvec(r.in);
        del_fvec(r.out);
    }
#endif
    return 0;
}
