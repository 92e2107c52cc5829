// Orvane Level through its own operations: the tables a host reads, the audio of
// every setting against products computed here, ramps, the meters' ballistics
// against the signal, the history, the status text and the commands.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "level/LevelPlugin.h"
#include "params/JtFeature.h"

namespace {

// The expected lengths in the tests follow from this rate: 66150 samples of peak hold are 1.5 s, a
// ramp of 441 samples is 10 ms.
constexpr double kRate = 44100.0;

// Gives a fresh effect that the caller owns. The rate is set before anything is processed, because
// the hold and ramp lengths are derived from it.
std::unique_ptr<LevelPlugin> makeLevel(audioMasterCallback host = nullptr) {
    auto level = std::make_unique<LevelPlugin>(host);
    level->setSampleRate(static_cast<float>(kRate));
    return level;
}

// The normalised value of a plain one, through the parameter's own mapping.
void setPlain(LevelPlugin& level, int32_t index, double value) {
    // setParameterValue takes the 0..1 position, so the plain value is mapped first: a gain of -6
    // dB on the -24..12 scale becomes 18/36 = 0.5.
    level.setParameterValue(index, level.parameter(index)->toNormalised(value));
}

// Compares samples as integers, since == would call -0.0 equal to 0.0 and a NaN unequal to itself.
// memcpy reads the representation without breaking the aliasing rules.
uint32_t bits(float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
uint64_t bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// A stereo signal with what a copy must keep: signed zeros, NaN, infinities,
// subnormals, the extremes of the type, then noise.
template <typename Sample>
std::vector<Sample> awkward(size_t n, uint32_t seed) {
    using L = std::numeric_limits<Sample>;
    // These ten values fill indices 0 to 9, which is why several tests start their comparison at
    // 10.
    std::vector<Sample> v = {Sample(0),       -Sample(0),       L::quiet_NaN(), L::infinity(), -L::infinity(),
                             L::denorm_min(), -L::denorm_min(), L::max(),       L::lowest(),   L::min()};
    // The noise depends on the seed alone, so a run can be repeated. Callers give left and right
    // different seeds, so that exchanged channels would show.
    while (v.size() < n) {
        // The unsigned arithmetic wraps modulo 2^32, which is well defined and part of how the
        // sequence is made.
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits divided by 2^23 lie in 0..2, so the sample lies in -1.5..1.5 and goes
        // beyond full scale, where a clipped output would be noticed.
        v.push_back(static_cast<Sample>((static_cast<double>(seed >> 8) / 8388608.0 - 1.0) * 1.5));
    }
    // Matters for n below ten, where the fixed values alone are already too many.
    v.resize(n);
    return v;
}

// Runs a stereo signal through one entry point in blocks; out starts as given (the
// accumulating entry adds to it).
enum class Entry { kReplacing, kDouble, kAccumulating };

// The other vectors must be at least as long as l, and block must not be zero or the loop would
// not advance. The effect keeps its state from block to block and from call to call.
template <typename Sample>
void run(LevelPlugin& level, Entry entry, const std::vector<Sample>& l, const std::vector<Sample>& r,
         std::vector<Sample>& outL, std::vector<Sample>& outR, size_t block) {
    for (size_t start = 0; start < l.size(); start += block) {
        // The last block takes what is left: 9000 samples in blocks of 512 end with one of 296.
        const auto n = static_cast<VstInt32>(std::min(block, l.size() - start));
        // The processing calls take pointers to non-const samples for their inputs too, hence the
        // casts.
        Sample* in[2] = {const_cast<Sample*>(l.data()) + start, const_cast<Sample*>(r.data()) + start};
        Sample* out[2] = {outL.data() + start, outR.data() + start};
        // Decided at compile time, so the calls taking float pointers are not compiled for double.
        // For double samples the entry argument is therefore not looked at.
        if constexpr (std::is_same_v<Sample, double>) {
            level.processDoubleReplacing(in, out, n);
        } else if (entry == Entry::kAccumulating) {
            level.process(in, out, n);
        } else {
            level.processReplacing(in, out, n);
        }
    }
}

// Constant stereo input, n frames, through processReplacing in blocks; the output.
struct Stereo {
    std::vector<float> l, r;
};
// The effect carries its ramps and meters over to the next call, so tests use a first call to
// settle it and a second one to measure.
Stereo runConstant(LevelPlugin& level, float left, float right, size_t n, size_t block = 512) {
    const std::vector<float> l(n, left), r(n, right);
    Stereo out{std::vector<float>(n), std::vector<float>(n)};
    run(level, Entry::kReplacing, l, r, out.l, out.r, block);
    return out;
}

// --- tables

TEST(Level, RecordNamesAndTables) {
    auto level = makeLevel();
    AEffect* e = level->getAeffect();
    EXPECT_EQ(e->uniqueID, 0x776b4c76);  // 'wkLv'
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->numPrograms, 10);
    EXPECT_EQ(e->numParams, 6);
    EXPECT_TRUE(e->flags & effFlagsCanReplacing);
    EXPECT_TRUE(e->flags & effFlagsCanDoubleReplacing);
    EXPECT_FALSE(e->flags & effFlagsProgramChunks);
    EXPECT_TRUE(level->isComplete());
    char text[80] = "";
    EXPECT_TRUE(level->getEffectName(text));
    EXPECT_STREQ(text, "Orvane Level");
    EXPECT_TRUE(level->getProductString(text));
    EXPECT_STREQ(text, "Orvane Level");
    EXPECT_TRUE(level->getVendorString(text));
    EXPECT_STREQ(text, "Vorl");
    // The answers are 1 for yes, -1 for no and 0 for not known. The match is case-sensitive, so
    // "Bypass" is unknown although "bypass" is supported.
    EXPECT_EQ(level->canDo("bypass"), 1);
    EXPECT_EQ(level->canDo("2in2out"), 1);
    EXPECT_EQ(level->canDo("receiveVstMidiEvent"), -1);
    EXPECT_EQ(level->canDo("Bypass"), 0);
    EXPECT_EQ(level->canDo(nullptr), 0);

    struct ParameterRow {
        const char* name;
        const char* label;
        const char* display;
    };
    const ParameterRow rows[] = {{"Gain", "dB", "0.0"}, {"Balance", "%", "0"}, {"Mute", "", "0"},
                                 {"Polarity", "", "0"}, {"Route", "", "0"},    {"Dim", "", "0"}};
    // The row number is the parameter index a host uses, so reordering the parameters fails here.
    // Looking the name up again must lead back to the same index.
    for (int32_t i = 0; i < 6; ++i) {
        level->getParameterName(i, text);
        EXPECT_STREQ(text, rows[i].name) << i;
        level->getParameterLabel(i, text);
        EXPECT_STREQ(text, rows[i].label) << i;
        level->getParameterDisplay(i, text);
        EXPECT_STREQ(text, rows[i].display) << i;
        EXPECT_EQ(level->findParameterIndex(rows[i].name), i);
    }

    const char* programs[] = {"Unity",      "-6 dB",    "-12 dB",        "+6 dB",     "Mono check",
                              "Swap sides", "Mid/Side", "Polarity flip", "Left only", "Muted"};
    for (int32_t p = 0; p < 10; ++p) {
        EXPECT_TRUE(level->getProgramNameIndexed(0, p, text));
        EXPECT_STREQ(text, programs[p]) << p;
    }
    // Selecting a program has to move the live parameters too, which the gain's display shows.
    level->setProgram(1);
    level->getParameterDisplay(LevelPlugin::kGain, text);
    EXPECT_STREQ(text, "-6.0");

    struct FeatureRow {
        const char* name;
        const char* type;
    };
    const FeatureRow features[] = {{"PeakL", "double"},      {"PeakR", "double"}, {"LevelL", "double"},
                                   {"LevelR", "double"},     {"SegL", "long"},    {"SegR", "long"},
                                   {"History", "JtHistory"}, {"Status", "char*"}};
    // Stops the test on a different count, because the loop below uses the same index for the
    // effect's features and for the eight rows.
    ASSERT_EQ(level->featureCount(), 8);
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_STREQ(level->feature(i)->name(), features[i].name);
        // The type text tells a reader how to cast the untyped value pointer, so it has to match
        // what the pointer leads to.
        EXPECT_TRUE(level->feature(i)->hasType(features[i].type)) << features[i].name;
        EXPECT_NE(level->feature(i)->value(), nullptr);
    }
    // Feature and command names are found regardless of case, and the history feature's value is
    // the address of the effect's own history, not of a copy.
    EXPECT_EQ(level->findFeature("history")->value(), &level->history());
    ASSERT_EQ(level->commandCount(), 3);
    EXPECT_EQ(level->findCommandIndex("resetpeaks"), 0);
    EXPECT_EQ(level->findCommandIndex("ResetHistory"), 1);
    EXPECT_EQ(level->findCommandIndex("UNITY"), 2);
}

