#include "tuner/TunerPlugin.h"

#include <new>
#include <thread>

#include "params/JtFeature.h"
#include "params/JtLinearParameter.h"

namespace {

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
            PitchDetector::Block detector(detector_);
            TuningResult::Block result(result_);
            for (VstInt32 i = 0; i < sampleFrames; ++i)
                result.step(detector.step(static_cast<double>(inL[i]) + static_cast<double>(inR[i])));
            detector.finish();
            result.finish();
        }
        // After the analysis, which reads only the inputs: hosts process in place.
        for (VstInt32 i = 0; i < sampleFrames; ++i) {
            const Sample left = inL[i];
            const Sample right = inR[i];
            if (Accumulate) {
                outL[i] = outL[i] + left;
                outR[i] = outR[i] + right;
            } else {
                outL[i] = left;
                outR[i] = right;
            }
        }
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
