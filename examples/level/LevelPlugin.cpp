/*
 * Applies a 2x2 gain and routing matrix to a stereo signal, meters the result and keeps a history
 * of input peaks. Each block tries to take the owner flag; with it, runBlock applies pending
 * resets, reads the parameters into a target matrix, ramps towards it and publishes meters and
 * status through atomics. Control code posts a reset by setting its pending flag first and calling
 * drainResets second. That order lets either the caller or the current audio block carry it out.
 * The parameter, program and command tables are read by index, so their order must match the enums
 * in the class.
 */
#include "level/LevelPlugin.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <thread>

#include "params/JtFeature.h"
#include "params/JtLinearParameter.h"

static_assert(std::atomic<double>::is_always_lock_free,
              "the meters are read while the audio thread stores them");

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
    {"1in1out", -1},
    {"1in2out", -1},
    {"2in1out", -1},
    {"2in2out", 1},
    {"midiProgramNames", -1},
    {"bypass", 1},
};

// Registered in this order, which has to match the Command values that onCommand switches on: 0
// ResetPeaks, 1 ResetHistory, 2 Unity.
const char* const kCommandNames[] = {"ResetPeaks", "ResetHistory", "Unity"};

constexpr double kInitialRate = 44100.0;
// The upper bound also keeps samplesOf within int32: the longest time, 1.5 s, gives 15,000,000
// samples at this rate.
constexpr double kHighestRate = 1.0e7;

struct ParameterLayout {
    const char* shortName;
    const char* longName;
    const char* unit;
    double minimum, maximum;
    int32_t steps, decimals;
    double defaultValue;
};

// Indexed by the Parameter enum. The gain's range and step count belong together: 36 dB over 360
// steps is 0.1 dB a step, which puts 0 dB at step 240, the number used in the constructor and in
// targetMatrix.
constexpr ParameterLayout kParameters[LevelPlugin::kParameterCount] = {
    {"Gain", "Output gain", "dB", LevelPlugin::kMinGainDb, LevelPlugin::kMaxGainDb, LevelPlugin::kGainSteps,
     1, 0.0},
    {"Balance", "Balance", "%", -100.0, 100.0, 200, 0, 0.0},
    {"Mute", "Mute", "", 0.0, 1.0, 1, 0, 0.0},
    {"Polarity", "Invert polarity", "", 0.0, 1.0, 1, 0, 0.0},
    {"Route", "Routing", "", 0.0, 3.0, 3, 0, 0.0},
    {"Dim", "Dim", "", 0.0, 1.0, 1, 0, 0.0},
};

JtLinearParameter* makeParameter(const ParameterLayout& layout) {
    auto* p = new (std::nothrow) JtLinearParameter;
    if (!p) return nullptr;
    p->setShortName(layout.shortName);
    p->setLongName(layout.longName);
    p->setUnitLabel(layout.unit);
    p->setRange(layout.minimum, layout.maximum);
    p->setSteps(layout.steps);
    p->setDefaultValue(layout.defaultValue);
    p->setDecimals(layout.decimals);
    return p;
}

// The ten programs: a name and the plain values that differ from the defaults.
struct ProgramPreset {
    const char* name;
    // In parameter order, without Dim: the constructor writes just these first five values to each
    // program.
    double gainDb, balance, mute, polarity, route;
};

// "Left only" works through the balance: at -100 the right factor is 1 + (-100)/100 = 0, while the
// left keeps its full gain.
constexpr ProgramPreset kPrograms[LevelPlugin::kProgramCount] = {
    {"Unity", 0.0, 0.0, 0.0, 0.0, LevelPlugin::kStereo},
    {"-6 dB", -6.0, 0.0, 0.0, 0.0, LevelPlugin::kStereo},
    {"-12 dB", -12.0, 0.0, 0.0, 0.0, LevelPlugin::kStereo},
    {"+6 dB", 6.0, 0.0, 0.0, 0.0, LevelPlugin::kStereo},
    {"Mono check", 0.0, 0.0, 0.0, 0.0, LevelPlugin::kMono},
    {"Swap sides", 0.0, 0.0, 0.0, 0.0, LevelPlugin::kSwap},
    {"Mid/Side", 0.0, 0.0, 0.0, 0.0, LevelPlugin::kMidSide},
    {"Polarity flip", 0.0, 0.0, 0.0, 1.0, LevelPlugin::kStereo},
    {"Left only", 0.0, -100.0, 0.0, 0.0, LevelPlugin::kStereo},
    {"Muted", 0.0, 0.0, 1.0, 0.0, LevelPlugin::kStereo},
};