TEST(Level, GainFactors) {
    // Compared exactly: a factor even one rounding step away from 1 would alter samples that the
    // default settings must pass unchanged. The others follow 10^(dB/20), for example 10^(-6/20) =
    // 0.50119.
    EXPECT_EQ(LevelPlugin::gainFactor(0.0), 1.0);
    EXPECT_DOUBLE_EQ(LevelPlugin::gainFactor(-6.0), 0.5011872336272722);
    EXPECT_DOUBLE_EQ(LevelPlugin::gainFactor(-20.0), 0.1);
    EXPECT_DOUBLE_EQ(LevelPlugin::gainFactor(12.0), 3.9810717055349722);
}

// --- audio

TEST(Level, DefaultsAreBitExactThroughEveryEntryPoint) {
    // The sizes cover a single sample, one that leaves a remainder (9000 = 1285 x 7 + 5), and a
    // block larger than the ramp.
    for (size_t block : {1u, 7u, 512u, 4096u}) {
        SCOPED_TRACE(block);
        auto level = makeLevel();
        const std::vector<float> l = awkward<float>(9000, 1), r = awkward<float>(9000, 2);
        // The outputs start at 5 so that an entry point that adds instead of replacing, or skips
        // samples, is caught.
        std::vector<float> outL(l.size(), 5.0f), outR(l.size(), 5.0f);
        run(level.operator*(), Entry::kReplacing, l, r, outL, outR, block);
        for (size_t i = 0; i < l.size(); ++i) {
            ASSERT_EQ(bits(outL[i]), bits(l[i])) << i;
            ASSERT_EQ(bits(outR[i]), bits(r[i])) << i;
        }

        // The same effect goes on, so the infinities and NaNs it has already processed must leave
        // no trace in the audio of the next two runs.
        const std::vector<double> dl = awkward<double>(9000, 3), dr = awkward<double>(9000, 4);
        std::vector<double> doutL(dl.size()), doutR(dl.size());
        run(*level, Entry::kDouble, dl, dr, doutL, doutR, block);
        for (size_t i = 0; i < dl.size(); ++i) {
            ASSERT_EQ(bits(doutL[i]), bits(dl[i])) << i;
            ASSERT_EQ(bits(doutR[i]), bits(dr[i])) << i;
        }

        // Accumulating: the host's dry signal plus the input, as float addition.
        const std::vector<float> dry = awkward<float>(9000, 5);
        std::vector<float> accL = dry, accR = dry;
        run(*level, Entry::kAccumulating, l, r, accL, accR, block);
        // Starts after the ten fixed values: at index 2 a NaN is added to a NaN, and the exact
        // bits of such a sum are not something to rely on.
        for (size_t i = 10; i < l.size(); ++i) {
            ASSERT_EQ(bits(accL[i]), bits(dry[i] + l[i])) << i;
            ASSERT_EQ(bits(accR[i]), bits(dry[i] + r[i])) << i;
        }
    }
}

