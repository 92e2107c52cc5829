// The tuner against an independent model of its analysis (tools/reference/pitch_model.py).
//
// Each expectation file describes a test signal by its parameters and lists what the
// model computed for it: a hash of the 32-bit input samples, a hash of every period
// estimate that reaches the stabiliser (the larger of the two trackers' estimates at
// each analysed sample where one was found, NaN excepted) with the first few listed, and every publication,
// clearing and reset of the result with the sample it happened at. The signal is rebuilt here from + - * /
// only, so the inputs are the same bits on every platform, and fed through one of the
// effect's audio entry points one sample at a time, with the Tune and bypass changes
// the file asks for made between samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tuner/TunerPlugin.h"
#include "unit/analysis_reference_signal.h"

namespace {

using refsignal::bitsOf;
using refsignal::Fnv;
using refsignal::generate;
using refsignal::Signal;

struct Expectation {
    Signal signal;
    std::string sampleHash;
    std::string estimateHash;            // "hash count"
    std::vector<std::string> estimates;  // "est INDEX HEX", the first few
    std::vector<std::string> events;     // "pub ...", "clear ..." and "reset ..."
    // Set only by the "end" line, so a file that was cut off is told apart from one that expects
    // few estimates or events.
    bool complete = false;
};

// Sorts each line by its first word: events and estimates go into their lists in file order,
// everything else into a key/value map that readSignal and the two hashes are taken from. The
// checks are EXPECT because a function that returns a value can't use ASSERT. With no file the
// loop ends at once, complete stays false, and the caller's ASSERT stops the test.
Expectation load(const std::string& name) {
    Expectation e;
    std::ifstream in(std::string(ORVANE_FIXTURES_DIR "/analysis-reference/") + name + ".txt");
    EXPECT_TRUE(in.good()) << "missing expectation file for " << name;
    std::map<std::string, std::string> values;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "end") {
            e.complete = true;
            break;
        }
        // Event lines are kept verbatim, so their spacing has to match the snprintf formats in
        // analyse exactly.
        if (key == "pub" || key == "clear" || key == "reset") {
            e.events.push_back(line);
        } else if (key == "est") {
            // Rebuilt with single spaces, so the columns may be aligned freely in the file and the
            // text still equals the "est" lines analyse prints.
            std::string index, hex;
            words >> index >> hex;  // the decimal column is for people reading the file
            e.estimates.push_back("est " + index + " " + hex);
        } else {
            std::string rest;
            // Takes the remainder of the line rather than one word, because the esthash value is
            // itself two words, hash and count. A key without a value is stored as an empty text,
            // which readSignal reports for a signal parameter. A repeated key keeps its last
            // value.
            std::getline(words >> std::ws, rest);
            values[key] = rest;
        }
    }
    const std::string bad = refsignal::readSignal(values, e.signal);
    EXPECT_EQ(bad, "") << name << ": a signal parameter is missing or not a number";
    // A missing hash key yields an empty text here, which can't equal the 16 digits Fnv::text
    // gives, so the comparison fails instead of passing unnoticed.
    e.sampleHash = values["samplehash"];
    e.estimateHash = values["esthash"];
    return e;
}

struct Analysis {
    std::string estimateHash;
    std::vector<std::string> estimates;
    std::vector<std::string> events;
};

// All five readings have to be blank. The cents number alone proves nothing, since 0 is also a
// perfectly tuned note, and the note index must be -1 because 0 stands for A.
bool showsNothing(const TunerPlugin& tuner) {
    char frequency[16];
    char cents[16];
    tuner.readFrequencyText(frequency, sizeof frequency);
    tuner.readCentText(cents, sizeof cents);
    return frequency[0] == 0 && tuner.noteName()[0] == 0 && cents[0] == 0 && tuner.noteIndex() == -1 &&
           tuner.cents() == 0;
}

// The three audio entry points run the same analysis; each case names the one it uses.
enum class Entry { Replacing, DoubleReplacing, Accumulating };

