#include "tuner/TunerPlugin.h"

#include <emmintrin.h>

#include <new>
#include <thread>

#include "params/JtFeature.h"
#include "params/JtLinearParameter.h"

namespace {

// Samples up to the next one that the detector or the result must see in full.
int32_t quietFor(int32_t detector, int32_t result) { return detector < result ? detector : result; }

const JtPlugin::CanDoAnswer kCanDo[] = {
    {"sendVstEvents", -1},
    {"sendVstMidiEvent", -1},
    {"sendVstTimeInfo", -1},
    {"receiveVstEvents", -1},
    {"receiveVstMidiEvent", -1},
    {"receiveVstTimeInfo", -1},
    {"offline", -1},
    {"plugAsChannelInsert", 1},
    {"plugAsSend", -1},
    {"mixDryWet", -1},
    {"noRealTime", 0},
    {"multipass", 0},
    {"metapass", 0},
    {"1in1out", 1},
    {"1in2out", -1},
    {"2in1out", -1},
    {"2in2out", 1},
    {"2in4out", -1},
    {"4in2out", -1},
    {"4in4out", -1},
    {"4in8out", -1},
    {"8in4out", -1},
    {"8in8out", -1},
    {"midiProgramNames", -1},
    {"conformsToWindowRules", 0},
    {"bypass", 1},
};

JtLinearParameter* makeTune() {
    auto* tune = new (std::nothrow) JtLinearParameter;
    if (!tune) return nullptr;
    tune->setShortName("Tune");
    tune->setLongName("Calib");
    tune->setUnitLabel("Hz");
    tune->setRange(435.0, 445.0);
    tune->setSteps(10);
    tune->setDefaultValue(440.0);
    tune->setDecimals(0);
    return tune;
}

JtFeature* makeFeature(const char* name, const char* type, const void* location) {
    return new (std::nothrow) JtFeature(name, type, const_cast<void*>(location));
}

}  // namespace

TunerPlugin::TunerPlugin(audioMasterCallback host) : JtPlugin(host, kProgramCount, kParameterCount) {
    canProcessReplacing(true);
    canDoubleReplacing(true);
    setUniqueID(kUniqueId);
    setNumInputs(2);
    setNumOutputs(2);

    // A table entry that cannot be allocated is left out; every lookup is range-checked.
    addParameter(makeTune());
    buildBank();
    addFeature(makeFeature("FreqStr", JtFeature::kTypeText, result_.frequencyTextLocation()));
    addFeature(makeFeature("NoteName", JtFeature::kTypeText, result_.noteNameLocation()));
    addFeature(makeFeature("CentStr", JtFeature::kTypeText, result_.centTextLocation()));
    addFeature(makeFeature("NoteInt", JtFeature::kTypeLong, result_.noteIndexLocation()));
    addFeature(makeFeature("CentInt", JtFeature::kTypeLong, result_.centsLocation()));
}

// The editor goes first, while the published values its controls point at still exist
// (they are members of this object); the trackers then free their rings as members.
TunerPlugin::~TunerPlugin() {
    detachEditorHooks();
    setEditor(nullptr);
}

// --- ownership of the analysis state

bool TunerPlugin::own(Owner who) {
    int expected = kFree;
    return owner_.compare_exchange_strong(expected, who, std::memory_order_seq_cst);
}

void TunerPlugin::drainResets() {
    // Either a block that starts after the request takes it over, or this thread applies
    // it as soon as no block runs: the audio thread lets go with a plain store, so it
    // cannot look for requests made while its block ran.
    while (resetPending_.load(std::memory_order_seq_cst)) {
        if (!own(kControl)) {
            std::this_thread::yield();
            continue;
        }
        if (resetPending_.exchange(false, std::memory_order_seq_cst)) applyReset();
        letGo();
    }
}

void TunerPlugin::applyReset() {
    detector_.reset();
    result_.clear();
    calm_ = 0;
}

