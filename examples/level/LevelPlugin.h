#pragma once
// Orvane Level: a stereo gain utility with level meters, the framework's example
// effect. Parameters, in host-index order:
//   0 Gain      -24.0 .. +12.0 dB in 0.1 dB steps, default 0.0 dB; factor 10^(dB/20),
//               exactly 1.0 at 0 dB (-6.0 dB gives 0.5011872336272722)
//   1 Balance   -100 .. +100 %, default 0: above 0 the left is scaled by 1 - b/100,
//               below 0 the right by 1 + b/100; at 0 both by exactly 1.0
//   2 Mute      0/1: silence
//   3 Polarity  0/1: both channels multiplied by -1
//   4 Route     0 Stereo, 1 Mono (both (L+R)/2), 2 Swap (L and R exchanged),
//               3 Mid/Side (left (L+R)/2, right (L-R)/2)
//   5 Dim       0/1: -20 dB (factor 0.1) while on, for a momentary button
// The output is M x (input) with one 2x2 matrix: the route, then per channel gain x
// polarity x mute x dim x balance. Bypass makes it the identity. At the identity the
// output is the input bit for bit (cross terms that are zero are not added, so signed
// zeros, NaNs and infinities pass untouched); a change of the matrix, from a
// parameter or bypass, ramps linearly over kRampSeconds from the sample the next
// block starts with, so nothing steps. The first block after construction or a reset
// (suspend, resume) starts at the settings: there is nothing before it to step from,
// and a host that loads a program before playing gets that program from the start.
//
// Meters, of the signal the effect produces (the output before a host's accumulation):
//   PeakL/PeakR  "double": linear peak (1.0 = 0 dBFS). A sample above the peak sets it
//                and holds it kHoldSeconds; after the hold it falls kFallDbPerSecond,
//                a factor 10^(-20/20/rate) per sample, down to 0 below kPeakFloor.
//                Non-finite samples are not metered.
//   LevelL/LevelR "double": the peak on the -60..0 dBFS scale as 0..1 (0 for silence).
//   SegL/SegR    "long": the same in kSegments segments of kDbPerSegment dB:
//                floor((dB + 60) / 3) limited to 0..20.
//   History      "JtHistory": kHistoryEntries entries, one per kHistoryStepSeconds of
//                the input: first stroke 0..max|L| (upwards), second -max|R|..0.
//   Status       "char*": "MUTED" when muted, else "DIM" while dimmed, else the gain
//                as "+3.0 dB", "0.0 dB", "-6.0 dB".
// Meters are published at the end of every block.
//
// Commands: 0 ResetPeaks, 1 ResetHistory, 2 Unity (gain and balance to their defaults,
// announced to the host like any change a control makes; with Shift every parameter).
//
// Threads:
// - The audio entry points run on the host's audio thread: no allocation, no lock, no
//   formatting. They read the parameters (lock-free) at the start of every block.
// - The meter state (peak, hold, history accumulators, ramp) belongs to the audio
//   thread for the length of a block, taken with a compare-and-swap. A reset asked for
//   on another thread (ResetPeaks, ResetHistory, suspend, resume) is recorded as
//   pending and applied at once by the asking thread when no block runs, else by the
//   audio thread as the block ends; a block that finds a reset being applied passes
//   its audio unmetered.
// - Published values are std::atomic (the doubles, the longs, the status text
//   pointer into constant texts); the history is a JtHistory (see its header for
//   what readers may rely on). Any thread may read them.
// - setSampleRate comes from the dispatcher with processing stopped; should a block
//   run anyway it waits for it (never on the audio thread).
#include <atomic>
#include <cstdint>

#include "params/JtHistory.h"
#include "shell/JtPlugin.h"

class LevelPlugin : public JtPlugin {
public:
    static constexpr VstInt32 kProgramCount = 10;
    static constexpr VstInt32 kParameterCount = 6;
    static constexpr VstInt32 kUniqueId = ('w' << 24) | ('k' << 16) | ('L' << 8) | 'v';
    static constexpr VstInt32 kVendorVersion = 1000;

    enum Parameter : int32_t { kGain, kBalance, kMute, kPolarity, kRoute, kDim };
    enum Route : int32_t { kStereo, kMono, kSwap, kMidSide };
    enum Command : int32_t { kResetPeaks, kResetHistory, kUnity };