// Every setting: what the left and right outputs are, given L and R.
struct SettingCase {
    const char* what;
    // Applied in this order through setPlain; parameters not listed keep their defaults.
    std::vector<std::pair<int32_t, double>> plain;  // parameter, plain value
    // For mid/side the four are 0.5, 0.5, 0.5 and -0.5: the left output is half the sum of the
    // inputs, the right half their difference.
    double ll, lr, rl, rr;                          // left = ll L + lr R, right = rl L + rr R
};

TEST(Level, SettingsGiveTheirMatrixOnceTheRampEnded) {
    const double g6 = 0.5011872336272722;
    // The combined rows also fix the order of the stages. With swap and balance +20 the left
    // output is R x 0.8 x g6, so the balance attenuates the output side after the routing, not the
    // input that came from the left.
    const std::vector<SettingCase> cases = {
        {"-6.0 dB", {{LevelPlugin::kGain, -6.0}}, g6, 0, 0, g6},
        {"+12.0 dB", {{LevelPlugin::kGain, 12.0}}, 3.9810717055349722, 0, 0, 3.9810717055349722},
        {"-24.0 dB", {{LevelPlugin::kGain, -24.0}}, 0.06309573444801933, 0, 0, 0.06309573444801933},
        {"balance +50", {{LevelPlugin::kBalance, 50.0}}, 0.5, 0, 0, 1},
        {"balance -100", {{LevelPlugin::kBalance, -100.0}}, 1, 0, 0, 0},
        {"balance -25", {{LevelPlugin::kBalance, -25.0}}, 1, 0, 0, 0.75},
        {"mute", {{LevelPlugin::kMute, 1.0}}, 0, 0, 0, 0},
        {"polarity", {{LevelPlugin::kPolarity, 1.0}}, -1, 0, 0, -1},
        {"mono", {{LevelPlugin::kRoute, 1.0}}, 0.5, 0.5, 0.5, 0.5},
        {"swap", {{LevelPlugin::kRoute, 2.0}}, 0, 1, 1, 0},
        {"mid/side", {{LevelPlugin::kRoute, 3.0}}, 0.5, 0.5, 0.5, -0.5},
        {"dim", {{LevelPlugin::kDim, 1.0}}, 0.1, 0, 0, 0.1},
        {"-6 dB, dim, polarity",
         {{LevelPlugin::kGain, -6.0}, {LevelPlugin::kDim, 1.0}, {LevelPlugin::kPolarity, 1.0}},
         -g6 * 0.1,
         0,
         0,
         -g6 * 0.1},
        {"swap, balance +20, -6 dB",
         {{LevelPlugin::kRoute, 2.0}, {LevelPlugin::kBalance, 20.0}, {LevelPlugin::kGain, -6.0}},
         0,
         g6 * 0.8,
         g6,
         0},
    };
    for (const SettingCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto level = makeLevel();
        for (const auto& [index, value] : c.plain) setPlain(*level, index, value);
        // The first ramp length plus ten samples are left out below, which also skips the
        // infinities and NaNs at the start of the signal.
        const size_t settle = static_cast<size_t>(level->rampSamples());
        const std::vector<float> l = awkward<float>(settle + 2000, 7), r = awkward<float>(settle + 2000, 8);
        std::vector<float> outL(l.size()), outR(l.size());
        run(*level, Entry::kReplacing, l, r, outL, outR, 256);
        for (size_t i = settle + 10; i < l.size(); ++i) {
            // The expectation is worked out in double and rounded to float once, at the
            // comparison.
            const double L = l[i], R = r[i];
            // Terms that are zero are not added, so the products alone decide.
            const double left = (c.lr == 0 ? c.ll * L : c.ll == 0 ? c.lr * R : c.ll * L + c.lr * R);
            const double right = (c.rl == 0 ? c.rr * R : c.rr == 0 ? c.rl * L : c.rl * L + c.rr * R);
            // Allows a difference of four representable floats, since factors such as gain, dim
            // and polarity may round differently when multiplied in another order.
            ASSERT_FLOAT_EQ(outL[i], static_cast<float>(left)) << i;
            ASSERT_FLOAT_EQ(outR[i], static_cast<float>(right)) << i;
        }
    }
}