JtFeature* makeFeature(const char* name, const char* type, const void* location) {
    return new (std::nothrow) JtFeature(name, type, const_cast<void*>(location));
}

bool usableRate(double rate) { return std::isfinite(rate) && rate > 0.0 && rate <= kHighestRate; }

// Rounds to the nearest sample but returns at least 1, because runBlock divides by the ramp
// length. At 44100 Hz the 0.01 s ramp is 441 samples; at 10 Hz it would round to 0 and becomes 1.
int32_t samplesOf(double seconds, double rate) {
    const double n = std::nearbyint(seconds * rate);
    return n < 1.0 ? 1 : static_cast<int32_t>(n);
}

// The step index of a quantised parameter, limited to its range (a host may store
// values outside 0..1).
int32_t stepOf(double normalised, int32_t steps) {
    // Written as a negated comparison so that a NaN also lands on step 0 and does not reach the
    // integer conversion.
    if (!(normalised > 0.0)) return 0;
    if (normalised >= 1.0) return steps;
    // Rounds to the nearest step: a gain stored as 2/3 gives floor(240 + 0.5) = 240, which is 0
    // dB.
    return static_cast<int32_t>(std::floor(normalised * steps + 0.5));
}

// A peak of 0.1 is -20 dB, so the fraction is (-20 + 60) / 60, about 0.67. Zero is handled first
// because its logarithm is minus infinity.
double levelOf(double peak) {
    if (!(peak > 0.0)) return 0.0;
    const double fraction =
        (20.0 * std::log10(peak) - LevelPlugin::kScaleFloorDb) / -LevelPlugin::kScaleFloorDb;
    return fraction < 0.0 ? 0.0 : (fraction > 1.0 ? 1.0 : fraction);
}

// Counts full segments: a peak of 0.5 is about -6.02 dB, 53.98 / 3 is 17.99, so 17 are lit. The
// limits are checked on the double, before the conversion to an integer.
int32_t segmentsOf(double peak) {
    if (!(peak > 0.0)) return 0;
    const double lit =
        std::floor((20.0 * std::log10(peak) - LevelPlugin::kScaleFloorDb) / LevelPlugin::kDbPerSegment);
    if (!(lit > 0.0)) return 0;
    return lit >= LevelPlugin::kSegments ? LevelPlugin::kSegments : static_cast<int32_t>(lit);
}

}  // namespace

// Compares bytes, so 0.0 and -0.0 count as different. Such a difference alone starts a ramp whose
// steps are zero, which leaves the sound as it was.
bool LevelPlugin::Matrix::operator!=(const Matrix& o) const { return std::memcmp(m, o.m, sizeof m) != 0; }

double LevelPlugin::gainFactor(double dB) { return dB == 0.0 ? 1.0 : std::pow(10.0, dB / 20.0); }

LevelPlugin::LevelPlugin(audioMasterCallback host) : JtPlugin(host, kProgramCount, kParameterCount) {
    canProcessReplacing(true);
    canDoubleReplacing(true);
    setUniqueID(kUniqueId);
    setNumInputs(2);
    setNumOutputs(2);
    for (int32_t c = 0; c < kChannels; ++c) {
        peak_[c].store(0.0, std::memory_order_relaxed);
        level_[c].store(0.0, std::memory_order_relaxed);
        segments_[c].store(0, std::memory_order_relaxed);
    }
    for (int32_t i = 0; i <= kGainSteps; ++i) {
        // Step 240 is 0 dB, so step 270 becomes "+3.0 dB" and step 180 "-6.0 dB"; the plus sign is
        // added above 240, which leaves zero unsigned.
        const double dB = (i - 240) / 10.0;
        std::snprintf(gainTexts_[i], kStatusTextSize, i > 240 ? "+%.1f dB" : "%.1f dB", dB);
    }

    // Whatever cannot be allocated leaves the effect incomplete, and the entry point
    // then hands no effect to the host.
    for (const ParameterLayout& layout : kParameters) addParameter(makeParameter(layout));
    if (buildBank()) {
        JtProgramBank& bank = programBank();
        for (int32_t p = 0; p < kProgramCount; ++p) {
            const ProgramPreset& preset = kPrograms[p];
            bank.setProgramName(p, preset.name);
            const double values[] = {preset.gainDb, preset.balance, preset.mute, preset.polarity,
                                     preset.route};
            for (int32_t j = 0; j < 5; ++j) bank.setValue(p, j, parameter(j)->toNormalised(values[j]));
        }
    }
    // A capacity other than the one asked for means that the history did not get its storage.
    if (history_.capacity() != kHistoryEntries) markIncomplete();
    // The features receive the addresses of the published members themselves, so a later store
    // shows through them without registering again.
    addFeature(makeFeature("PeakL", JtFeature::kTypeDouble, &peak_[0]));
    addFeature(makeFeature("PeakR", JtFeature::kTypeDouble, &peak_[1]));
    addFeature(makeFeature("LevelL", JtFeature::kTypeDouble, &level_[0]));
    addFeature(makeFeature("LevelR", JtFeature::kTypeDouble, &level_[1]));
    addFeature(makeFeature("SegL", JtFeature::kTypeLong, &segments_[0]));
    addFeature(makeFeature("SegR", JtFeature::kTypeLong, &segments_[1]));
    addFeature(makeFeature("History", JtFeature::kTypeHistory, &history_));
    addFeature(makeFeature("Status", JtFeature::kTypeText, &status_));
    for (const char* name : kCommandNames) addCommandName(name);

    // Sets the first real timings; with the member defaults the fall factor is 1.0 and a held peak
    // would not decay.
    setSampleRate(static_cast<float>(kInitialRate));
    status_.store(statusText(), std::memory_order_release);
}