// --- host settings

void TunerPlugin::setSampleRate(float rate) {
    JtPlugin::setSampleRate(rate);
    // Only a misbehaving host gets here while a block runs; wait for it rather than
    // free a ring under it.
    while (!own(kControl)) std::this_thread::yield();
    const double r = static_cast<double>(rate);
    result_.configure(r);
    detector_.configure(r);
    calm_ = 0;
    letGo();
    resetProcessing();
}

bool TunerPlugin::setBypass(bool on) {
    bypass_.store(on, std::memory_order_relaxed);
    if (on) resume();
    return true;
}

VstInt32 TunerPlugin::canDo(const char* text) { return answerCanDo(kCanDo, text); }

void TunerPlugin::resetProcessing() {
    resetPending_.store(true, std::memory_order_seq_cst);
    drainResets();
    onParametersChanged(true);
}

void TunerPlugin::onParametersChanged(bool /*initial*/) {
    result_.setReferencePitch(readValue(kTuneIndex));
    updateEditor();
}

// --- audio

namespace {

// What the audio loop keeps in registers between events: the filter, the rings, and
// both trackers' previous samples and thresholds as lanes (lane 0 the positive
// tracker's, lane 1 the negative one's, which sees -y).
struct Loop {
    PreFilter filter;
    double* up;
    double* down;
#if defined(__i386__)
    // Eight vector registers cannot hold the filter's chain, the smoothing's chain and
    // this pair too: the register allocator would leave the smoothed period in memory,
    // lengthening its chain by a store-to-load forwarding every sample. The pair goes
    // through memory instead, a store and a load that no chain waits for.
    volatile __m128d before;
#else
    __m128d before;
#endif
    __m128d threshold;
};

#if defined(__i386__)
// Without the smoothing there are registers to spare: the pair is a register again.
struct SpareLoop {
    PreFilter& filter;
    double* up;
    double* down;
    __m128d before;
    __m128d threshold;
};
#endif

// One sample: filtered, stored at position w of both rings, and tested against both
// thresholds. Returns the crossings (bit 0 positive, bit 1 negative).
template <typename L, typename Sample>
inline int sampleAt(L& loop, Sample left, Sample right, int32_t w) {
    const double y = loop.filter.step(static_cast<double>(left) + static_cast<double>(right));
    const __m128d v = _mm_xor_pd(_mm_set1_pd(y), _mm_set_pd(-0.0, 0.0));
    _mm_store_sd(loop.up + w, v);
    _mm_storeh_pd(loop.down + w, v);
    const __m128d rises =
        _mm_and_pd(_mm_cmple_pd(loop.before, loop.threshold), _mm_cmpgt_pd(v, loop.threshold));
    loop.before = v;
    return _mm_movemask_pd(rises);
}

// Up to n samples that need no event unless they cross. Returns how many went by
// before one crossed (n when none did), and that one's crossings in crossed.
template <bool Smooth, typename L, typename Sample>
inline int32_t quietSamples(L& loop, TuningResult::Block& result, double accepted, const Sample* left,
                            const Sample* right, int32_t n, int& crossed) {
    // Two at a time, so that the filter's and the trackers' previous values need not
    // be moved into place after every sample.
    int32_t k = 0;
    for (; k + 2 <= n; k += 2) {
        crossed = sampleAt(loop, left[k], right[k], k);
        if (crossed != 0) return k;
        if (Smooth) result.smooth(accepted);
        crossed = sampleAt(loop, left[k + 1], right[k + 1], k + 1);
        if (crossed != 0) return k + 1;
        if (Smooth) result.smooth(accepted);
    }
    if (k < n) {
        crossed = sampleAt(loop, left[k], right[k], k);
        if (crossed != 0) return k;
        if (Smooth) result.smooth(accepted);
    }
    return n;
}

template <bool Smooth, typename Sample>
inline int32_t quietRun(Loop& loop, TuningResult::Block& result, double accepted, const Sample* left,
                        const Sample* right, int32_t n, int& crossed) {
#if defined(__i386__)
    if (!Smooth) {
        SpareLoop spare{loop.filter, loop.up, loop.down, loop.before, loop.threshold};
        const int32_t passed = quietSamples<false>(spare, result, accepted, left, right, n, crossed);
        loop.before = spare.before;
        return passed;
    }
#endif
    return quietSamples<Smooth>(loop, result, accepted, left, right, n, crossed);
}

// The block's audio, four frames at a time: both inputs of a stretch are read before
// its outputs are written, so hosts may process in place, swap the channels or give
// both outputs one buffer, as when copying frame by frame. There is no overlap check
// to make first, which in blocks of a few frames costs as much as the copy; only
// buffers that overlap at an offset of one to three frames see a stretch's inputs as
// they were before it rather than as the frames before rewrote them.
template <bool Accumulate>
inline void passThrough(const float* inL, const float* inR, float* outL, float* outR, int32_t frames) {
    int32_t i = 0;
    // Against frames - 3, not i + 4, which would overflow in a block of nearly 2^31.
    for (; i < frames - 3; i += 4) {
        const __m128 l = _mm_loadu_ps(inL + i);
        const __m128 r = _mm_loadu_ps(inR + i);
        // The right output is read after the left one is written: a host mixing both
        // channels into one buffer gets both.
        _mm_storeu_ps(outL + i, Accumulate ? _mm_add_ps(_mm_loadu_ps(outL + i), l) : l);
        _mm_storeu_ps(outR + i, Accumulate ? _mm_add_ps(_mm_loadu_ps(outR + i), r) : r);
    }
    for (; i < frames; ++i) {
        const float l = inL[i];
        const float r = inR[i];
        outL[i] = Accumulate ? outL[i] + l : l;
        outR[i] = Accumulate ? outR[i] + r : r;
    }
}

template <bool Accumulate>
inline void passThrough(const double* inL, const double* inR, double* outL, double* outR, int32_t frames) {
    static_assert(!Accumulate, "only the float entry accumulates");
    int32_t i = 0;
    for (; i < frames - 3; i += 4) {
        const __m128d l0 = _mm_loadu_pd(inL + i);
        const __m128d l1 = _mm_loadu_pd(inL + i + 2);
        const __m128d r0 = _mm_loadu_pd(inR + i);
        const __m128d r1 = _mm_loadu_pd(inR + i + 2);
        _mm_storeu_pd(outL + i, l0);
        _mm_storeu_pd(outL + i + 2, l1);
        _mm_storeu_pd(outR + i, r0);
        _mm_storeu_pd(outR + i + 2, r1);
    }
    for (; i < frames; ++i) {
        const double l = inL[i];
        const double r = inR[i];
        outL[i] = l;
        outR[i] = r;
    }
}

}  // namespace