TEST(Level, MinusSixDecibelsThroughAProgramOrAParameterIsTheDocumentedFactor) {
    const double factor = LevelPlugin::gainFactor(-6.0);
    for (bool program : {true, false}) {
        SCOPED_TRACE(program);
        auto level = makeLevel();
        // Both ways must end on the identical factor. 18/36 is exactly 0.5 in float, so the host's
        // float parameter adds no rounding of its own that would spoil the comparison of bits.
        if (program)
            level->setProgram(1);
        else
            level->setParameter(LevelPlugin::kGain, 18.0f / 36.0f);
        const size_t n = 8192;
        std::vector<double> l = awkward<double>(n, 11), r = awkward<double>(n, 12);
        std::vector<double> outL(n), outR(n);
        // Set before the first block: it starts at the setting, without a ramp.
        run(*level, Entry::kDouble, l, r, outL, outR, 512);
        // Skips the fixed values, among them a NaN whose bits after a multiplication are not worth
        // comparing.
        for (size_t i = 10; i < n; ++i) {
            ASSERT_EQ(bits(outL[i]), bits(l[i] * factor)) << i;
            ASSERT_EQ(bits(outR[i]), bits(r[i] * factor)) << i;
        }
    }
}

TEST(Level, ChangesRampWithoutAStepWhateverTheBlockSize) {
    const float dc = 1.0f;
    std::vector<float> reference;
    for (size_t block : {512u, 1u, 100u}) {
        SCOPED_TRACE(block);
        auto level = makeLevel();
        // Gets the first block out of the way: a setting made before it would apply at once and
        // there would be no ramp to measure.
        runConstant(*level, dc, dc, 1000, block);
        setPlain(*level, LevelPlugin::kGain, -24.0);
        const int32_t ramp = level->rampSamples();
        EXPECT_EQ(ramp, 441);
        const Stereo out = runConstant(*level, dc, dc, 2000, block);
        const double target = LevelPlugin::gainFactor(-24.0);
        // An even ramp from 1 to 0.0631 over 441 samples falls by about 0.002125 a sample.
        const double stepSize = (1.0 - target) / ramp;
        double previous = 1.0;
        for (int32_t i = 0; i < ramp; ++i) {
            // Strictly less, so the very first sample after the change has already moved and the
            // fall has no flat spots.
            ASSERT_LT(out.l[i], previous) << i;
            // The small slack covers rounding to float: two neighbouring outputs can be off by
            // about 6e-8 together, against an allowance of 2e-7.
            ASSERT_LE(previous - out.l[i], stepSize * 1.0001) << i;
            previous = out.l[i];
        }
        // From sample 441 on the output must equal the target exactly; a ramp that stopped one
        // rounding error short would fail.
        for (size_t i = static_cast<size_t>(ramp); i < out.l.size(); ++i)
            ASSERT_EQ(out.l[i], static_cast<float>(target)) << i;
        EXPECT_EQ(out.l, out.r);
        // The run with blocks of 512 sets the reference, and the runs with 1 and 100 must match it
        // sample for sample, so the ramp may not depend on where blocks begin.
        if (reference.empty())
            reference = out.l;
        else
            EXPECT_EQ(out.l, reference);
    }
}

TEST(Level, TheFirstBlockAfterAResumeStartsAtTheSettings) {
    auto level = makeLevel();
    // Makes the effect leave its starting state; without the suspend and resume below, the new
    // settings would now be reached by a ramp.
    runConstant(*level, 1.0f, 1.0f, 1000);
    level->suspend();
    setPlain(*level, LevelPlugin::kGain, -12.0);
    level->resume();
    // Set after the resume but before a block, and still expected from sample 0, as is the gain
    // set while suspended. With the sides swapped, left is 0.5 x 0.2512 and right 1 x 0.2512.
    setPlain(*level, LevelPlugin::kRoute, 2.0);
    const Stereo out = runConstant(*level, 1.0f, 0.5f, 64);
    const float g = static_cast<float>(LevelPlugin::gainFactor(-12.0));
    EXPECT_EQ(out.l[0], 0.5f * g);
    EXPECT_EQ(out.r[0], g);
}