// The editor goes first, while the values its controls point at still exist.
LevelPlugin::~LevelPlugin() {
    detachEditorHooks();
    setEditor(nullptr);
}

// --- ownership of the meter state

bool LevelPlugin::own(Owner who) {
    // A single attempt that succeeds only from kFree, so ownership does not nest and each success
    // needs its letGo(). The strong exchange matters: a spurious failure would make drainResets
    // return with a flag pending and no owner to notice it.
    int expected = kFree;
    return owner_.compare_exchange_strong(expected, who, std::memory_order_seq_cst);
}

void LevelPlugin::drainResets() {
    // Either this thread takes the state, or its owner sees the pending flags after
    // letting go (both sides are sequentially consistent).
    while (peakResetPending_.load(std::memory_order_seq_cst) ||
           historyResetPending_.load(std::memory_order_seq_cst) ||
           rampResetPending_.load(std::memory_order_seq_cst)) {
        // Giving up is enough when a block holds the state, since runBlock calls this method again
        // after its letGo(). The loop also catches a request that arrives between applyResets and
        // letGo.
        if (!own(kControl)) return;
        applyResets();
        letGo();
    }
}

void LevelPlugin::applyResets() {
    // The caller must own the meter state. Each flag is cleared before its work, so a request made
    // during the work sets it again and is handled in another pass.
    if (peakResetPending_.exchange(false, std::memory_order_seq_cst)) {
        for (Meter& m : meters_) m = Meter{};
        // Publishes the zeros now, so readers see the cleared meters even if no further block
        // runs.
        publishMeters();
    }
    if (historyResetPending_.exchange(false, std::memory_order_seq_cst)) {
        historyMax_[0] = historyMax_[1] = 0.0;
        historyCount_ = 0;
        history_.clear();
    }
    if (rampResetPending_.exchange(false, std::memory_order_seq_cst)) snap_ = true;
}

// --- host settings

void LevelPlugin::setSampleRate(float rate) {
    JtPlugin::setSampleRate(rate);
    const double r = static_cast<double>(rate);
    if (!usableRate(r)) return;
    while (!own(kControl)) std::this_thread::yield();
    // Replaced under ownership, so a block sees one consistent set of timings. A ramp already
    // under way keeps its old step and remaining count.
    holdSamples_ = samplesOf(kHoldSeconds, r);
    rampSamples_ = samplesOf(kRampSeconds, r);
    historySamples_ = samplesOf(kHistoryStepSeconds, r);
    // The per-sample factor compounds to the fall per second: at 44100 Hz it is about 0.999948,
    // and 44100 such steps multiply the peak by 0.1, which is -20 dB.
    fallFactor_ = std::pow(10.0, -kFallDbPerSecond / 20.0 / r);
    letGo();
}

bool LevelPlugin::setBypass(bool on) {
    bypass_.store(on, std::memory_order_relaxed);
    return true;
}

VstInt32 LevelPlugin::canDo(const char* text) { return answerCanDo(kCanDo, text); }

void LevelPlugin::resetProcessing() {
    // All three flags are raised before draining, so a single pass can clear the meters and the
    // history and make the next block start at its settings.
    peakResetPending_.store(true, std::memory_order_seq_cst);
    historyResetPending_.store(true, std::memory_order_seq_cst);
    rampResetPending_.store(true, std::memory_order_seq_cst);
    drainResets();
    onParametersChanged(true);
}