// Runs a block of a single frame, so that analyse can read the detector and the result after every
// sample. The outputs are thrown away, but they start at 0 so that an entry that adds to them
// reads a defined value.
void processOne(TunerPlugin& tuner, Entry entry, float left, float right) {
    if (entry == Entry::DoubleReplacing) {
        double l = left;
        double r = right;
        double outL = 0.0;
        double outR = 0.0;
        double* in[2] = {&l, &r};
        double* out[2] = {&outL, &outR};
        tuner.processDoubleReplacing(in, out, 1);
        return;
    }
    float l = left;
    float r = right;
    float outL = 0.0f;
    float outR = 0.0f;
    float* in[2] = {&l, &r};
    float* out[2] = {&outL, &outR};
    if (entry == Entry::Accumulating) {
        tuner.process(in, out, 1);
    } else {
        tuner.processReplacing(in, out, 1);
    }
}

// Plays the whole signal through one fresh tuner and writes down what happens in the same text
// form as the expectation file. For each sample, control changes come first, then the sample is
// processed, then the period estimate is read, then the result. That order decides which index an
// event carries. Both channels must have the same length; listed limits only how many estimates
// are written out.
Analysis analyse(const Signal& s, Entry entry, const std::vector<float>& left,
                 const std::vector<float>& right, size_t listed) {
    Analysis run;
    TunerPlugin tuner(nullptr);
    tuner.setSampleRate(static_cast<float>(s.rate));
    // The parameter is the distance above 435 Hz divided by 10: 445 Hz gives 1.0, 441 Hz gives
    // 0.6. At 440 Hz it is left untouched, so the check below covers the tuner's initial pitch as
    // well.
    if (s.tune != 440.0)
        tuner.setParameter(TunerPlugin::kTuneIndex, static_cast<float>((s.tune - 435.0) / 10.0));
    // Compared exactly although the value went through a float that can't hold 0.6: a reference
    // slightly off would shift the cents against the model.
    EXPECT_EQ(tuner.referencePitch(), s.tune);

    Fnv estimateHash;
    int64_t estimateCount = 0;
    // Whether a pitch was held after the previous sample that was read; a clearing is the step
    // from held to not held.
    bool held = false;
    bool bypassed = false;
    char line[128];
    for (size_t i = 0; i < left.size(); ++i) {
        const auto index = static_cast<int64_t>(i);
        // Changes that a signal doesn't use are at -1, which no index equals.
        if (index == s.tuneAt) {
            tuner.setParameter(TunerPlugin::kTuneIndex, static_cast<float>((s.tune2 - 435.0) / 10.0));
            EXPECT_EQ(tuner.referencePitch(), s.tune2);
        }
        if (index == s.reconfigureAt) {
            tuner.setSampleRate(static_cast<float>(s.rate));
            // The reset is logged whether or not a pitch was showing. If anything is still
            // displayed, the longer text can't match the expected line, so the event comparison
            // fails at this very sample.
            std::snprintf(
                line, sizeof line,
                showsNothing(tuner) ? "reset %zu" : "reset %zu, but the result still shows something", i);
            run.events.push_back(line);
            // Without this the same loss of pitch would be logged again below as a "clear".
            held = false;
        }
        if (index == s.bypassOn) {
            EXPECT_TRUE(tuner.setBypass(true));
            bypassed = true;
            std::snprintf(
                line, sizeof line,
                showsNothing(tuner) ? "reset %zu" : "reset %zu, but the result still shows something", i);
            run.events.push_back(line);
            held = false;
        }
        if (index == s.bypassOff) {
            EXPECT_TRUE(tuner.setBypass(false));
            bypassed = false;
        }
        // Bypassed samples go through the entry point too. If the analysis ran on during bypass,
        // the estimates after it would differ from the model's.
        processOne(tuner, entry, left[i], right[i]);
        // A bypassed sample leaves the trackers as they were: nothing to read.
        if (bypassed) continue;

        const PitchDetector& detector = tuner.detector();
        const double p = detector.positive.period;
        const double n = detector.negative.period;
        // Picks the larger estimate, with 0 meaning none: p = 0 and n = 100.2 gives n, the reverse
        // gives p. A comparison with NaN is false, so n is taken whenever either one is NaN.
        // std::fmax would return the number instead and hash an estimate the model leaves out.
        const double d = !(n < p) ? n : p;
        // Infinity passes this test on purpose: such estimates reach the stabiliser and count in
        // the hash.
        if (d != 0.0 && !std::isnan(d)) {
            // Twelve bytes per estimate, low byte first: the index in four, then the bits of the
            // double in eight. Width and order are part of the hash, so changing them invalidates
            // every esthash value.
            estimateHash.add(i, 4);
            estimateHash.add(bitsOf(d), 8);
            ++estimateCount;
            if (run.estimates.size() < listed) {
                std::snprintf(line, sizeof line, "est %zu %016" PRIx64, i, bitsOf(d));
                run.estimates.push_back(line);
            }
        }

        const TuningResult& result = tuner.result();
        const bool nowHeld = result.smoothedPeriod != 0.0;
        char frequency[16];
        char cents[16];
        tuner.readFrequencyText(frequency, sizeof frequency);
        tuner.readCentText(cents, sizeof cents);
        // A counter of 0 marks the sample of a publication, but only while a pitch is held: the
        // counter keeps its value when the pitch is lost, so without the first condition a resting
        // 0 would be logged at every sample.
        if (nowHeld && result.updateCounter == 0) {
            // For 1000 Hz against 440 Hz the part after the index reads "1000.00Hz B +21 2 21":
            // the three displayed texts, then note index and cents as numbers.
            std::snprintf(line, sizeof line, "pub %zu %s %s %s %d %d", i, frequency, tuner.noteName(), cents,
                          static_cast<int>(tuner.noteIndex()), static_cast<int>(tuner.cents()));
            run.events.push_back(line);
        } else if (held && !nowHeld) {
            std::snprintf(
                line, sizeof line,
                showsNothing(tuner) ? "clear %zu" : "clear %zu, but the result still shows something", i);
            run.events.push_back(line);
        }
        held = nowHeld;
    }
    // The same "hash count" form as the esthash value.
    run.estimateHash = estimateHash.text() + " " + std::to_string(estimateCount);
    return run;
}

