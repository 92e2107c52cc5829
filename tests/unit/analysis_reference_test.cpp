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

namespace {

struct Signal {
    double rate = 0.0;
    int64_t length = 0;
    double f0 = 0.0, f1 = 0.0;
    int64_t glideStart = 0, glideEnd = 0;
    double amp = 0.0, decay = 1.0;
    int64_t stop = 0, restart = 0;
    double rightScale = 0.0;
    double dc = 0.0;
    int64_t burstEvery = 0, burstLength = 0;
    int64_t burstSwitch = 0, burstEvery2 = 0;
    double noise = 0.0;
    double clip = 0.0;
    double hold = 0.0;
    double tune = 440.0;
    // Control changes made before the sample of that index (-1: none).
    int64_t tuneAt = -1;
    double tune2 = 440.0;
    int64_t bypassOn = -1, bypassOff = -1;
    int64_t reconfigureAt = -1;
};

struct Expectation {
    Signal signal;
    std::string sampleHash;
    std::string estimateHash;            // "hash count"
    std::vector<std::string> estimates;  // "est INDEX HEX", the first few
    std::vector<std::string> events;     // "pub ...", "clear ..." and "reset ..."
    bool complete = false;
};

double parseDouble(const std::string& text) {
    double v = 0.0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    EXPECT_TRUE(r.ec == std::errc() && r.ptr == text.data() + text.size()) << "not a number: " << text;
    return v;
}

int64_t parseInt(const std::string& text) {
    int64_t v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    EXPECT_TRUE(r.ec == std::errc() && r.ptr == text.data() + text.size()) << "not an integer: " << text;
    return v;
}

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
        if (key == "pub" || key == "clear" || key == "reset") {
            e.events.push_back(line);
        } else if (key == "est") {
            std::string index, hex;
            words >> index >> hex;  // the decimal column is for people reading the file
            e.estimates.push_back("est " + index + " " + hex);
        } else {
            std::string rest;
            std::getline(words >> std::ws, rest);
            values[key] = rest;
        }
    }
    Signal& s = e.signal;
    s.rate = parseDouble(values["rate"]);
    s.length = parseInt(values["length"]);
    s.f0 = parseDouble(values["f0"]);
    s.f1 = parseDouble(values["f1"]);
    s.glideStart = parseInt(values["glide_start"]);
    s.glideEnd = parseInt(values["glide_end"]);
    s.amp = parseDouble(values["amp"]);
    s.decay = parseDouble(values["decay"]);
    s.stop = parseInt(values["stop"]);
    s.restart = parseInt(values["restart"]);
    s.rightScale = parseDouble(values["right_scale"]);
    s.dc = parseDouble(values["dc"]);
    s.burstEvery = parseInt(values["burst_every"]);
    s.burstLength = parseInt(values["burst_len"]);
    s.burstSwitch = parseInt(values["burst_switch"]);
    s.burstEvery2 = parseInt(values["burst_every2"]);
    s.noise = parseDouble(values["noise"]);
    s.clip = parseDouble(values["clip"]);
    s.hold = parseDouble(values["hold"]);
    s.tune = parseDouble(values["tune"]);
    s.tuneAt = parseInt(values["tune_at"]);
    s.tune2 = parseDouble(values["tune2"]);
    s.bypassOn = parseInt(values["bypass_on"]);
    s.bypassOff = parseInt(values["bypass_off"]);
    s.reconfigureAt = parseInt(values["reconfigure_at"]);
    e.sampleHash = values["samplehash"];
    e.estimateHash = values["esthash"];
    return e;
}

// The model's sine: an odd polynomial on [-pi/2, pi/2]. Only sameness matters here.
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPi = 6.283185307179586;

double polySin(double x) {
    if (x > kHalfPi) {
        x = kPi - x;
    } else if (x < -kHalfPi) {
        x = -kPi - x;
    }
    const double x2 = x * x;
    return x * (1.0 + x2 * (-0.16666666666666666 +
                            x2 * (0.008333333333333333 +
                                  x2 * (-0.0001984126984126984 +
                                        x2 * (2.7557319223985893e-06 + x2 * -2.505210838544172e-08)))));
}