TEST(Level, BypassRampsToTheInputAndBackToTheSettings) {
    auto level = makeLevel();
    setPlain(*level, LevelPlugin::kGain, -6.0);
    // Settles the effect at -6 dB, so that the bypass has a running setting to ramp away from.
    runConstant(*level, 0.5f, -0.25f, 1000);
    EXPECT_TRUE(level->setBypass(true));
    const int32_t ramp = level->rampSamples();
    const std::vector<float> l = awkward<float>(3000, 21), r = awkward<float>(3000, 22);
    std::vector<float> outL(l.size()), outR(l.size());
    run(*level, Entry::kReplacing, l, r, outL, outR, 64);
    // The ramp spans seven blocks of 64, and the infinities and NaNs pass during it. After it the
    // input must come through bit for bit, so nothing of them may linger.
    for (size_t i = static_cast<size_t>(ramp); i < l.size(); ++i) {
        ASSERT_EQ(bits(outL[i]), bits(l[i])) << i;
        ASSERT_EQ(bits(outR[i]), bits(r[i])) << i;
    }
    level->setBypass(false);
    const Stereo back = runConstant(*level, 0.5f, 0.5f, 1000);
    // The settled output is about 0.2506, so a first sample above 0.49 shows that leaving the
    // bypass starts from the input level and ramps down.
    EXPECT_GT(back.l[0], 0.49f);
    EXPECT_EQ(back.l[999], static_cast<float>(0.5 * LevelPlugin::gainFactor(-6.0)));
}

TEST(Level, BadBlocksLeaveTheOutputsAlone) {
    auto level = makeLevel();
    std::vector<float> l(8, 0.5f), out(8, 3.0f);
    // One missing channel is enough for the whole block to be dropped, including the channel that
    // is there.
    float* in[2] = {l.data(), nullptr};
    // Both outputs share one buffer, so the single comparison at the end covers writes to either
    // side.
    float* outs[2] = {out.data(), out.data()};
    level->processReplacing(in, outs, 8);
    level->processReplacing(nullptr, outs, 8);
    float* goodIn[2] = {l.data(), l.data()};
    level->processReplacing(goodIn, outs, 0);
    level->processReplacing(goodIn, outs, -5);
    EXPECT_EQ(out, std::vector<float>(8, 3.0f));
}

// --- meters

// The peak a meter shows t samples after a lone sample of amplitude a, from the
// documented ballistics: held for the hold time, then 20 dB per second down.
double expectedPeak(double a, double t, int32_t hold) {
    // The sample exactly at the hold length still shows the full peak; the fall begins with the
    // one after it.
    if (t <= hold) return a;
    // One second after the hold, 0.8 has become 0.08.
    const double dB = 20.0 * std::log10(a) - 20.0 * (t - hold) / kRate;
    // Below -120 dB the meter reads exactly zero. A peak of 0.5 starts at -6.02 dB and gets there
    // about 5.7 s after its hold ends.
    return dB < -120.0 ? 0.0 : std::pow(10.0, dB / 20.0);
}

TEST(Level, PeaksHoldThenFallTwentyDecibelsASecond) {
    auto level = makeLevel();
    const int32_t hold = level->holdSamples();
    EXPECT_EQ(hold, 66150);
    // One sample of 0.8 on the left and -0.5 on the right, then silence, in blocks
    // of 441 (10 ms); the meters after each block against the closed form.
    std::vector<float> l(441, 0.0f), r(441, 0.0f);
    l[100] = 0.8f;
    // Negative on purpose: the meter must show the magnitude, 0.5.
    r[100] = -0.5f;
    std::vector<float> outL(441), outR(441);
    run(*level, Entry::kReplacing, l, r, outL, outR, 441);
    std::fill(l.begin(), l.end(), 0.0f);
    std::fill(r.begin(), r.end(), 0.0f);
    int checked = 0;
    // Block 0 was the one with the impulse, so b is the number of the block about to run.
    for (int b = 1; b < 600; ++b) {
        run(*level, Entry::kReplacing, l, r, outL, outR, 441);
        // Block b ends at sample 441 x (b + 1) - 1 and the impulse was at 100. For b = 150 that
        // makes 66490, the first block end past the hold, by 340 samples or 0.15 dB.
        const double t = 441.0 * (b + 1) - 1 - 100;  // samples after the impulse
        const double pl = expectedPeak(0.800000011920929, t, hold);
        const double pr = expectedPeak(0.5, t, hold);
        // The tolerance is relative to the expected peak, so the check is as strict after a fall
        // of 90 dB as at the start.
        ASSERT_NEAR(level->peak(0), pl, pl * 1e-9 + 1e-300) << b;
        ASSERT_NEAR(level->peak(1), pr, pr * 1e-9 + 1e-300) << b;
        if (pl > 0.0) {
            const double dB = 20.0 * std::log10(pl);
            // The scale runs from -60 to 0 dB: 0.8 is -1.94 dB and gives 58.06 / 60 = 0.968.
            const double fraction = std::max(0.0, (dB + 60.0) / 60.0);
            ASSERT_NEAR(level->level(0), fraction, 1e-9) << b;
            // Away from a segment edge the count is certain.
            const double edge = (dB + 60.0) / 3.0;
            // When the level lies on a multiple of 3 dB, a rounding error decides which way the
            // floor goes. Elsewhere it is fixed: -1.94 dB gives 19.35 and so 19 segments.
            if (std::fabs(edge - std::round(edge)) > 1e-6) {
                ASSERT_EQ(level->segments(0), std::max(0, static_cast<int32_t>(std::floor(edge)))) << b;
            }
            ++checked;
        }
    }
    // Guards against the checks inside the condition being skipped unnoticed.
    EXPECT_GT(checked, 400);
    // 4.5 s of fall after the hold take -1.9 dB below -60 dB: the scale shows
    // nothing, the peak is still there.
    EXPECT_EQ(level->level(0), 0.0);
    EXPECT_EQ(level->segments(0), 0);
    // The peak is now near -91.9 dB, under the scale's -60 dB but above the -120 dB at which it
    // would become zero.
    EXPECT_GT(level->peak(0), 0.0);
}