template <typename Sample>
__attribute__((always_inline)) inline void TunerPlugin::analyse(const Sample* left, const Sample* right,
                                                                VstInt32 frames) {
    PitchDetector& detector = detector_;
    TuningResult::Block result(result_);
    if (!detector.lockstep()) {
        for (VstInt32 i = 0; i < frames; ++i)
            result.step(detector.step(static_cast<double>(left[i]) + static_cast<double>(right[i])));
        result.finish();
        calm_ = 0;
        return;
    }
    // Both previous samples are read as the last block stored them, one scalar each: a
    // wider load over the two separate stores would wait for them to leave the store
    // buffer instead of taking them from it.
    Loop loop{detector.filter, nullptr, nullptr,
              _mm_loadh_pd(_mm_load_sd(&detector.positive.previous), &detector.negative.previous),
              _mm_setzero_pd()};
    double accepted = detector.acceptedPeriod();
    // Samples up to and including the next one that the detector or the result must
    // see in full; before it they only filter, store, test and smooth, unless one of
    // them crosses. A block ending before it leaves the rest for the next block.
    int32_t calm = calm_ > 0 ? calm_ : quietFor(detector.quiet(), result.quiet(accepted));
    int32_t i = 0;        // the next sample
    int32_t skipped = 0;  // samples since the last event
    for (;;) {
        const int32_t room = frames - i;
        const int32_t n = calm - 1 < room ? calm - 1 : room;
        // What stays fixed for the block is read from the detector again for every run
        // of samples: after an event it has to be, since the call may have changed the
        // detector as far as the compiler knows, and so the block's start keeps no
        // copies of it on the stack.
        const int32_t w = detector.positive.writePosition();
        loop.up = detector.positive.ring() + w;
        loop.down = detector.negative.ring() + w;
        loop.filter.b0 = detector.filter.b0;
        loop.filter.b1 = detector.filter.b1;
        loop.filter.b2 = detector.filter.b2;
        loop.filter.a1 = detector.filter.a1;
        loop.filter.a2 = detector.filter.a2;
        loop.threshold = _mm_set_pd(detector.negative.threshold, detector.positive.threshold);
        int crossed = 0;
        const int32_t passed = accepted > 0.0
                                   ? quietRun<true>(loop, result, accepted, left + i, right + i, n, crossed)
                                   : quietRun<false>(loop, result, accepted, left + i, right + i, n, crossed);
        skipped += passed;
        i += passed;
        if (passed == n) {
            if (n == room) {
                calm -= n;
                break;
            }
            crossed = sampleAt(loop, left[i], right[i], n);
        }
        if (accepted > 0.0) result.count(skipped);
        accepted = detector.event(skipped, crossed);
        result.step(accepted);
        skipped = 0;
        ++i;
        calm = quietFor(detector.quiet(), result.quiet(accepted));
    }
    calm_ = calm;
    if (accepted > 0.0) result.count(skipped);
    detector.rest(skipped, loop.filter.output);
    detector.filter.output = loop.filter.output;
    detector.filter.x1 = loop.filter.x1;
    detector.filter.x2 = loop.filter.x2;
    detector.filter.y1 = loop.filter.y1;
    detector.filter.y2 = loop.filter.y2;
    result.finish();
}