const char* LevelPlugin::statusText() const {
    if (readValue(kMute) >= 0.5) return "MUTED";
    if (readValue(kDim) >= 0.5) return "DIM";
    // Returns a pointer into the table built by the constructor, so the audio thread can publish a
    // text without formatting; the pointer is valid as long as the plug-in exists.
    return gainTexts_[stepOf(readNormalised(kGain), kGainSteps)];
}

void LevelPlugin::onParametersChanged(bool /*initial*/) {
    status_.store(statusText(), std::memory_order_release);
    updateEditor();
}

void LevelPlugin::onCommand(int32_t command, bool shift, bool /*control*/) {
    switch (command) {
        case kResetPeaks:
            peakResetPending_.store(true, std::memory_order_seq_cst);
            drainResets();
            updateEditor();
            break;
        case kResetHistory:
            historyResetPending_.store(true, std::memory_order_seq_cst);
            drainResets();
            updateEditor();
            break;
        case kUnity: {
            // Shift makes it a full reset: every parameter back to its default.
            const int32_t last = shift ? static_cast<int32_t>(kDim) : static_cast<int32_t>(kBalance);
            // Relies on the enum order: plain Unity covers indices 0 and 1, Shift covers 0 to 5.
            for (int32_t index = kGain; index <= last; ++index) {
                setParameterValue(index, parameter(index)->getDefaultNormalised());
                announceParameter(index);
            }
            break;
        }
        default:
            break;
    }
}

// --- published values

double LevelPlugin::peak(int32_t channel) const {
    return channel >= 0 && channel < kChannels ? peak_[channel].load(std::memory_order_relaxed) : 0.0;
}

double LevelPlugin::level(int32_t channel) const {
    return channel >= 0 && channel < kChannels ? level_[channel].load(std::memory_order_relaxed) : 0.0;
}

int32_t LevelPlugin::segments(int32_t channel) const {
    return channel >= 0 && channel < kChannels ? segments_[channel].load(std::memory_order_relaxed) : 0;
}

void LevelPlugin::publishMeters() {
    // Needs ownership, because it reads the meters. The values are stored one by one, so a reader
    // may briefly pair a new peak with the previous level or segment count.
    for (int32_t c = 0; c < kChannels; ++c) {
        const double p = meters_[c].peak;
        peak_[c].store(p, std::memory_order_relaxed);
        level_[c].store(levelOf(p), std::memory_order_relaxed);
        segments_[c].store(segmentsOf(p), std::memory_order_relaxed);
    }
}

// --- audio

LevelPlugin::Matrix LevelPlugin::targetMatrix() const {
    // Starts as the identity, which is what bypass returns and what the stereo route keeps.
    Matrix t;
    if (bypass_.load(std::memory_order_relaxed)) return t;
    switch (stepOf(readNormalised(kRoute), 3)) {
        case kMono:
            t.m[0] = t.m[1] = t.m[2] = t.m[3] = 0.5;
            break;
        case kSwap:
            t.m[0] = t.m[3] = 0.0;
            t.m[1] = t.m[2] = 1.0;
            break;
        case kMidSide:
            t.m[0] = t.m[1] = t.m[2] = 0.5;
            t.m[3] = -0.5;
            break;
        default:
            break;
    }
    // Rebuilds the gain from its step, so a stored value near 0 dB snaps to step 240 and yields
    // exactly 1.0.
    double gain = gainFactor((stepOf(readNormalised(kGain), kGainSteps) - 240) / 10.0);
    if (readValue(kPolarity) >= 0.5) gain = -gain;
    if (readValue(kMute) >= 0.5) gain = 0.0;
    if (readValue(kDim) >= 0.5) gain *= gainFactor(kDimDb);
    const int32_t balance = stepOf(readNormalised(kBalance), 200) - 100;
    // Balance attenuates one side and does not boost the other: +50 gives left 0.5 and right 1.0
    // times the gain.
    const double left = balance > 0 ? gain * (1.0 - balance / 100.0) : gain;
    const double right = balance < 0 ? gain * (1.0 + balance / 100.0) : gain;
    // Entries 0 and 1 form the left output, 2 and 3 the right, so balance acts after the route:
    // mono at +50 and 0 dB gives 0.25, 0.25 and 0.5, 0.5.
    t.m[0] *= left;
    t.m[1] *= left;
    t.m[2] *= right;
    t.m[3] *= right;
    return t;
}