// The first line where two sequences part, for a readable failure.
std::string firstDifference(const std::vector<std::string>& expected,
                            const std::vector<std::string>& actual) {
    for (size_t i = 0; i < expected.size() || i < actual.size(); ++i) {
        const std::string e = i < expected.size() ? expected[i] : "(nothing)";
        const std::string a = i < actual.size() ? actual[i] : "(nothing)";
        if (e != a) return "line " + std::to_string(i) + ": expected \"" + e + "\", got \"" + a + "\"";
    }
    return "";
}

// The name is both the stem of the expectation file and the suffix of the test's name, so it must
// be unique and use only letters, digits and underscores, as GoogleTest demands.
struct Case {
    const char* name;
    Entry entry;
    const char* what;
};

const Case kCases[] = {
    // every crossing of either polarity gives an estimate; acceptance with the 17th
    {"sine440", Entry::Replacing, "clean 440 Hz sine"},
    {"tone1000", Entry::Replacing, "1000 Hz on the left channel only: B +21"},
    {"glide440to466", Entry::Replacing, "a semitone step without a gap glides over several publications"},
    {"decay48k", Entry::DoubleReplacing,
     "48 kHz, decaying below the threshold, left + right not exact in float (64-bit entry)"},
    {"stop440", Entry::Replacing,
     "the accepted period runs out; a pause of more than two ring lengths, then the tone again"},
    {"lowE", Entry::Accumulating, "82.41 Hz: E 0 (accumulating entry)"},
    {"tune445", Entry::Replacing, "440 Hz against Tune at 445 Hz"},
    {"longest30", Entry::Replacing, "a distance of the longest period is examined, one more is skipped"},
    {"shortest1530", Entry::Replacing, "distances of 28 skipped, 29 (the shortest) examined"},
    {"jump440to660", Entry::Replacing, "a fifth up before acceptance: the confirmations start again"},
    {"jump660to440", Entry::Replacing, "a fifth down after acceptance: replaced only once confirmed"},
    {"pause440", Entry::Replacing,
     "a pause longer than the candidate's timeout: the confirmations start again"},
    {"offset440", Entry::Replacing, "a lopsided waveform: scores scale by the largest magnitude"},
    {"rate3975", Entry::Replacing,
     "half the rate below the nominal cut-off; longest period 132.5 rounds to 132"},
    {"bursts", Entry::Replacing, "identical bursts after silence: scores of exactly 0"},
    {"bursts700to770", Entry::Replacing, "a ratio of exactly 1.1 to the accepted period does not replace it"},
    {"timeout700", Entry::Replacing,
     "an estimate in the sample the accepted period times out comes too late"},
    {"bypass440", Entry::Replacing, "bypass for a while: cleared at once, analysis frozen, then continued"},
    {"reset440", Entry::Replacing,
     "a reset alone: filter and stabiliser start again, the crossing lists do not"},
    {"reconfigure440", Entry::Replacing, "the rate set again: new crossing lists, everything cleared"},
    {"rate96k", Entry::Replacing, "110 Hz at 96 kHz"},
    {"rate8000", Entry::Replacing, "middle C at 8 kHz, where the cut-off is the nominal one"},
    {"tune441", Entry::Replacing, "Tune moved while a tone is held"},
    {"noisy196", Entry::Replacing, "196 Hz in noise"},
    {"noisy440", Entry::Replacing, "440 Hz in noise"},
    {"noisier440", Entry::Replacing, "440 Hz in more noise: estimates but no pitch"},
    {"noisy55", Entry::Replacing, "55 Hz in noise: a full crossing list"},
    {"faint440", Entry::Replacing,
     "sparse unmatched crossings leave the list when their samples are overwritten"},
    {"flathold", Entry::Replacing,
     "a level held flat revives crossings; their infinite estimates restart the confirmations"},
};

