/*
 * Exercises the tuner effect from the host's side: it answers queries, passes audio through three
 * entry points, and publishes a note, cents and frequency as features. Tests build a fresh effect
 * at a given sample rate, push generated signals through it, then look at the published features
 * or at the internal analysis state. Audio tests compare samples exactly, while block-size tests
 * demand that any cutting of a signal ends in the state that single samples give. The last part
 * replays short signals against stored readings, which can be rewritten through an environment
 * variable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "params/JtLinearParameter.h"
#include "tuner/TunerPlugin.h"
#include "unit/analysis_signals.h"
#include "unit/tuner_test_support.h"

namespace {

using tunertest::reading;
using tunertest::readings;

// The effect is built with a null host callback, so tests using it run without a host. Setting the
// rate is what sizes the detector; a rate it cannot use still gives an effect, with the analysis
// inactive.
std::unique_ptr<TunerPlugin> makeTuner(float rate = 44100.0f) {
    auto t = std::make_unique<TunerPlugin>(nullptr);
    t->setSampleRate(rate);
    return t;
}

// The returned lines are dropped; callers want only the state the effect is left in, and query it
// afterwards.
void feed(TunerPlugin& t, const std::vector<float>& mono) { readings(t, mono, 512); }

// The feature's value is an untyped pointer, so the cast is valid only for features whose type
// name is "long". A missing name gives -999, which cannot be mistaken for the -1 that means no
// note.
int32_t longFeature(TunerPlugin& t, const char* name) {
    JtFeature* f = t.findFeature(name);
    return f ? static_cast<const std::atomic<int32_t>*>(f->value())->load() : -999;
}

std::string textFeature(TunerPlugin& t, const char* name) {
    JtFeature* f = t.findFeature(name);
    return f ? static_cast<const std::atomic<const char*>*>(f->value())->load() : "<none>";
}

// --- tables and host answers

TEST(Tuner, RecordAndTables) {
    auto t = makeTuner();
    AEffect* e = t->getAeffect();
    EXPECT_EQ(e->uniqueID, 0x776b4576);  // 'wkEv'
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->numPrograms, 10);
    EXPECT_EQ(e->numParams, 1);
    EXPECT_TRUE(e->flags & effFlagsCanReplacing);
    EXPECT_TRUE(e->flags & effFlagsCanDoubleReplacing);
    EXPECT_FALSE(e->flags & effFlagsProgramChunks);
    EXPECT_FALSE(e->flags & effFlagsHasEditor);

    char text[80];
    t->getParameterName(0, text);
    EXPECT_STREQ(text, "Tune");
    t->getParameterLabel(0, text);
    EXPECT_STREQ(text, "Hz");
    t->getParameterDisplay(0, text);
    EXPECT_STREQ(text, "440");
    EXPECT_EQ(t->findParameterIndex("tune"), 0);
    // The default position 0.5 on the range 435 to 445 gives 435 + 0.5 * 10 = 440, shown without
    // decimals because decimals() is 0.
    EXPECT_EQ(t->referencePitch(), 440.0);
    ASSERT_EQ(t->parameterCount(), 1);
    const auto* tune = static_cast<const JtLinearParameter*>(t->parameter(0));
    EXPECT_STREQ(tune->longName(), "Calib");
    EXPECT_EQ(tune->minimum(), 435.0);
    EXPECT_EQ(tune->maximum(), 445.0);
    EXPECT_EQ(tune->steps(), 10);
    EXPECT_EQ(tune->decimals(), 0);
    EXPECT_EQ(t->parameter(0)->getDefaultNormalised(), 0.5);
    char withUnit[32];
    t->copyParameterTextWithUnit(0, withUnit, sizeof withUnit);
    EXPECT_STREQ(withUnit, "440 Hz");
    void* bank = nullptr;
    // The second argument picks a single program (true) or the whole bank (false). One program
    // takes 33 bytes, so ten take 330.
    EXPECT_EQ(t->getChunk(&bank, false), 330);
    for (VstInt32 p = 0; p < 10; ++p) {
        t->getProgramNameIndexed(0, p, text);
        EXPECT_STREQ(text, "Defaults") << p;
    }

    const char* names[] = {"FreqStr", "NoteName", "CentStr", "NoteInt", "CentInt"};
    const char* types[] = {"char*", "char*", "char*", "long", "long"};
    ASSERT_EQ(t->featureCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(t->feature(i)->name(), names[i]);
        EXPECT_STREQ(t->feature(i)->typeName(), types[i]);
    }
    // Lookup ignores case but needs the whole name: a known name with one more letter finds
    // nothing.
    EXPECT_EQ(t->findFeature("nOTEiNT"), t->feature(3));
    EXPECT_EQ(t->findFeature("NoteIntX"), nullptr);
    // Before any audio the note is -1 and cents is 0. Zero cents is also what a note in tune
    // reads, so only the note index tells the two apart.
    EXPECT_EQ(longFeature(*t, "NoteInt"), -1);
    EXPECT_EQ(longFeature(*t, "CentInt"), 0);
    for (const char* n : {"FreqStr", "NoteName", "CentStr"}) EXPECT_EQ(textFeature(*t, n), "") << n;
}

TEST(Tuner, HostAnswers) {
    auto t = makeTuner();
    struct Case {
        const char* text;
        VstInt32 answer;
    };
    // By the VST convention 1 is yes, -1 is no and 0 is don't know. Matching is exact, so a
    // different capital or a trailing space turns the yes for "bypass" into 0.
    const Case cases[] = {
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
        {"Bypass", 0},
        {"bypass ", 0},
        {"", 0},
        {"somethingElse", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(t->canDo(c.text), c.answer) << c.text;
    EXPECT_EQ(t->canDo(nullptr), 0);
    char text[80];
    ASSERT_TRUE(t->getEffectName(text));
    EXPECT_STREQ(text, "Orvane");
    ASSERT_TRUE(t->getProductString(text));
    EXPECT_STREQ(text, "Orvane");
    ASSERT_TRUE(t->getVendorString(text));
    EXPECT_STREQ(text, "Vorl");
    EXPECT_EQ(t->getVendorVersion(), 1000);
    EXPECT_EQ(t->getPlugCategory(), 1);
    EXPECT_TRUE(t->setBypass(false));
}

TEST(Tuner, SetUpFollowsTheRate) {
    struct Case {
        float rate;
        int32_t shortest, longest, ring, interval;
    };
    auto t = makeTuner();
    // Both rows fit the same arithmetic: shortest is rate / 1500 cut to a whole number (44100
    // gives 29), longest is rate / 30 (1470), the ring is 4 * longest + 3 (5883) and the interval
    // is rate / 10 + 1 (4411). One effect serves both rows, so the second also checks that a
    // change of rate resizes everything.
    for (const Case& c : {Case{44100.0f, 29, 1470, 5883, 4411}, Case{48000.0f, 32, 1600, 6403, 4801}}) {
        SCOPED_TRACE(c.rate);
        t->setSampleRate(c.rate);
        EXPECT_EQ(t->getSampleRate(), c.rate);
        EXPECT_TRUE(t->analysisActive());
        EXPECT_EQ(t->detector().positive.shortestPeriod, c.shortest);
        EXPECT_EQ(t->detector().negative.longestPeriod, c.longest);
        EXPECT_EQ(t->detector().negative.ringLength(), c.ring);
        EXPECT_EQ(t->result().updateInterval, c.interval);
    }
}

// --- audio entry points

TEST(Tuner, EntryPointsPassAudio) {
    auto t = makeTuner();
    const std::vector<float> tone = signals::tone(440.0, 0.5, 44100.0, 64);
    // The right channel is the left one reversed, so swapped or duplicated channels show up.
    std::vector<float> right(tone.rbegin(), tone.rend());
    // Non-zero contents let the test tell adding from overwriting: process must add to them, and
    // processReplacing must then wipe out the sums that process left.
    std::vector<float> outL(64, 0.25f), outR(64, -0.5f);
    float* in[2] = {const_cast<float*>(tone.data()), right.data()};
    float* out[2] = {outL.data(), outR.data()};

    t->process(in, out, 64);
    for (size_t i = 0; i < 64; ++i) {
        EXPECT_EQ(outL[i], 0.25f + tone[i]);
        EXPECT_EQ(outR[i], -0.5f + right[i]);
    }
    t->processReplacing(in, out, 64);
    EXPECT_EQ(outL, tone);
    EXPECT_EQ(outR, right);

    // In place.
    std::vector<float> l = tone, r = right;
    float* io[2] = {l.data(), r.data()};
    t->processReplacing(io, io, 64);
    EXPECT_EQ(l, tone);

    // 64-bit samples are copied bit for bit, whatever they hold.
    const double specials[] = {-0.0, 5e-324, std::numeric_limits<double>::max(), 1.0 / 3.0, -1e-310};
    std::vector<double> dl(std::begin(specials), std::end(specials)), dr(dl.rbegin(), dl.rend());
    // A quiet NaN with extra bits set, built from its integer pattern; its payload must arrive
    // unchanged.
    uint64_t quiet = 0x7ff8000000000123ull;
    double payload;
    std::memcpy(&payload, &quiet, 8);
    dl.push_back(payload);
    dr.push_back(payload);
    std::vector<double> ol(dl.size()), orr(dr.size());
    double* din[2] = {dl.data(), dr.data()};
    double* dout[2] = {ol.data(), orr.data()};
    t->processDoubleReplacing(din, dout, static_cast<VstInt32>(dl.size()));
    // Bytes are compared because == would reject the NaN even when it was copied correctly, and
    // would accept +0.0 in place of -0.0.
    EXPECT_EQ(std::memcmp(ol.data(), dl.data(), dl.size() * 8), 0);
    EXPECT_EQ(std::memcmp(orr.data(), dr.data(), dr.size() * 8), 0);

    // Nothing to do for empty blocks or missing channels: the outputs keep what they held.
    float* none[2] = {nullptr, nullptr};
    std::fill(outL.begin(), outL.end(), 7.0f);
    for (VstInt32 n : {0, -5}) {
        t->processReplacing(in, out, n);
        t->process(in, out, n);
    }
    EXPECT_EQ(outL, std::vector<float>(64, 7.0f));
    // Null channels and null channel arrays with a positive frame count must simply return; there
    // is no output to check, so getting past these calls is the test.
    t->processReplacing(none, none, 64);
    t->processReplacing(nullptr, nullptr, 64);
}

// The audio goes through in stretches of frames at a time and a tail: every length, in
// every layout of buffers a host may hand over, must give what reading both inputs of
// each frame before writing its outputs gives.
template <typename Sample, typename Process>
void passesEveryLayout(Process process, bool accumulate) {
    // The values index the rows of outs below, so the order of the two must stay in step.
    enum Layout { kSeparate, kInPlace, kSwapped, kOneOutput };
    for (VstInt32 frames : {1, 2, 3, 4, 5, 7, 8, 9, 13, 64, 67}) {
        for (Layout layout : {kSeparate, kInPlace, kSwapped, kOneOutput}) {
            SCOPED_TRACE(testing::Message() << frames << " frames, layout " << layout);
            const size_t n = static_cast<size_t>(frames);
            // buffers 0, 1: inputs; 2, 3: outputs
            std::vector<std::vector<Sample>> buffer(4, std::vector<Sample>(n));
            // Buffers start 0.25 apart and rise by 0.001 a frame, at most 0.066 over 67 frames, so
            // no two samples in the four buffers are equal and a misplaced one is noticed.
            for (size_t b = 0; b < 4; ++b)
                for (size_t i = 0; i < n; ++i)
                    buffer[b][i] = static_cast<Sample>(0.25 * static_cast<double>(b + 1) +
                                                       0.001 * static_cast<double>(i));
            // Each row names the buffers that receive left and right. In the swapped row, frame 0
            // holds 0.25 and 0.5 and must end as 0.5 and 0.25; writing left before reading right
            // would leave 0.25 in both.
            const int outs[4][2] = {{2, 3}, {0, 1}, {1, 0}, {2, 2}};
            std::vector<std::vector<Sample>> expected = buffer;
            for (size_t i = 0; i < n; ++i) {
                // Both inputs are copied before either output is written, as the outputs may be
                // the same memory. With one shared output the order below matters: replacing keeps
                // the right sample, accumulating keeps the sum of both, so frame 0 goes from 0.75
                // to 0.75 + 0.25 + 0.5 = 1.5.
                const Sample left = expected[0][i], right = expected[1][i];
                Sample& l = expected[outs[layout][0]][i];
                l = accumulate ? l + left : left;
                Sample& r = expected[outs[layout][1]][i];
                r = accumulate ? r + right : right;
            }
            Sample* in[2] = {buffer[0].data(), buffer[1].data()};
            Sample* out[2] = {buffer[outs[layout][0]].data(), buffer[outs[layout][1]].data()};
            auto t = makeTuner();
            process(*t, in, out, frames);
            // All four buffers are compared, so a write to an input or to an output not in use
            // fails as well.
            EXPECT_EQ(buffer, expected);
        }
    }
}

// The flag must match the entry point: only process adds to what the outputs hold, the two
// replacing calls overwrite it.
TEST(Tuner, EveryBlockLengthAndLayoutPassesAudio) {
    passesEveryLayout<float>(
        [](TunerPlugin& t, float** in, float** out, VstInt32 n) { t.processReplacing(in, out, n); }, false);
    passesEveryLayout<float>(
        [](TunerPlugin& t, float** in, float** out, VstInt32 n) { t.process(in, out, n); }, true);
    passesEveryLayout<double>(
        [](TunerPlugin& t, double** in, double** out, VstInt32 n) { t.processDoubleReplacing(in, out, n); },
        false);
}

TEST(Tuner, DetectsThroughEveryEntryPoint) {
    for (int entry = 0; entry < 3; ++entry) {
        SCOPED_TRACE(entry);
        auto t = makeTuner();
        const std::vector<float> tone = signals::tone(440.0, 0.25, 44100.0, 22050);
        std::vector<double> toneD(tone.begin(), tone.end());
        std::vector<float> outL(tone.size()), outR(tone.size());
        std::vector<double> outLD(tone.size()), outRD(tone.size());
        // The entry points take pointers to non-const samples, hence the casts. The tone stays
        // untouched because the outputs are separate buffers.
        float* in[2] = {const_cast<float*>(tone.data()), const_cast<float*>(tone.data())};
        float* out[2] = {outL.data(), outR.data()};
        double* inD[2] = {toneD.data(), toneD.data()};
        double* outD[2] = {outLD.data(), outRD.data()};
        const VstInt32 n = static_cast<VstInt32>(tone.size());
        // The whole half second goes in as one call, so detection and publication both have to
        // happen inside a single block.
        if (entry == 0) t->processReplacing(in, out, n);
        if (entry == 1) t->processDoubleReplacing(inD, outD, n);
        if (entry == 2) t->process(in, out, n);
        EXPECT_EQ(reading(*t).note, "A");
        EXPECT_EQ(reading(*t).cents, "+0");
        EXPECT_EQ(reading(*t).frequency, "440.00Hz");
        EXPECT_EQ(longFeature(*t, "NoteInt"), 0);
    }
}

TEST(Tuner, BypassClearsAtOnceAndFreezes) {
    auto t = makeTuner();
    feed(*t, signals::tone(440.0, 0.5, 44100.0, 22050));
    ASSERT_EQ(t->noteIndex(), 0);
    EXPECT_TRUE(t->setBypass(true));
    EXPECT_TRUE(t->isBypassed());
    // The note is gone as soon as setBypass returns, with no further block processed.
    EXPECT_EQ(t->noteIndex(), -1);
    EXPECT_TRUE(reading(*t).empty());
    // While bypassed: audio passes, nothing is detected.
    const std::vector<float> tone = signals::tone(440.0, 0.5, 44100.0, 22050);
    std::vector<float> outL(tone.size()), outR(tone.size());
    float* in[2] = {const_cast<float*>(tone.data()), const_cast<float*>(tone.data())};
    float* out[2] = {outL.data(), outR.data()};
    t->processReplacing(in, out, static_cast<VstInt32>(tone.size()));
    EXPECT_EQ(outL, tone);
    EXPECT_EQ(t->noteIndex(), -1);
    // A zero here shows that the bypassed audio never reached the smoothing, not merely that no
    // note was published.
    EXPECT_EQ(t->result().smoothedPeriod, 0.0);
    // Switched off: analysis continues from the cleared state.
    t->setBypass(false);
    feed(*t, tone);
    EXPECT_EQ(t->noteIndex(), 0);
    // Suspend and resume clear too.
    t->suspend();
    EXPECT_EQ(t->noteIndex(), -1);
    // Audio goes in again between the two calls, so that resume has to do its own clearing rather
    // than inherit that of suspend.
    feed(*t, tone);
    t->resume();
    EXPECT_EQ(t->noteIndex(), -1);
}

TEST(Tuner, ReferencePitchFollowsTune) {
    auto t = makeTuner();
    t->setParameter(0, 1.0f);
    EXPECT_EQ(t->referencePitch(), 445.0);
    feed(*t, signals::tone(440.0, 0.5, 44100.0, 22050));
    EXPECT_EQ(reading(*t).note, "A");
    // 1200 * log2(440 / 445) is about -19.6 cents, which is shown rounded as -20.
    EXPECT_EQ(reading(*t).cents, "-20");
    EXPECT_TRUE(t->string2parameter(0, "437"));
    EXPECT_EQ(t->referencePitch(), 437.0);
    // Programs hold their own Tune: 445 and 437 were set in the program selected before, so
    // program 3 still has the default 440.
    t->setProgram(3);
    EXPECT_EQ(t->referencePitch(), 440.0);
    // A program chunk whose slot holds 1.0 takes effect at once.
    void* data = nullptr;
    const VstInt32 size = t->getChunk(&data, true);
    ASSERT_EQ(size, 33);
    // The chunk is edited in a copy, so the memory handed out by getChunk stays as the effect left
    // it.
    std::vector<unsigned char> record(static_cast<unsigned char*>(data),
                                      static_cast<unsigned char*>(data) + size);
    const double one = 1.0;
    // The normalised Tune value is a native double in the last 8 of the 33 bytes, at offset 25.
    // Writing 1.0 there selects the top of the range, 445.
    std::memcpy(record.data() + 25, &one, 8);
    EXPECT_EQ(t->setChunk(record.data(), size, true), 33);
    EXPECT_EQ(t->referencePitch(), 445.0);
    // A new sample rate starts at 440 and re-reads Tune.
    t->setSampleRate(48000.0f);
    EXPECT_EQ(t->referencePitch(), 445.0);
}

TEST(Tuner, UnusableTuneValuesPublishNoNote) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float normalised;
        bool note;
    };
    // Tune is not clamped: a position x gives 435 + 10x. So -50 gives -65 and -43.5 gives exactly
    // 0, neither of which has a logarithm to place a note by, while 1e30 and FLT_MAX give huge but
    // finite pitches that still yield one.
    for (const Case& c : {Case{std::nanf(""), false}, Case{inf, false}, Case{-inf, false},
                          Case{-50.0f, false}, Case{1e30f, true}, Case{FLT_MAX, true}, Case{-43.5f, false}}) {
        SCOPED_TRACE(c.normalised);
        auto t = makeTuner();
        t->setParameter(0, c.normalised);
        feed(*t, signals::tone(440.0, 0.5, 44100.0, 22050));
        // The frequency is measured without the reference pitch, so it is published even when no
        // note can be.
        EXPECT_EQ(reading(*t).frequency, "440.00Hz");
        EXPECT_EQ(t->noteIndex() >= 0, c.note);
        if (!c.note) {
            EXPECT_EQ(reading(*t).note, "");
            EXPECT_EQ(reading(*t).cents, "");
            EXPECT_EQ(t->cents(), 0);
        }
    }
}

TEST(Tuner, UnusableRatesPassAudioAndDetectNothing) {
    const float inf = std::numeric_limits<float>::infinity();
    // Besides zero, negative and non-finite rates, very high ones are refused too: 2e7 is turned
    // down here, while 1e7 is accepted further down.
    for (float rate : {0.0f, -44100.0f, std::nanf(""), inf, -inf, 1e30f, FLT_MAX, 2e7f}) {
        SCOPED_TRACE(rate);
        auto t = makeTuner(rate);
        EXPECT_FALSE(t->analysisActive());
        // NaN never equals itself, so this rate needs a test of its own.
        if (std::isnan(rate))
            EXPECT_TRUE(std::isnan(t->getSampleRate()));
        else
            EXPECT_EQ(t->getSampleRate(), rate) << "stored as given";
        const std::vector<float> tone = signals::tone(440.0, 0.5, 44100.0, 22050);
        std::vector<float> outL(tone.size()), outR(tone.size());
        float* in[2] = {const_cast<float*>(tone.data()), const_cast<float*>(tone.data())};
        float* out[2] = {outL.data(), outR.data()};
        t->processReplacing(in, out, static_cast<VstInt32>(tone.size()));
        t->process(in, out, static_cast<VstInt32>(tone.size()));
        EXPECT_EQ(t->noteIndex(), -1);
        // A refused rate must not be final: the same effect has to detect again once it gets a
        // usable one.
        t->setSampleRate(44100.0f);
        feed(*t, tone);
        EXPECT_EQ(t->noteIndex(), 0);
    }
    // Odd but usable rates configure without trouble.
    for (float rate : {1e-30f, 1.0f, 100.0f, 5999.0f, 8000.0f, 192000.0f, 1e7f}) {
        SCOPED_TRACE(rate);
        auto t = makeTuner(rate);
        EXPECT_TRUE(t->analysisActive());
        // The tone is generated for 44100 whatever the effect's rate is, so no reading is
        // expected; the point is that set-up and processing run at extreme sizes.
        feed(*t, signals::tone(440.0, 0.5, 44100.0, 4410));
    }
}

TEST(Tuner, NonFiniteSamplesSilenceUntilReset) {
    const float inf = std::numeric_limits<float>::infinity();
    for (float bad : {inf, -inf, std::nanf("")}) {
        SCOPED_TRACE(bad);
        auto t = makeTuner();
        std::vector<float> s = signals::tone(440.0, 0.5, 44100.0, 22050);
        feed(*t, s);
        ASSERT_EQ(t->noteIndex(), 0);
        // One bad sample is enough: the 21949 good ones after it do not bring the note back, and
        // the note shown before it is withdrawn. Only the reset in resume clears the analysis.
        s[100] = bad;
        feed(*t, s);
        EXPECT_EQ(t->noteIndex(), -1);
        t->resume();
        s[100] = 0.0f;
        feed(*t, s);
        EXPECT_EQ(t->noteIndex(), 0);
    }
}

// --- the editor hooks

struct CountingEditor : AEffEditor {
    // The counters are shared by all instances because the test goes on reading them after its
    // editors are deleted.
    static inline std::atomic<int> requests{0};
    static inline std::atomic<int> updates{0};
    static inline std::atomic<int> destroyed{0};
    ~CountingEditor() override { ++destroyed; }
};

// The first hook runs for each processed block, the second when the reference pitch is read again.
// Static lifetime keeps the address valid for any tuner it is attached to. A null editor fails the
// assertion and leaves the hook before anything is counted.
const TunerPlugin::EditorHooks kCountingHooks = {
    [](AEffEditor* e) {
        ASSERT_NE(e, nullptr);
        ++CountingEditor::requests;
    },
    [](AEffEditor* e) {
        ASSERT_NE(e, nullptr);
        ++CountingEditor::updates;
    },
};

TEST(Tuner, EditorHearsOfEveryBlockAndChange) {
    auto t = makeTuner();
    // Ownership passes to the effect with attachEditor; the test must not delete the editor
    // itself.
    auto* editor = new CountingEditor;
    t->attachEditor(editor, &kCountingHooks);
    EXPECT_EQ(t->getEditor(), editor);
    EXPECT_TRUE(t->getAeffect()->flags & effFlagsHasEditor);
    // Counting starts after attaching, so anything the attachment itself triggers is left out.
    CountingEditor::requests = 0;
    CountingEditor::updates = 0;
    float l[4] = {}, r[4] = {};
    float* io[2] = {l, r};
    t->processReplacing(io, io, 4);
    t->processReplacing(io, io, 0);  // an empty block still asks for an update
    t->setBypass(true);
    t->processDoubleReplacing(nullptr, nullptr, 0);
    t->process(io, io, 4);
    // Four process calls give four requests, whether the block was empty, had null buffers or ran
    // under bypass; setBypass itself adds none.
    EXPECT_EQ(CountingEditor::requests, 4);
    const int afterBypass = CountingEditor::updates;
    EXPECT_EQ(afterBypass, 1);  // the reset re-reads Tune
    t->setParameter(0, 0.3f);
    t->setProgram(2);
    EXPECT_EQ(CountingEditor::updates, afterBypass + 2);
    // Detaching deletes the old editor and drops its hooks, so the block that follows leaves the
    // request count at 4.
    t->attachEditor(nullptr, nullptr);
    EXPECT_EQ(CountingEditor::destroyed, 1);
    t->processReplacing(io, io, 4);
    EXPECT_EQ(CountingEditor::requests, 4);
    // An attached editor goes with the effect.
    t->attachEditor(new CountingEditor, &kCountingHooks);
    t.reset();
    EXPECT_EQ(CountingEditor::destroyed, 2);
}

// --- blocks

// The analysis keeps its state in the audio loop for the length of a block and hands
// it back at the end: any way of cutting a signal into blocks must leave every stage
// exactly where feeding it sample by sample does, and show the same readings.
std::vector<double> analysisState(const PitchDetector& d, const TuningResult& r) {
    // Flattens the state of every stage into one list, so two analyses can be compared with a
    // single ==. The comparison is exact, without tolerance, and the 32-bit integers convert to
    // double without loss. State added to a stage is checked only if it is listed here too.
    std::vector<double> v = {d.filter.output, d.filter.x1, d.filter.x2, d.filter.y1, d.filter.y2};
    for (const PolarityTracker* p : {&d.positive, &d.negative}) {
        v.insert(v.end(), {p->previous, p->period, static_cast<double>(p->writePosition()),
                           static_cast<double>(p->next()), static_cast<double>(p->oldest())});
        for (int32_t k = 0; k < PolarityTracker::kListSize; ++k) v.push_back(p->entry(k));
    }
    const PeriodStabiliser& s = d.stabiliser;
    v.insert(v.end(), {static_cast<double>(s.confirmationCount), s.candidatePeriod,
                       static_cast<double>(s.candidateTimeout), s.acceptedPeriod,
                       static_cast<double>(s.acceptedTimeout)});
    v.insert(v.end(), {r.smoothedPeriod, r.frequency, static_cast<double>(r.updateCounter),
                       static_cast<double>(r.noteIndex()), static_cast<double>(r.cents())});
    return v;
}

std::vector<double> analysisState(const TunerPlugin& t) { return analysisState(t.detector(), t.result()); }

TEST(Tuner, BlocksOfAnySizeAnalyseAlike) {
    // A pluck, noise with crossings at every phase of a block, then silence long
    // enough for the pitch to be lost.
    std::vector<float> signal = signals::pluck(90, 0.997, 5u, 30000);
    const std::vector<float> noise = signals::noise(0.2, 17u, 12000);
    signal.insert(signal.end(), noise.begin(), noise.end());
    signal.insert(signal.end(), 20000, 0.0f);
    auto bySample = makeTuner();
    // Blocks of one sample give the reference that all other block sizes are held to.
    const std::vector<std::string> expected = readings(*bySample, signal, 1);
    const std::vector<double> state = analysisState(*bySample);
    for (int block : {2, 7, 64, 512, 4096}) {
        auto t = makeTuner();
        for (const std::string& l : readings(*t, signal, block)) {
            const long sample = std::strtol(l.c_str(), nullptr, 10);
            std::string atSample = "";
            // Each line starts with a sample number, then a space and the reading. There is no
            // break, so the last reference line at or before this sample wins, which relies on
            // ascending order. If none qualifies, atSample stays empty and the comparison fails.
            for (const std::string& e : expected)
                if (std::strtol(e.c_str(), nullptr, 10) <= sample) atSample = e.substr(e.find(' '));
            EXPECT_EQ(l.substr(l.find(' ')), atSample) << "blocks of " << block << ": " << l;
        }
        EXPECT_EQ(analysisState(*t), state) << "blocks of " << block;
    }
}

// Between crossings a block lets samples go by and counts the stabiliser's timeouts and
// the result's update counter down or up for all of them at once; whichever deadline
// falls inside a block (a timeout, a publication, the ring's wrap, a crossing dropping
// out of a list), the state at every block end must be where stepping sample by sample
// leaves it.
TEST(Tuner, StateAtEveryBlockEndIsTheSampleBySampleState) {
    // Two pitches (the second a candidate until confirmed), noise, which keeps
    // candidates coming while the accepted period runs out, silences of several
    // lengths, and a short low tone after a high one, which leaves a candidate that
    // outlives the accepted period in the silence after it.
    std::vector<float> signal;
    for (const std::vector<float>& part :
         {signals::pluck(90, 0.997, 5u, 9000), signals::pluck(137, 0.998, 6u, 9000),
          signals::noise(0.2, 17u, 6000), signals::pluck(90, 0.997, 7u, 6000), std::vector<float>(1500, 0.0f),
          signals::pluck(60, 0.995, 8u, 5000), std::vector<float>(3000, 0.0f),
          signals::noise(0.05, 18u, 3000), std::vector<float>(9000, 0.0f),
          signals::pluck(90, 0.997, 9u, 9000), signals::tone(147.0, 0.5, 44100.0, 900),
          std::vector<float>(7000, 0.0f)})
        signal.insert(signal.end(), part.begin(), part.end());
    // The stages stepped one sample at a time, as the plug-in is set up.
    PitchDetector detector;
    // These stages are driven by hand as the reference: detector first, its result into
    // TuningResult, both configured for the same rate as the effect.
    TuningResult result;
    result.configure(44100.0);
    ASSERT_TRUE(detector.configure(44100.0));
    auto t = makeTuner();
    std::vector<float> out(4096);
    // Both outputs share one scratch buffer since the audio is not checked here. Its 4096 samples
    // must cover the largest block passed in.
    auto process = [&out](TunerPlugin& p, const float* mono, size_t n) {
        float* in[2] = {const_cast<float*>(mono), const_cast<float*>(mono)};
        float* outs[2] = {out.data(), out.data()};
        p.processReplacing(in, outs, static_cast<VstInt32>(n));
    };
    // The sizes add up to 10330 and repeat over a signal of 68400 samples, so block ends fall at
    // different places in each round.
    const size_t sizes[] = {1, 3, 4096, 250, 17, 1024, 2, 777, 4096, 64};
    for (size_t at = 0, k = 0; at < signal.size(); ++k) {
        // The last block is cut to what remains of the signal.
        const size_t n = std::min(sizes[k % (sizeof sizes / sizeof *sizes)], signal.size() - at);
        process(*t, signal.data() + at, n);
        // The effect analyses the sum of its two channels, and both carry the same signal here,
        // hence the sample added to itself in double. This loop also moves at on to the next
        // block.
        for (const size_t end = at + n; at < end; ++at)
            result.step(detector.step(static_cast<double>(signal[at]) + static_cast<double>(signal[at])));
        // Stops at the first block that differs, as later ones would only repeat the difference.
        ASSERT_EQ(analysisState(*t), analysisState(detector, result)) << "after sample " << at - 1;
    }
    // A new rate starts afresh, whatever the silence at the end left to the next block.
    t->setSampleRate(8000.0f);
    auto fresh = makeTuner(8000.0f);
    std::vector<float> low(2000, 0.0f);
    const std::vector<float> pluck = signals::pluck(40, 0.997, 10u, 10000);
    low.insert(low.end(), pluck.begin(), pluck.end());
    // Blocks of 4000 are passed without a check for a tail, so the length, 2000 + 10000, must stay
    // a multiple of 4000.
    for (size_t at = 0; at < low.size(); at += 4000) {
        process(*t, low.data() + at, 4000);
        process(*fresh, low.data() + at, 4000);
        ASSERT_EQ(analysisState(*t), analysisState(*fresh)) << "after sample " << at + 3999;
    }
}

// --- golden readings

// Short generated signals; their readings, sample by sample, are stored in
// tests/fixtures/analysis/<name>.txt. Set ORVANE_WRITE_GOLDEN=1 to rewrite them after
// a deliberate change of behaviour.
struct Golden {
    const char* name;
    // Called twice in each test, once for the fine readings and once for the blocks, so it must
    // return the same samples every time.
    std::vector<float> (*make)();
};

std::vector<float> sweep() { return signals::glide(110.0, 880.0, 0, 44100, 0.4, 44100.0, 44100); }
std::vector<float> plucked() { return signals::pluck(100, 0.996, 1234u, 44100); }
std::vector<float> noise() { return signals::noise(0.3, 99u, 44100); }
std::vector<float> silence() { return std::vector<float>(44100, 0.0f); }

class TunerGolden : public ::testing::TestWithParam<Golden> {};

TEST_P(TunerGolden, ReadingsSampleBySample) {
    auto t = makeTuner();
    const std::vector<std::string> lines = readings(*t, GetParam().make(), 1);
    const std::string path = std::string(ORVANE_FIXTURES_DIR) + "/analysis/" + GetParam().name + ".txt";
    if (std::getenv("ORVANE_WRITE_GOLDEN")) {
        // The stream is closed at the end of this scope, so the new file is complete before it is
        // read back. In this mode the first comparison is with readings just written; the check in
        // blocks still has to hold.
        std::ofstream out(path, std::ios::binary);
        for (const std::string& l : lines) out << l << "\n";
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::vector<std::string> expected;
    for (std::string l; std::getline(in, l);) expected.push_back(l);
    // Equal counts are asserted first, which keeps the indexing in the next line within both
    // lists.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], expected[i]) << "line " << i + 1;
    // Fed in blocks, the readings are those at the block ends.
    auto blocks = makeTuner();
    // 44100 samples make exactly 100 blocks of 441.
    const std::vector<std::string> coarse = readings(*blocks, GetParam().make(), 441);
    for (const std::string& l : coarse) {
        const long sample = std::strtol(l.c_str(), nullptr, 10);
        std::string atSample = "";
        for (const std::string& e : expected)
            if (std::strtol(e.c_str(), nullptr, 10) <= sample) atSample = e.substr(e.find(' '));
        EXPECT_EQ(l.substr(l.find(' ')), atSample) << l;
    }
}

// The name serves both as the fixture's file name and as the suffix of the test name, so it must
// be unique and made of characters googletest accepts there.
INSTANTIATE_TEST_SUITE_P(Fixtures, TunerGolden,
                         ::testing::Values(Golden{"sweep", sweep}, Golden{"plucked", plucked},
                                           Golden{"noise", noise}, Golden{"silence", silence}),
                         [](const ::testing::TestParamInfo<Golden>& p) { return std::string(p.param.name); });

}  // namespace