// A sine of amplitude amp (times decay each sample), clipped to [-clip, clip] when
// clip > 0, plus dc, held at hold from stop until restart, its frequency moving
// linearly from f0 to f1 between glideStart and glideEnd; with burstEvery > 0 it
// sounds only for the first burstLength samples of every burstEvery (hold between
// them), each burst from phase 0 (from burstSwitch on every burstEvery2, the first at
// burstSwitch, none when burstEvery2 is 0); noise adds a uniform value in
// [-noise/2, noise/2) from a 32-bit linear congruential generator while it sounds.
void generate(const Signal& s, std::vector<float>& left, std::vector<float>& right) {
    double phase = 0.0;
    double amp = s.amp;
    uint32_t seed = 12345;
    for (int64_t i = 0; i < s.length; ++i) {
        bool on = i < s.stop || i >= s.restart;
        if ((i < s.burstSwitch ? s.burstEvery : s.burstEvery2) > 0) {
            const int64_t k = i < s.burstSwitch ? i % s.burstEvery : (i - s.burstSwitch) % s.burstEvery2;
            if (k == 0) phase = 0.0;
            on = on && k < s.burstLength;
        }
        double value = s.hold;
        if (on) {
            seed = seed * 1664525u + 1013904223u;
            double tone = amp * polySin(phase);
            if (s.clip > 0.0) tone = std::max(-s.clip, std::min(s.clip, tone));
            value = s.dc + tone + s.noise * (static_cast<double>(seed) / 4294967296.0 - 0.5);
        }
        left.push_back(static_cast<float>(value));
        right.push_back(static_cast<float>(value * s.rightScale));
        double f = s.f1;
        if (i < s.glideStart) {
            f = s.f0;
        } else if (i < s.glideEnd) {
            f = s.f0 + (s.f1 - s.f0) * (static_cast<double>(i - s.glideStart) /
                                        static_cast<double>(s.glideEnd - s.glideStart));
        }
        phase = phase + f * kTwoPi / s.rate;
        if (phase >= kPi) phase = phase - kTwoPi;
        amp = amp * s.decay;
    }
}

struct Fnv {
    uint64_t h = 0xCBF29CE484222325ull;
    void add(uint64_t word, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            h ^= (word >> (8 * i)) & 0xFFu;
            h *= 0x100000001B3ull;
        }
    }
    std::string text() const {
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016" PRIx64, h);
        return buf;
    }
};

uint32_t bitsOf(float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

uint64_t bitsOf(double d) {
    uint64_t u = 0;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

struct Analysis {
    std::string estimateHash;
    std::vector<std::string> estimates;
    std::vector<std::string> events;
};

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

Analysis analyse(const Signal& s, Entry entry, const std::vector<float>& left,
                 const std::vector<float>& right, size_t listed) {
    Analysis run;
    TunerPlugin tuner(nullptr);
    tuner.setSampleRate(static_cast<float>(s.rate));
    if (s.tune != 440.0)
        tuner.setParameter(TunerPlugin::kTuneIndex, static_cast<float>((s.tune - 435.0) / 10.0));
    EXPECT_EQ(tuner.referencePitch(), s.tune);

    Fnv estimateHash;
    int64_t estimateCount = 0;
    bool held = false;
    bool bypassed = false;
    char line[128];
    for (size_t i = 0; i < left.size(); ++i) {
        const auto index = static_cast<int64_t>(i);
        if (index == s.tuneAt) {
            tuner.setParameter(TunerPlugin::kTuneIndex, static_cast<float>((s.tune2 - 435.0) / 10.0));
            EXPECT_EQ(tuner.referencePitch(), s.tune2);
        }
        if (index == s.reconfigureAt) {
            tuner.setSampleRate(static_cast<float>(s.rate));
            std::snprintf(
                line, sizeof line,
                showsNothing(tuner) ? "reset %zu" : "reset %zu, but the result still shows something", i);
            run.events.push_back(line);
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
        processOne(tuner, entry, left[i], right[i]);
        // A bypassed sample leaves the trackers as they were: nothing to read.
        if (bypassed) continue;

        const PitchDetector& detector = tuner.detector();
        const double p = detector.positive.period;
        const double n = detector.negative.period;
        const double d = !(n < p) ? n : p;
        if (d != 0.0 && !std::isnan(d)) {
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
        if (nowHeld && result.updateCounter == 0) {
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
        samples.add(bitsOf(left[i]), 4);
        samples.add(bitsOf(right[i]), 4);
    }
    // Without the same input bits the rest compares nothing.
    ASSERT_EQ(samples.text(), e.sampleHash) << c.name << ": the generated signal differs from the model's";

    const Analysis run = analyse(e.signal, c.entry, left, right, e.estimates.size());
    EXPECT_EQ(firstDifference(e.estimates, run.estimates), "") << c.what << ": period estimates";
    EXPECT_EQ(run.estimateHash, e.estimateHash) << c.what << ": hash and number of all period estimates";
    EXPECT_EQ(firstDifference(e.events, run.events), "") << c.what << ": publications and clearings";
}

INSTANTIATE_TEST_SUITE_P(Signals, AnalysisReference, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