    static constexpr double kMinGainDb = -24.0;
    static constexpr double kMaxGainDb = 12.0;
    static constexpr int32_t kGainSteps = 360;
    static constexpr double kDimDb = -20.0;
    static constexpr double kRampSeconds = 0.01;
    static constexpr double kHoldSeconds = 1.5;
    static constexpr double kFallDbPerSecond = 20.0;
    static constexpr double kPeakFloor = 1e-6;  // -120 dBFS
    static constexpr double kScaleFloorDb = -60.0;
    static constexpr int32_t kSegments = 20;
    static constexpr double kDbPerSegment = 3.0;
    static constexpr int32_t kHistoryEntries = 512;
    static constexpr double kHistoryStepSeconds = 0.02;

    explicit LevelPlugin(audioMasterCallback host);
    ~LevelPlugin() override;

    // Dispatcher thread, processing stopped. A rate that is not finite and positive,
    // or above 10 MHz, keeps the timings of the last usable rate (44100 at first).
    void setSampleRate(float rate) override;

    // Audio thread.
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void processDoubleReplacing(double** inputs, double** outputs, VstInt32 sampleFrames) override;
    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;

    // Any thread: the output ramps to the input (on) or back to the parameters (off).
    bool setBypass(bool on) override;
    VstInt32 getVendorVersion() override { return kVendorVersion; }
    VstInt32 canDo(const char* text) override;
    VstInt32 getPlugCategory() override { return kPlugCategEffect; }

    const char* pluginName() override { return "Orvane Level"; }
    const char* vendorName() override { return "Vorl"; }
    const char* productName() override { return "Orvane Level"; }
    const char* longCredit() override { return "Level Meter 1.0"; }
    const char* shortCredit() override { return "1.0"; }
    // Any thread: clears the meters and the history (at once, or as the block ends).
    void resetProcessing() override;
    // Any thread: the status text, then the editor's repaint.
    void onParametersChanged(bool initial) override;
    // Editor thread.
    void onCommand(int32_t command, bool shift, bool control) override;

    // The factor of a gain in dB: 10^(dB/20), exactly 1.0 at 0 dB.
    static double gainFactor(double dB);

    // --- the published values (any thread; tests and tools)
    double peak(int32_t channel) const;
    double level(int32_t channel) const;
    int32_t segments(int32_t channel) const;
    const char* status() const { return status_.load(std::memory_order_acquire); }
    const JtHistory& history() const { return history_; }
    bool isBypassed() const { return bypass_.load(std::memory_order_relaxed); }
    // Samples of the hold and of a ramp at the current rate.
    int32_t holdSamples() const { return holdSamples_; }
    int32_t rampSamples() const { return rampSamples_; }

private:
    enum Owner : int { kFree, kAudio, kControl };
    static constexpr int32_t kChannels = 2;
    static constexpr int kStatusTextSize = 12;

    struct Matrix {
        double m[4] = {1.0, 0.0, 0.0, 1.0};  // left from (L, R), right from (L, R)
        bool operator!=(const Matrix& o) const;
    };
    struct Meter {
        double peak = 0.0;
        int32_t hold = 0;
    };

    template <typename Sample, bool Accumulate>
    void runBlock(Sample** inputs, Sample** outputs, VstInt32 sampleFrames);
    Matrix targetMatrix() const;
    void meterSample(Meter& meter, double value) const;
    void publishMeters();
    const char* statusText() const;

    bool own(Owner who);
    void letGo() { owner_.store(kFree, std::memory_order_seq_cst); }
    void drainResets();
    void applyResets();

    // Audio-thread state (see the ownership above).
    Matrix current_;
    Matrix target_;
    double step_[4] = {};
    int32_t rampLeft_ = 0;
    bool snap_ = true;  // the next block starts at its settings
    Meter meters_[kChannels];
    double historyMax_[kChannels] = {};
    int32_t historyCount_ = 0;

    // Timings of the current rate; written only while no block runs.
    int32_t holdSamples_ = 0;
    int32_t rampSamples_ = 1;
    int32_t historySamples_ = 1;
    double fallFactor_ = 1.0;

    // Published.
    std::atomic<double> peak_[kChannels];
    std::atomic<double> level_[kChannels];
    std::atomic<int32_t> segments_[kChannels];
    std::atomic<const char*> status_{""};
    JtHistory history_{kHistoryEntries};

    std::atomic<bool> bypass_{false};
    std::atomic<int> owner_{kFree};
    std::atomic<bool> peakResetPending_{false};
    std::atomic<bool> historyResetPending_{false};
    std::atomic<bool> rampResetPending_{false};

    // The status texts of every gain step, made once in the constructor.
    char gainTexts_[kGainSteps + 1][kStatusTextSize] = {};
};