TEST(Level, LevelAndSegmentsOfSteadyPeaks) {
    struct Case {
        float amplitude;
        double level;
        int32_t segments;
    };
    // For example 0.1 is -20 dB: 40 / 60 of the scale, and 40 / 3 = 13.3 gives 13 segments. At 2.0
    // the scale stops at its top while the peak itself still reads 2.
    const Case cases[] = {
        {1.0f, 1.0, 20},       {2.0f, 1.0, 20},        {0.72f, 0.9524442, 19},
        {0.5f, 0.8996567, 17}, {0.25f, 0.7993133, 15}, {0.1f, 2.0 / 3.0, 13},
        {0.03f, 0.4923737, 9}, {0.001f, 0.0, 0},       {0.0f, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amplitude);
        auto level = makeLevel();
        // 2048 samples lie well within the hold time, so no decay enters the readings. The negated
        // right channel must give the same ones.
        runConstant(*level, c.amplitude, -c.amplitude, 2048);
        EXPECT_FLOAT_EQ(static_cast<float>(level->peak(0)), c.amplitude);
        EXPECT_FLOAT_EQ(static_cast<float>(level->peak(1)), c.amplitude);
        EXPECT_NEAR(level->level(0), c.level, 1e-6);
        EXPECT_EQ(level->segments(0), c.segments);
        EXPECT_EQ(level->segments(1), c.segments);
    }
}

TEST(Level, MetersShowTheOutputAndIgnoreNonFiniteSamples) {
    auto level = makeLevel();
    setPlain(*level, LevelPlugin::kGain, -6.0);
    setPlain(*level, LevelPlugin::kBalance, 100.0);
    // The settings were made before this first block and apply without a ramp; a ramp would let
    // some of the left channel through and its peak would not be zero.
    runConstant(*level, 0.5f, 0.5f, 2048);
    EXPECT_EQ(level->peak(0), 0.0);  // the left is silenced by the balance
    EXPECT_NEAR(level->peak(1), 0.5 * LevelPlugin::gainFactor(-6.0), 1e-7);
    // On the left the infinity meets a factor of zero, which yields NaN. On the right the 64
    // samples stay within the hold, so the earlier peak must still stand unchanged.
    runConstant(*level, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 64);
    EXPECT_TRUE(std::isfinite(level->peak(0)));
    EXPECT_NEAR(level->peak(1), 0.5 * LevelPlugin::gainFactor(-6.0), 1e-7);
}

TEST(Level, HistoryHoldsTheInputEnvelopePerStep) {
    auto level = makeLevel();
    setPlain(*level, LevelPlugin::kGain, -24.0);  // the history is of the input
    // 0.02 s x 44100 gives 882 samples; rounding keeps a product just under the whole number from
    // losing one.
    const size_t step = static_cast<size_t>(std::lround(LevelPlugin::kHistoryStepSeconds * kRate));
    const int steps = 30;
    std::vector<float> l(step * steps), r(step * steps);
    // Step k is scaled by (k + 1) / 40, so each has its own peak and a shifted or exchanged entry
    // shows. The sine's period of about 628 samples is shorter than a step, so each step contains
    // a full crest.
    for (size_t i = 0; i < l.size(); ++i) {
        const double s =
            std::sin(0.01 * static_cast<double>(i)) * (1.0 + static_cast<double>(i / step)) / 40.0;
        l[i] = static_cast<float>(s);
        r[i] = static_cast<float>(-0.5 * s);
    }
    std::vector<float> outL(l.size()), outR(l.size());
    const int32_t before = level->history().changeCounter();
    // Blocks of 333 do not divide 882, so steps begin and end in the middle of blocks and their
    // maxima have to be carried across calls.
    run(*level, Entry::kReplacing, l, r, outL, outR, 333);
    const JtHistory& h = level->history();
    EXPECT_NE(h.changeCounter(), before);
    const JtHistory::Ring ring = h.ring();
    ASSERT_EQ(ring.size, LevelPlugin::kHistoryEntries);
    // The position is where the next entry will go: after 30 steps in a fresh ring it is 30.
    ASSERT_EQ(ring.position, steps);
    for (int k = 0; k < steps; ++k) {
        float maxL = 0.0f, maxR = 0.0f;
        for (size_t i = step * k; i < step * (k + 1); ++i) {
            maxL = std::max(maxL, std::fabs(l[i]));
            maxR = std::max(maxR, std::fabs(r[i]));
        }
        JtHistoryEntry e;
        // indexOf counts back from the newest entry, so the oldest step, k = 0, is asked for as
        // 29.
        ASSERT_TRUE(h.entry(ring.indexOf(steps - 1 - k), e));
        // The left envelope is stored upwards from zero and the right one downwards. Exact
        // comparison works because widening a float to double loses nothing.
        EXPECT_EQ(e.firstLow, 0.0) << k;
        EXPECT_EQ(e.firstHigh, maxL) << k;
        EXPECT_EQ(e.secondLow, -static_cast<double>(maxR)) << k;
        EXPECT_EQ(e.secondHigh, 0.0) << k;
    }
}

