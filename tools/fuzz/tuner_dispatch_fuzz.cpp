// The tuner effect itself as a hostile host drives it: every opcode, index, value and
// float argument (sample rates included) is the fuzzer's, pointers are what a
// well-behaved host passes, and the audio goes through all three entry points with
// the fuzzer's sample bits, separate or in place. After every call the audio must
// have passed through bit for bit and every published value must lie within its
// bounds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzedHost.h"
#include "tuner/TunerPlugin.h"

namespace {

constexpr int32_t kMaxFrames = 96;

template <typename T>
bool sameBits(T a, T b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

size_t boundedLength(const char* text, size_t size) {
    size_t n = 0;
    while (n < size && text[n] != 0) ++n;
    return n;
}

void checkPublished(const TunerPlugin& tuner) {
    static const char* const kNames[] = {"", "A", "A#", "B", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#"};
    char frequency[16];
    char cents[16];
    std::memset(frequency, 0x55, sizeof frequency);
    std::memset(cents, 0x55, sizeof cents);
    tuner.readFrequencyText(frequency, sizeof frequency);
    tuner.readCentText(cents, sizeof cents);
    if (boundedLength(frequency, sizeof frequency) >= sizeof frequency) __builtin_trap();
    if (boundedLength(cents, sizeof cents) >= sizeof cents) __builtin_trap();
    const int32_t note = tuner.noteIndex();
    const int32_t centValue = tuner.cents();
    if (note < -1 || note > 11) __builtin_trap();
    if (centValue < -50 || centValue > 50) __builtin_trap();
    const char* name = tuner.noteName();
    if (!name) __builtin_trap();
    if (std::strcmp(name, kNames[note + 1]) != 0) __builtin_trap();
    // Without a note there are no cents (a frequency may still be shown: one whose
    // distance from the reference pitch is no number of semitones).
    if (note == -1 && (cents[0] != 0 || centValue != 0)) __builtin_trap();
}

template <typename Sample>
void fill(FuzzReader& in, Sample* samples, int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) samples[i] = in.take<Sample>();
}

// One block through the chosen entry point; the outputs must be the inputs (or the
// earlier outputs plus the inputs, for the accumulating one) bit for bit.
void audio(TunerPlugin& tuner, FuzzReader& in, uint8_t kind) {
    const int32_t frames = static_cast<int32_t>(in.take<uint8_t>() % (kMaxFrames + 1));
    const bool inPlace = (kind & 4) != 0;
    if ((kind & 3) == 0) {
        double inL[kMaxFrames], inR[kMaxFrames], outL[kMaxFrames], outR[kMaxFrames];
        fill(in, inL, frames);
        fill(in, inR, frames);
        double keptL[kMaxFrames], keptR[kMaxFrames];
        std::memcpy(keptL, inL, sizeof inL);
        std::memcpy(keptR, inR, sizeof inR);
        double* ins[2] = {inL, inR};
        double* outs[2] = {outL, outR};
        tuner.processDoubleReplacing(ins, inPlace ? ins : outs, frames);
        const double* l = inPlace ? inL : outL;
        const double* r = inPlace ? inR : outR;
        for (int32_t i = 0; i < frames; ++i)
            if (!sameBits(l[i], keptL[i]) || !sameBits(r[i], keptR[i])) __builtin_trap();
        return;
    }
    const bool accumulate = (kind & 3) == 2;
    float inL[kMaxFrames], inR[kMaxFrames], outL[kMaxFrames], outR[kMaxFrames];
    fill(in, inL, frames);
    fill(in, inR, frames);
    fill(in, outL, frames);
    fill(in, outR, frames);
    float expectL[kMaxFrames], expectR[kMaxFrames];
    for (int32_t i = 0; i < frames; ++i) {
        const float baseL = inPlace ? inL[i] : outL[i];
        const float baseR = inPlace ? inR[i] : outR[i];
        expectL[i] = accumulate ? baseL + inL[i] : inL[i];
        expectR[i] = accumulate ? baseR + inR[i] : inR[i];
    }
    float* ins[2] = {inL, inR};
    float* outs[2] = {outL, outR};
    if (accumulate)
        tuner.process(ins, inPlace ? ins : outs, frames);
    else
        tuner.processReplacing(ins, inPlace ? ins : outs, frames);
    const float* l = inPlace ? inL : outL;
    const float* r = inPlace ? inR : outR;
    for (int32_t i = 0; i < frames; ++i) {
        // A sum with a NaN is some NaN; its payload is the processor's business.
        const bool nanL = std::isnan(expectL[i]) && std::isnan(l[i]);
        const bool nanR = std::isnan(expectR[i]) && std::isnan(r[i]);
        if ((!nanL && !sameBits(l[i], expectL[i])) || (!nanR && !sameBits(r[i], expectR[i])))
            __builtin_trap();
    }
}

// Rates a host might send, and bit patterns of every kind.
float sampleRate(FuzzReader& in) {
    static const float kRates[] = {44100.0f, 48000.0f, 96000.0f, 192000.0f, 8000.0f, 3975.0f, 22050.0f, 1.0f};
    const uint8_t pick = in.take<uint8_t>();
    if (pick < 0xC0) return kRates[pick % (sizeof kRates / sizeof kRates[0])];
    return in.take<float>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzReader in{data, size};
    auto* tuner = new TunerPlugin(nullptr);
    tuner->setSampleRate(sampleRate(in));
    AEffect* effect = tuner->getAeffect();

    while (in.more()) {
        const uint8_t kind = in.take<uint8_t>();
        if (kind < 16) {
            const VstInt32 index = static_cast<VstInt32>(in.take<int8_t>());
            if (kind & 1)
                effect->setParameter(effect, index, in.take<float>());
            else
                (void)effect->getParameter(effect, index);
        } else if (kind < 48) {
            audio(*tuner, in, kind);
        } else if (kind < 56) {
            effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, sampleRate(in));
        } else {
            // Opcodes 0..199: every one and beyond.
            fuzzDispatch(effect, static_cast<VstInt32>(kind) - 56, in);
        }
        checkPublished(*tuner);
    }
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    return 0;
}