template <typename Sample, bool Accumulate>
void TunerPlugin::runBlock(Sample** inputs, Sample** outputs, VstInt32 sampleFrames) {
    const bool channels = inputs && outputs && inputs[0] && inputs[1] && outputs[0] && outputs[1];
    if (sampleFrames > 0 && channels) {
        const Sample* inL = inputs[0];
        const Sample* inR = inputs[1];
        Sample* outL = outputs[0];
        Sample* outR = outputs[1];
        // The block's one read-modify-write: everything else is a plain load or store.
        const bool owned = own(kAudio);
        if (owned && resetPending_.load(std::memory_order_seq_cst) &&
            resetPending_.exchange(false, std::memory_order_seq_cst))
            applyReset();
        // Read once per block: bypass switched on meanwhile also asked for a reset,
        // which its thread applies when the block ends.
        if (owned && detector_.active() && !bypass_.load(std::memory_order_relaxed)) {
            analyse(inL, inR, sampleFrames);
        }
        // After the analysis, which reads only the inputs.
        passThrough<Accumulate>(inL, inR, outL, outR, sampleFrames);
        if (owned) letGo();
    }
    requestEditorUpdate();
}

void TunerPlugin::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
    runBlock<float, false>(inputs, outputs, sampleFrames);
}

void TunerPlugin::processDoubleReplacing(double** inputs, double** outputs, VstInt32 sampleFrames) {
    runBlock<double, false>(inputs, outputs, sampleFrames);
}

void TunerPlugin::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
    runBlock<float, true>(inputs, outputs, sampleFrames);
}