void LevelPlugin::meterSample(Meter& meter, double value) const {
    const double a = std::fabs(value);
    // An equal sample renews the hold, so a steady level does not start to fall. A NaN fails the
    // first test and an infinity the second; both then count as samples below the peak.
    if (a >= meter.peak && a <= 1.0e300) {
        meter.peak = a;
        meter.hold = holdSamples_;
    } else if (meter.hold > 0) {
        --meter.hold;
    } else {
        meter.peak *= fallFactor_;
        if (meter.peak < kPeakFloor) meter.peak = 0.0;
    }
}

// Computes in double for both sample types. Accumulate selects adding to the output or overwriting
// it.
template <typename Sample, bool Accumulate>
void LevelPlugin::runBlock(Sample** inputs, Sample** outputs, VstInt32 sampleFrames) {
    const bool channels = inputs && outputs && inputs[0] && inputs[1] && outputs[0] && outputs[1];
    if (sampleFrames > 0 && channels) {
        const Sample* inL = inputs[0];
        const Sample* inR = inputs[1];
        Sample* outL = outputs[0];
        Sample* outR = outputs[1];
        // One attempt without waiting, since this is the audio thread. On failure the block still
        // produces sound, but leaves ramp, meters and history alone.
        const bool owned = own(kAudio);
        if (owned) {
            // Comes before the snap_ test, so a ramp reset requested earlier takes effect in this
            // very block.
            applyResets();
            const Matrix target = targetMatrix();
            if (snap_) {
                current_ = target_ = target;
                rampLeft_ = 0;
                snap_ = false;
            } else if (target != target_) {
                target_ = target;
                // Starts from the matrix reached so far, not from the old target, so a change in
                // mid-ramp causes no jump. Going from 1.0 to 0.5 over 441 samples adds about
                // -0.00113 per sample.
                for (int k = 0; k < 4; ++k) step_[k] = (target_.m[k] - current_.m[k]) / rampSamples_;
                rampLeft_ = rampSamples_;
            }
        }
        // A block without the state (a reset is being applied) keeps the last matrix.
        Matrix m = current_;
        for (VstInt32 i = 0; i < sampleFrames; ++i) {
            // Both inputs are read before any output is written: hosts process in place.
            const double left = static_cast<double>(inL[i]);
            const double right = static_cast<double>(inR[i]);
            if (owned && rampLeft_ > 0) {
                for (int k = 0; k < 4; ++k) m.m[k] += step_[k];
                // Lands on the exact target, removing the rounding error of the added steps;
                // without it, unity would not be bit-exact after a ramp.
                if (--rampLeft_ == 0) m = target_;
            }
            double yl = m.m[0] * left;
            if (m.m[1] != 0.0) yl += m.m[1] * right;
            double yr = m.m[3] * right;
            if (m.m[2] != 0.0) yr += m.m[2] * left;
            if (owned) {
                meterSample(meters_[0], yl);
                meterSample(meters_[1], yr);
                const double hl = std::fabs(left), hr = std::fabs(right);
                if (hl > historyMax_[0] && hl <= 1.0e300) historyMax_[0] = hl;
                if (hr > historyMax_[1] && hr <= 1.0e300) historyMax_[1] = hr;
                // The count runs on across blocks, so entries keep their spacing whatever the
                // block size: 882 samples each at 44100 Hz.
                if (++historyCount_ >= historySamples_) {
                    history_.push(JtHistoryEntry{0.0, historyMax_[0], -historyMax_[1], 0.0});
                    historyMax_[0] = historyMax_[1] = 0.0;
                    historyCount_ = 0;
                }
            }
            if (Accumulate) {
                outL[i] = static_cast<Sample>(static_cast<double>(outL[i]) + yl);
                outR[i] = static_cast<Sample>(static_cast<double>(outR[i]) + yr);
            } else {
                outL[i] = static_cast<Sample>(yl);
                outR[i] = static_cast<Sample>(yr);
            }
        }
        if (owned) {
            // Saves the matrix reached, so the next block continues an unfinished ramp.
            current_ = m;
            publishMeters();
            status_.store(statusText(), std::memory_order_release);
            // Must come before drainResets, whose own() fails while the audio thread still holds
            // the state; a reset posted during this block would then stay pending.
            letGo();
            drainResets();
        }
    }
    requestEditorUpdate();
}

void LevelPlugin::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
    runBlock<float, false>(inputs, outputs, sampleFrames);
}

void LevelPlugin::processDoubleReplacing(double** inputs, double** outputs, VstInt32 sampleFrames) {
    runBlock<double, false>(inputs, outputs, sampleFrames);
}

void LevelPlugin::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
    runBlock<float, true>(inputs, outputs, sampleFrames);
}
