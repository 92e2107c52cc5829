#pragma once
// The tuner effect: a stereo pass-through that measures the pitch of what passes
// through it and publishes the result as five features ("FreqStr", "NoteName",
// "CentStr", "NoteInt", "CentInt").
//
// Threads and ownership of the analysis state:
// - The audio entry points (processReplacing, processDoubleReplacing, process) run on
//   the host's audio thread. They never allocate, lock, wait or do I/O.
// - The analysis state (detector and result) has one owner at a time, taken with a
//   compare-and-swap: the audio thread for the length of a block, or a thread that
//   applies a reset. A reset asked for on any thread (suspend, resume, bypass on,
//   resetProcessing) is recorded as pending and applied at once by the asking thread
//   when no block runs; while a block runs, the asking thread waits for it to end
//   (one block at most) and then applies it, unless the next block has taken it over
//   first. So the audio thread pays one read-modify-write per block (taking the
//   state) and lets go with a plain store. It never waits: should it find a reset
//   being applied when a block starts, that block passes its audio unanalysed.
// - setSampleRate re-creates the trackers' rings. The host calls it only while
//   processing is stopped; should a block run anyway, setSampleRate waits for it to
//   end (on the dispatcher thread, never on the audio thread), holds the ownership
//   while it allocates, and the audio thread meanwhile passes audio unanalysed.
// - The published values are safe to read from any thread: the note index and cents
//   ("long" features) are std::atomic<int32_t>, the note name a std::atomic text
//   pointer into constant texts, and the frequency and cent texts PublishedTexts
//   (see analysis/PublishedText.h for their reader protocol). The reference pitch is
//   an atomic double written by onParametersChanged on whichever thread changed Tune
//   (the audio thread included) and read when a result is published.
#include <atomic>
#include <cstdint>

#include "analysis/PitchDetector.h"
#include "analysis/TuningResult.h"
#include "shell/JtPlugin.h"

class TunerPlugin : public JtPlugin {
public:
    static constexpr VstInt32 kProgramCount = 10;
    static constexpr VstInt32 kParameterCount = 1;
    static constexpr VstInt32 kUniqueId = ('w' << 24) | ('k' << 16) | ('E' << 8) | 'v';
    static constexpr VstInt32 kVendorVersion = 1000;
    static constexpr int32_t kTuneIndex = 0;

    // Tables complete, analysis not configured: the creator calls setSampleRate next.
    explicit TunerPlugin(audioMasterCallback host);
    ~TunerPlugin() override;

    // Dispatcher thread, with processing stopped (see above). Every rate is taken; a
    // rate that is not finite and positive, above 10 MHz, or whose rings cannot be
    // allocated leaves an effect that passes audio and detects nothing.
    void setSampleRate(float rate) override;

    // Audio thread.
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void processDoubleReplacing(double** inputs, double** outputs, VstInt32 sampleFrames) override;
    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;

    // Any thread. Switching bypass on clears the analysis and the shown result (resume).
    bool setBypass(bool on) override;
    VstInt32 getVendorVersion() override { return kVendorVersion; }
    VstInt32 canDo(const char* text) override;
    VstInt32 getPlugCategory() override { return kPlugCategEffect; }

    const char* pluginName() override { return "Orvane"; }
    const char* vendorName() override { return "Vorl"; }
    const char* productName() override { return "Orvane"; }
    const char* longCredit() override { return "Chromatic Tuner 1.0"; }
    const char* shortCredit() override { return "1.0"; }
    // Any thread: clears the filter state, the stabiliser and the result (at once, or
    // at the end of the running block), then re-reads Tune.
    void resetProcessing() override;
    // Any thread: the reference pitch from Tune, then the editor's repaint.
    void onParametersChanged(bool initial) override;

    // --- reading the state (tests and tools); any thread for the published values
    bool isBypassed() const { return bypass_.load(std::memory_order_relaxed); }
    bool analysisActive() const { return detector_.active(); }
    double referencePitch() const { return result_.referencePitch(); }
    int32_t noteIndex() const { return result_.noteIndex(); }
    int32_t cents() const { return result_.cents(); }
    const char* noteName() const { return result_.noteName(); }
    void readFrequencyText(char* dst, size_t size) const { result_.readFrequencyText(dst, size); }
    void readCentText(char* dst, size_t size) const { result_.readCentText(dst, size); }
    // Only while no block runs (tests).
    const PitchDetector& detector() const { return detector_; }
    const TuningResult& result() const { return result_; }

private:
    enum Owner : int { kFree, kAudio, kControl };

    // The analysis of a block's left + right sums (the detector active, the state owned).
    template <typename Sample>
    void analyse(const Sample* left, const Sample* right, VstInt32 frames);
    template <typename Sample, bool Accumulate>
    void runBlock(Sample** inputs, Sample** outputs, VstInt32 sampleFrames);
    bool own(Owner who);
    void letGo() { owner_.store(kFree, std::memory_order_release); }
    // Applies a pending reset, waiting for a running block to end (never on the audio
    // thread, which asks only between blocks).
    void drainResets();
    void applyReset();

    PitchDetector detector_;
    TuningResult result_;
    std::atomic<bool> bypass_{false};
    std::atomic<int> owner_{kFree};
    std::atomic<bool> resetPending_{false};
    // Samples up to and including the next one the analysis must see in full, as the
    // last block left it (0: not known; work it out). Whoever owns the analysis state.
    int32_t calm_ = 0;
};