// --- status and commands

TEST(Level, StatusText) {
    struct Case {
        std::vector<std::pair<int32_t, double>> plain;
        const char* status;
    };
    // Mute takes precedence over dim, and dim over the gain text. A positive gain carries a plus
    // sign, zero carries none.
    const Case cases[] = {
        {{}, "0.0 dB"},
        {{{LevelPlugin::kGain, -6.0}}, "-6.0 dB"},
        {{{LevelPlugin::kGain, 12.0}}, "+12.0 dB"},
        {{{LevelPlugin::kGain, -24.0}}, "-24.0 dB"},
        {{{LevelPlugin::kGain, 0.1}}, "+0.1 dB"},
        {{{LevelPlugin::kDim, 1.0}}, "DIM"},
        {{{LevelPlugin::kMute, 1.0}, {LevelPlugin::kDim, 1.0}}, "MUTED"},
    };
    for (const Case& c : cases) {
        auto level = makeLevel();
        for (const auto& [index, value] : c.plain) setPlain(*level, index, value);
        // The status is read both as the editor's feature and through the method. The cast must
        // name exactly the atomic pointer type the feature's value points to.
        const JtFeature* status = level->findFeature("Status");
        EXPECT_STREQ(static_cast<const std::atomic<const char*>*>(status->value())->load(), c.status);
        EXPECT_STREQ(level->status(), c.status);
    }
    // A stored value beyond the range shows the end of the range.
    auto level = makeLevel();
    // Without the limit 1.7 would stand for -24 + 1.7 x 36 = 37.2 dB.
    level->setParameterValue(LevelPlugin::kGain, 1.7);
    EXPECT_STREQ(level->status(), "+12.0 dB");
}

// Global because the recording callback is a plain function with no context of its own. Tests
// clear it just before the action they look at, since it also keeps whatever was sent earlier.
std::vector<std::pair<VstInt32, VstInt32>> hostCalls;  // opcode, index
VstIntPtr recordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float) {
    hostCalls.emplace_back(opcode, index);
    // Answers the version query as a VST 2.4 host and all else with 0.
    return opcode == audioMasterVersion ? 2400 : 0;
}