// GoogleTest finds this through the namespace of Case. Without it, a case would be printed as raw
// bytes, pointers included.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class AnalysisReference : public ::testing::TestWithParam<Case> {};

TEST_P(AnalysisReference, MatchesTheModelSampleBySample) {
    const Case& c = GetParam();
    const Expectation e = load(c.name);
    ASSERT_TRUE(e.complete) << c.name << ": expectation file cut short";

    std::vector<float> left, right;
    generate(e.signal, left, right);
    Fnv samples;
    for (size_t i = 0; i < left.size(); ++i) {
        // Left then right for each frame, four bytes each; the model's samplehash depends on this
        // interleaving.
        samples.add(bitsOf(left[i]), 4);
        samples.add(bitsOf(right[i]), 4);
    }
    // Without the same input bits the rest compares nothing.
    ASSERT_EQ(samples.text(), e.sampleHash) << c.name << ": the generated signal differs from the model's";

    // Lists as many estimates as the file does, so a surplus shows up only in the count and hash
    // checked below.
    const Analysis run = analyse(e.signal, c.entry, left, right, e.estimates.size());
    EXPECT_EQ(firstDifference(e.estimates, run.estimates), "") << c.what << ": period estimates";
    EXPECT_EQ(run.estimateHash, e.estimateHash) << c.what << ": hash and number of all period estimates";
    EXPECT_EQ(firstDifference(e.events, run.events), "") << c.what << ": publications and clearings";
}

INSTANTIATE_TEST_SUITE_P(Signals, AnalysisReference, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