TEST(Level, Commands) {
    auto level = makeLevel(recordingHost);
    runConstant(*level, 0.5f, 0.25f, 1024);
    ASSERT_GT(level->peak(0), 0.0);
    const int32_t counter = level->history().changeCounter();

    // No block runs: the reset shows at once.
    level->onCommand(LevelPlugin::kResetPeaks, false, false);
    EXPECT_EQ(level->peak(0), 0.0);
    EXPECT_EQ(level->peak(1), 0.0);
    EXPECT_EQ(level->segments(0), 0);
    EXPECT_EQ(level->level(1), 0.0);
    // Resetting the peaks must leave the history alone; the counter taken before the command shows
    // that it was not touched.
    EXPECT_EQ(level->history().changeCounter(), counter);

    // Brings the total to 5120 samples, which is five full history steps for the next command to
    // clear.
    runConstant(*level, 0.5f, 0.25f, 4096);
    level->onCommand(LevelPlugin::kResetHistory, false, false);
    // The counter has to move on a clear as well, so that a reader comparing counters notices the
    // emptied history.
    EXPECT_NE(level->history().changeCounter(), counter);
    EXPECT_EQ(level->history().writePosition(), 0);
    JtHistoryEntry e;
    for (int32_t i = 0; i < LevelPlugin::kHistoryEntries; ++i) {
        ASSERT_TRUE(level->history().entry(i, e));
        ASSERT_EQ(e.firstHigh, 0.0) << i;
    }
    EXPECT_GT(level->peak(0), 0.0);

    setPlain(*level, LevelPlugin::kGain, -12.0);
    setPlain(*level, LevelPlugin::kBalance, 40.0);
    setPlain(*level, LevelPlugin::kMute, 1.0);
    hostCalls.clear();
    level->onCommand(LevelPlugin::kUnity, false, false);
    // readValue gives plain values: 0.0 is 0 dB here, whereas the normalised position would be
    // 24/36.
    EXPECT_EQ(level->readValue(LevelPlugin::kGain), 0.0);
    EXPECT_EQ(level->readValue(LevelPlugin::kBalance), 0.0);
    EXPECT_EQ(level->readValue(LevelPlugin::kMute), 1.0);  // unity is gain and balance
    // The full list is compared, so the host must hear of exactly these two changes, gain first,
    // and get no other call.
    EXPECT_EQ(hostCalls,
              (std::vector<std::pair<VstInt32, VstInt32>>{{audioMasterAutomate, LevelPlugin::kGain},
                                                          {audioMasterAutomate, LevelPlugin::kBalance}}));

    // With Shift (held at the press or the release of the button) everything.
    setPlain(*level, LevelPlugin::kGain, -12.0);
    setPlain(*level, LevelPlugin::kRoute, 2.0);
    hostCalls.clear();
    level->onCommand(LevelPlugin::kUnity, true, false);
    for (int32_t index = LevelPlugin::kGain; index <= LevelPlugin::kDim; ++index)
        EXPECT_EQ(level->readValue(index), 0.0) << index;
    // All six parameters are reported, also those already at zero such as polarity. The loop below
    // relies on the count and on the indices running from 0 to 5 in order.
    ASSERT_EQ(hostCalls.size(), 6u);
    for (int32_t index = LevelPlugin::kGain; index <= LevelPlugin::kDim; ++index)
        EXPECT_EQ(hostCalls[static_cast<size_t>(index)],
                  std::make_pair(VstInt32{audioMasterAutomate}, index));

    hostCalls.clear();
    // 3 is one past the last command and -1 lies before the first; both are ignored, whatever
    // modifiers come with them.
    level->onCommand(3, false, false);
    level->onCommand(-1, true, true);
    EXPECT_TRUE(hostCalls.empty());
}

TEST(Level, SuspendAndResumeClearTheMeters) {
    auto level = makeLevel();
    runConstant(*level, 0.9f, 0.9f, 4096);
    ASSERT_GT(level->peak(0), 0.0);
    level->suspend();
    EXPECT_EQ(level->peak(0), 0.0);
    EXPECT_EQ(level->history().writePosition(), 0);
    // Fills the meters again after the suspend, so that the resume has something of its own to
    // clear.
    runConstant(*level, 0.3f, 0.3f, 512);
    level->resume();
    EXPECT_EQ(level->peak(1), 0.0);
}

TEST(Level, UnusableRatesKeepTheTimings) {
    auto level = makeLevel();
    // Sets known timings first, 1.5 s and 10 ms at 48000 Hz, for the refused rates to be compared
    // against.
    level->setSampleRate(48000.0f);
    EXPECT_EQ(level->holdSamples(), 72000);
    EXPECT_EQ(level->rampSamples(), 480);
    for (float rate : {0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity(), 1.0e9f}) {
        // A refused rate leaves the earlier timings standing, also when several come in a row.
        level->setSampleRate(rate);
        EXPECT_EQ(level->holdSamples(), 72000) << rate;
        EXPECT_EQ(level->rampSamples(), 480) << rate;
    }
    level->setSampleRate(1.0f);  // the least usable: one-sample ramps and steps
    // 10 ms at 1 Hz would be a hundredth of a sample, so the length is raised to one.
    EXPECT_EQ(level->rampSamples(), 1);
    // Nothing is compared here; the block only has to run through with such short lengths.
    runConstant(*level, 0.5f, 0.5f, 16);
}

TEST(Level, ChunksCarryTheProgramsValues) {
    auto a = makeLevel();
    // Program 4 is "Mono check", whose route value of 1 is looked for after loading.
    a->setProgram(4);
    setPlain(*a, LevelPlugin::kGain, -3.0);
    void* data = nullptr;
    // False asks for the whole bank rather than the current program, so the size grows with all
    // ten programs: 10 x 73 = 730 bytes.
    const VstInt32 size = a->getChunk(&data, false);
    ASSERT_EQ(size, 10 * (25 + 6 * 8));
    // Copied out because the chunk's memory belongs to the first effect, not to the caller.
    std::vector<unsigned char> bank(static_cast<unsigned char*>(data),
                                    static_cast<unsigned char*>(data) + size);
    auto b = makeLevel();
    // Selects the edited program beforehand, so the values shown below are those of program 4 in
    // the loaded bank.
    b->setProgram(4);
    EXPECT_EQ(b->setChunk(bank.data(), size, false), size);
    char text[40];
    b->getParameterDisplay(LevelPlugin::kGain, text);
    EXPECT_STREQ(text, "-3.0");
    b->getParameterDisplay(LevelPlugin::kRoute, text);
    EXPECT_STREQ(text, "1");
    // Loading has to refresh the status text as well as the parameters.
    EXPECT_STREQ(b->status(), "-3.0 dB");
}

}  // namespace
