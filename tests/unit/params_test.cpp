/*
 * Checks how parameters map and format values, how a program bank packs them into byte records,
 * and how a plug-in serves host requests on top of both. A value is stored as a normalised double
 * in the current program's slot; reading it as a plain value or text applies steps and range,
 * while raw reads return what was stored. Helpers turn results into strings or byte vectors so
 * that expectations can compare whole texts and exact bank images. Most plug-in tests build a
 * fresh TestPlugin and use its counters to see which hooks ran. The threaded tests collect
 * failures in atomics, join the writers before stopping the readers, and assert at the end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "params/JtFeature.h"
#include "params/JtLinearParameter.h"
#include "params/JtParameter.h"
#include "params/JtProgramBank.h"
#include "unit/params_test_plugin.h"
#include "vst/AEffEditor.h"

namespace {

// Copies the bytes instead of casting the pointer, because a slot can start at any address and a
// double read through a cast pointer would need alignment.
double readDouble(const unsigned char* p) {
    double v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Little-endian bytes of a double, independent of the machine's own order.
std::vector<unsigned char> leBytes(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    std::vector<unsigned char> out(8);
    // The shift picks bytes by significance: i = 0 gives the lowest eight bits and i = 7 the
    // highest, so the result is the same on any machine.
    for (int i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(bits >> (8 * i));
    return out;
}

std::string display(JtPlugin& p, VstInt32 index) {
    // Room for 32 characters and the terminating zero. The x fill leaves no zero in the buffer, so
    // the string built on return ends correctly only if the call wrote its own terminator.
    char text[33];
    std::memset(text, 'x', sizeof text);
    p.getParameterDisplay(index, text);
    return text;
}

std::string bankText(const JtProgramBank& bank, int32_t program, int32_t parameter, bool withUnit = false) {
    char text[JtProgramBank::kDisplayTextWithUnitSize];
    if (withUnit)
        bank.copyDisplayTextWithUnit(program, parameter, text, sizeof text);
    else
        bank.copyDisplayText(program, parameter, text, sizeof text);
    return text;
}

std::string pluginText(const JtPlugin& p, int32_t index, bool withUnit = false) {
    char text[JtProgramBank::kDisplayTextWithUnitSize];
    // Filled without a zero, so that a call which left the buffer untouched could not pass for one
    // that returned an empty text.
    std::memset(text, 'x', sizeof text);
    if (withUnit)
        p.copyParameterTextWithUnit(index, text, sizeof text);
    else
        p.copyParameterText(index, text, sizeof text);
    return text;
}

// Copies the whole bank out. getChunk hands back a pointer to storage it does not give away, so a
// before-and-after comparison needs its own copy of the bytes.
std::vector<unsigned char> bankBytes(JtPlugin& p) {
    void* data = nullptr;
    VstInt32 size = p.getChunk(&data, false);
    const auto* b = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(b, b + size);
}

void makeTune(JtLinearParameter& p) {
    p.setShortName("Tune");
    p.setUnitLabel("Hz");
    p.setRange(435.0, 445.0);
    p.setSteps(10);
    p.setDefaultValue(440.0);
}

}  // namespace

TEST(JtLinearParameter, FreshParameterHasTheDocumentedDefaults) {
    JtLinearParameter p;
    EXPECT_STREQ(p.shortName(), "");
    EXPECT_STREQ(p.longName(), "");
    EXPECT_STREQ(p.unitLabel(), "");
    EXPECT_EQ(p.decimals(), 0);
    EXPECT_EQ(p.getDefaultNormalised(), 0.0);
    EXPECT_EQ(p.minimum(), 0.0);
    EXPECT_EQ(p.maximum(), 1.0);
    // Zero steps means a continuous parameter: values are then mapped through the range without
    // rounding.
    EXPECT_EQ(p.steps(), 0);
    EXPECT_EQ(p.storageSize(), 8);
    EXPECT_TRUE(p.acceptsText());
}

TEST(JtLinearParameter, MappingQuantisesReadsAndClampsOnlyTowardsNormalised) {
    JtLinearParameter tune;
    makeTune(tune);
    EXPECT_EQ(tune.getDefaultNormalised(), 0.5);
    // Rounding happens on the step count: 0.55 * 10 = 5.5 goes up to 6 and gives 441, while 5.4
    // goes down to 5 and gives 440. Nothing is clamped in this direction, so 1.7 becomes step 17,
    // which is 435 + 17 = 452.
    struct Case {
        double normalised, value;
    } toValue[] = {{0.55, 441.0}, {0.54, 440.0}, {0.5, 440.0}, {0.0, 435.0},
                   {1.0, 445.0},  {1.7, 452.0},  {-0.3, 432.0}};
    for (const Case& c : toValue) EXPECT_DOUBLE_EQ(tune.toValue(c.normalised), c.value) << c.normalised;
    // The way back is clamped: 430 and 450 lie outside the range and land on 0 and 1. Inside it,
    // 442 gives 7 / 10 = 0.7.
    struct Back {
        double value, normalised;
    } toNormalised[] = {{430.0, 0.0}, {450.0, 1.0}, {442.0, 0.7}, {435.0, 0.0}};
    for (const Back& c : toNormalised) EXPECT_DOUBLE_EQ(tune.toNormalised(c.value), c.normalised) << c.value;
    // A NaN has no place in the range, and it must come through as NaN instead of turning into one
    // of the limits.
    EXPECT_TRUE(std::isnan(tune.toNormalised(std::nan(""))));

    JtLinearParameter continuous;
    continuous.setRange(-1.0, 1.0);
    // Without steps the result is the plain mapping, -1 + 0.3 * 2 = -0.4.
    EXPECT_DOUBLE_EQ(continuous.toValue(0.3), -0.4);
}

TEST(JtLinearParameter, SlotReadersWorkAtAnyByteOffset) {
    JtLinearParameter tune;
    makeTune(tune);
    unsigned char buffer[16] = {};
    // Records are packed, so a slot can fall on any address. Eight consecutive offsets cover each
    // possible alignment of a double, and the 16-byte buffer holds even the last slot, bytes 7 to
    // 14.
    for (int offset = 0; offset < 8; ++offset) {
        unsigned char* slot = buffer + offset;
        tune.writeNormalised(slot, 1.7);
        // One stored 1.7 is read in three ways: raw as 1.7, as a plain value of 452 without
        // clamping, and quantised, which is clamped to 1.
        EXPECT_EQ(tune.readNormalised(slot), 1.7);
        EXPECT_DOUBLE_EQ(tune.readValue(slot), 452.0);
        EXPECT_DOUBLE_EQ(tune.readQuantised(slot), 1.0);
        // Writing a plain value converts it first, so the slot holds the normalised 0.7 and not
        // 442.
        tune.writeValue(slot, 442.0);
        EXPECT_DOUBLE_EQ(readDouble(slot), 0.7);
    }
}

TEST(JtLinearParameter, TextsAreFixedPointWithInfinitiesNamed) {
    JtLinearParameter tune;
    makeTune(tune);
    unsigned char slot[8];
    // Holds 275 characters and the zero; the expectations on long decimals further down depend on
    // this size.
    char text[276];
    // The stored value is rounded to its step before it is printed, so 0.53 shows as 440. The
    // decimals only set how many digits follow, and the infinities ignore them: two decimals still
    // give -Inf.
    struct Case {
        double stored;
        int decimals;
        const char* text;
        const char* withUnit;
    } cases[] = {
        {0.5, 0, "440", "440 Hz"},
        {0.53, 0, "440", "440 Hz"},
        {0.55, 1, "441.0", "441.0 Hz"},
        {1.7, 0, "452", "452 Hz"},
        {std::numeric_limits<double>::infinity(), 0, "Inf", "Inf Hz"},
        {-std::numeric_limits<double>::infinity(), 2, "-Inf", "-Inf Hz"},
        {0.5, -3, "440", "440 Hz"},  // a negative precision never reaches printf
    };
    for (const Case& c : cases) {
        tune.setDecimals(c.decimals);
        tune.writeNormalised(slot, c.stored);
        tune.formatValue(text, sizeof text, slot);
        EXPECT_STREQ(text, c.text) << c.stored;
        tune.formatValueWithUnit(text, sizeof text, slot);
        EXPECT_STREQ(text, c.withUnit) << c.stored;
    }

    // Every decimal asked for is printed, as far as the text reaches.
    tune.writeNormalised(slot, 0.5);
    // These counts lie on both sides of the limit. The four characters "440." plus 271 zeros fill
    // the 275 places exactly; 100 and 150 fit with room to spare, and 5000 is cut.
    for (int decimals : {100, 150, 271, 5000}) {
        tune.setDecimals(decimals);
        tune.formatValue(text, sizeof text, slot);
        EXPECT_EQ(std::string(text),
                  ("440." + std::string(static_cast<size_t>(decimals), '0')).substr(0, 275))
            << decimals;
    }

    JtLinearParameter bare;  // no unit: no trailing blank
    bare.writeNormalised(slot, 0.25);
    bare.setDecimals(2);
    bare.formatValueWithUnit(text, sizeof text, slot);
    EXPECT_STREQ(text, "0.25");
}

TEST(JtLinearParameter, FormattingNeverWritesPastTheGivenSize) {
    JtLinearParameter wide;
    wide.setRange(0.0, 1e300);
    unsigned char slot[8];
    // The maximum of 1e300 takes 301 digits as a whole number, far more than either buffer in this
    // test can hold.
    wide.writeNormalised(slot, 1.0);
    char text[12];
    std::memset(text, '#', sizeof text);
    // The size passed is 8 although the array has 12 bytes, so the spare ones act as a guard:
    // seven characters and a zero fit, and text[8] must keep its mark.
    wide.formatValueWithUnit(text, 8, slot);
    EXPECT_EQ(std::strlen(text), 7u);
    EXPECT_EQ(text[8], '#');

    wide.setDecimals(1000000);  // capped, still bounded
    char big[276];
    wide.formatValue(big, sizeof big, slot);
    EXPECT_EQ(std::strlen(big), 275u);
}

TEST(JtLinearParameter, ParsedTextIsClampedThroughTheRange) {
    JtLinearParameter tune;
    makeTune(tune);
    // Parsed numbers are clamped but not rounded to a step: 442.6 stores 0.76. Text that yields no
    // number counts as 0, which lies below 435 and so stores 0. Trailing characters are ignored,
    // so "439e" reads as 439 and gives 0.4. The hexadecimal form is not understood: as 512 it
    // would have stored 1.
    struct Case {
        const char* text;
        double stored;
    } cases[] = {
        {"inf", 1.0},  {"-INF", 0.0}, {"442.6", 0.76}, {"  441 Hz", 0.6}, {"+443", 0.8},  {"4.4e2", 0.5},
        {"abc", 0.0},  {"", 0.0},     {"nan", 0.0},    {"infinity", 0.0}, {"1e999", 1.0}, {"-1e999", 0.0},
        {"440.", 0.5}, {".5e3", 1.0}, {"439e", 0.4},   {"0x1p9", 0.0},
    };
    unsigned char slot[8];
    for (const Case& c : cases) {
        // The slot is put back to the middle before each case, so that a result of 0 or 1 must
        // come from the parse and not from the case before.
        tune.writeNormalised(slot, 0.5);
        tune.parseText(slot, c.text);
        EXPECT_NEAR(readDouble(slot), c.stored, 1e-12) << c.text;
    }
    tune.writeNormalised(slot, 0.5);
    // On this level a null text is treated like an unreadable one and stores 0. The plug-in's
    // string2parameter differs: there null leaves the value alone.
    tune.parseText(slot, nullptr);
    EXPECT_EQ(readDouble(slot), 0.0);
}

// Short name and unit keep eight characters and the long name 64. A null pointer empties the
// field.
TEST(JtParameter, NamesAreCutToTheirFields) {
    JtLinearParameter p;
    p.setShortName("Frequency");
    p.setLongName(std::string(80, 'L').c_str());
    p.setUnitLabel("Hertz-ish!");
    EXPECT_STREQ(p.shortName(), "Frequenc");
    EXPECT_EQ(std::strlen(p.longName()), 64u);
    EXPECT_STREQ(p.unitLabel(), "Hertz-is");
    p.setShortName(nullptr);
    EXPECT_STREQ(p.shortName(), "");
}

TEST(JtProgramBank, NewBankHoldsTenDefaultProgramsInPackedRecords) {
    TestPlugin plugin;
    const JtProgramBank& bank = plugin.bank();
    EXPECT_EQ(bank.programCount(), 10);
    // A record is a 25-byte name field followed by one 8-byte double per parameter, here 25 + 8 =
    // 33, and ten of them make 330.
    EXPECT_EQ(bank.recordSize(), 33);
    EXPECT_EQ(bank.bankSize(), 330);
    std::vector<unsigned char> bytes = bankBytes(plugin);
    ASSERT_EQ(bytes.size(), 330u);
    const std::vector<unsigned char> half = leBytes(0.5);
    for (int p = 0; p < 10; ++p) {
        const unsigned char* record = bytes.data() + 33 * p;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(record)), "Defaults");
        // "Defaults" and its zero take bytes 0 to 8. The rest of the name field up to byte 24 must
        // be zero too, so that a new bank has the same bytes each time.
        for (int i = 9; i < 25; ++i) EXPECT_EQ(record[i], 0) << p << ":" << i;
        EXPECT_EQ(std::vector<unsigned char>(record + 25, record + 33), half) << p;
        EXPECT_EQ(bankText(bank, p, 0), "440");
        EXPECT_EQ(bankText(bank, p, 0, true), "440 Hz");
    }
}

// With three parameters a record takes 49 bytes, an odd size. The slots start at 25, 33 and 41,
// none of them a multiple of 8, and no padding is added.
TEST(JtProgramBank, SeveralParametersPackWithoutAlignment) {
    TestPlugin plugin(nullptr, 3);
    EXPECT_EQ(plugin.bank().recordSize(), 25 + 3 * 8);
    EXPECT_EQ(plugin.bank().bankSize(), 490);
    EXPECT_EQ(plugin.bank().slotOffset(0), 25);
    EXPECT_EQ(plugin.bank().slotOffset(1), 33);
    EXPECT_EQ(plugin.bank().slotOffset(2), 41);
    plugin.setProgram(2);
    // 0.25 and 1 are exact as float, so widening them to double gives the very bytes that leBytes
    // produces.
    plugin.setParameter(1, 0.25f);
    plugin.setParameter(2, 1.0f);
    std::vector<unsigned char> bytes = bankBytes(plugin);
    const unsigned char* record = bytes.data() + 2 * 49;
    EXPECT_EQ(std::vector<unsigned char>(record + 25, record + 33), leBytes(0.5));
    EXPECT_EQ(std::vector<unsigned char>(record + 33, record + 41), leBytes(0.25));
    EXPECT_EQ(std::vector<unsigned char>(record + 41, record + 49), leBytes(1.0));
    // Other programs keep their defaults.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 33, bytes.begin() + 41), leBytes(0.25 + 0.25));
    EXPECT_EQ(bankText(plugin.bank(), 2, 2), "445");
    // This parameter shows the same text with and without its unit, so no blank is left at the
    // end.
    EXPECT_EQ(bankText(plugin.bank(), 2, 2, true), "445");
}

TEST(JtProgramBank, IndicesOutsideTheTablesGiveNothing) {
    TestPlugin plugin;
    const JtProgramBank& bank = plugin.bank();
    // The limits of int32_t are included because an offset computed from them before the range
    // check could overflow.
    for (int32_t p : {-1, 10, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(bank.value(p, 0), 0.0);
        EXPECT_EQ(bankText(bank, p, 0), "");
    }
    for (int32_t j : {-1, 1, INT32_MAX}) {
        EXPECT_EQ(bank.value(0, j), 0.0);
        EXPECT_EQ(bank.slotOffset(j), -1);
        EXPECT_EQ(bankText(bank, 0, j, true), "");
    }
}

TEST(JtProgramBank, BuildRefusesSlotsThatAreNotOneDouble) {
    // Overrides only the storage size, to offer the bank a slot that is not eight bytes long.
    struct Sized : JtLinearParameter {
        explicit Sized(int32_t n) : size(n) {}
        int32_t storageSize() override { return size; }
        int32_t size;
    };
    for (int32_t size : {4, 16, -8, INT32_MAX / 4}) {
        JtArray<JtParameter*> table;
        Sized odd(size);
        table.append(&odd);
        JtProgramBank bank;
        EXPECT_FALSE(bank.build(table)) << size;
        EXPECT_EQ(bank.bankSize(), 0);
        // Starts as a non-null pointer so that the null expected below proves getChunk cleared it.
        void* data = &bank;
        EXPECT_EQ(bank.getChunk(&data, false, 0), 0);
        EXPECT_EQ(data, nullptr);
        unsigned char chunk[64] = {};
        // After a refused build the bank size is 0, so a chunk of size 0 would match it, and the
        // answer still has to be 0.
        EXPECT_EQ(bank.setChunk(chunk, 0, false, 0), 0);
    }
}

// --- JtPlugin's parameter requests

TEST(JtPlugin, SetParameterStoresUnchangedAndQuantisesOnlyTexts) {
    // The raw float comes back unchanged, even outside 0 to 1. The text is stepped but not
    // clamped, so -0.2 is step -2 and shows 433, while the quantised reading is clamped to 0.
    struct Case {
        float value;
        const char* display;
        double quantised;
    } cases[] = {{0.53f, "440", 0.5}, {1.7f, "452", 1.0}, {0.55f, "441", 0.6}, {-0.2f, "433", 0.0}};
    for (const Case& c : cases) {
        TestPlugin plugin;
        plugin.setParameter(0, c.value);
        EXPECT_EQ(plugin.getParameter(0), c.value);
        EXPECT_EQ(display(plugin, 0), c.display);
        EXPECT_DOUBLE_EQ(plugin.readQuantised(0), c.quantised);
        // One set must cause exactly one change notice, naming the parameter, and one reread that
        // is not marked as initial.
        EXPECT_EQ(plugin.changes, 1);
        EXPECT_EQ(plugin.lastChanged, 0);
        EXPECT_EQ(plugin.rereads, 1);
        EXPECT_EQ(plugin.initialRereads, 0);
    }
}

// A null text only asks whether the parameter accepts text: the answer is true, but the default of
// 0.5 stays and no reread follows. With real text the value is stored unrounded, so 442.6 keeps
// 0.76 while the display moves to step 8, which is 443.
TEST(JtPlugin, String2ParameterParsesOrOnlyAnswers) {
    struct Case {
        const char* text;
        float value;
        const char* display;
    } cases[] = {
        {"inf", 1.0f, "445"}, {"-INF", 0.0f, "435"}, {"442.6", 0.76f, "443"}, {nullptr, 0.5f, "440"}};
    for (const Case& c : cases) {
        TestPlugin plugin;
        EXPECT_TRUE(plugin.string2parameter(0, c.text));
        EXPECT_FLOAT_EQ(plugin.getParameter(0), c.value) << (c.text ? c.text : "null");
        EXPECT_EQ(display(plugin, 0), c.display);
        EXPECT_EQ(plugin.rereads, c.text ? 1 : 0);
    }
}

TEST(JtPlugin, DisplayTextsOfThirtyTwoCharactersOrMoreAreCut) {
    // Plain values chosen for the length of their whole-number text.
    struct Case {
        double minimum;
        size_t length;
    } cases[] = {{1e30, 31}, {2e31, 32}, {2e200, 201}};
    for (const Case& c : cases) {
        TestPlugin plugin;
        auto* p = static_cast<JtLinearParameter*>(plugin.parameter(0));
        p->setRange(c.minimum, c.minimum * 2);
        // A normalised 0 selects the minimum, so the length of the shown number is set by the
        // case. It is written after setRange so that the text follows the new range.
        plugin.setParameterValue(0, 0.0);
        const std::string full = pluginText(plugin, 0);
        ASSERT_EQ(full.size(), c.length);
        const std::string shown = display(plugin, 0);
        // Up to 31 characters are shown whole. From 32 on, the first 29 and three dots are shown,
        // which makes 32 and fills the 33-byte buffer with its zero.
        EXPECT_EQ(shown, c.length < 32 ? full : full.substr(0, 29) + "...") << c.minimum;
    }
}

TEST(JtPlugin, HostIndicesOutsideTheTableReadNeutralAndWriteNothing) {
    // The table has one parameter, so 1 is already the first index outside it.
    for (VstInt32 index : {-1, 1, 2, INT32_MIN, INT32_MAX}) {
        TestPlugin plugin;
        std::vector<unsigned char> before = bankBytes(plugin);
        plugin.setParameter(index, 0.9f);
        EXPECT_FALSE(plugin.string2parameter(index, "441"));
        plugin.setParameterValue(index, 0.1);
        plugin.setParameterFromText(index, "436");
        // Comparing the whole bank also catches a write that landed in a neighbouring record or a
        // name.
        EXPECT_EQ(bankBytes(plugin), before);
        EXPECT_EQ(plugin.rereads + plugin.changes, 0);
        EXPECT_EQ(plugin.getParameter(index), 0.0f);
        char text[33];
        // The three requests share one signature, so a list of member pointers can run the same
        // check on each. Every one must write an empty string over the x fill.
        for (auto request :
             {&JtPlugin::getParameterName, &JtPlugin::getParameterLabel, &JtPlugin::getParameterDisplay}) {
            std::memset(text, 'x', sizeof text);
            (plugin.*request)(index, text);
            EXPECT_STREQ(text, "");
        }
        EXPECT_EQ(pluginText(plugin, index, true), "");
    }
}

TEST(JtPlugin, NonFiniteStoredValuesStayDefined) {
    const double inf = std::numeric_limits<double>::infinity();
    // The slot holds a double but the host reads a float, so 1e300, finite as stored, arrives as
    // infinity. NaN stays NaN and needs its own check, since it compares unequal even to itself.
    struct Case {
        double stored;
        float read;
    } cases[] = {{std::nan(""), std::nanf("")},
                 {inf, std::numeric_limits<float>::infinity()},
                 {-inf, -std::numeric_limits<float>::infinity()},
                 {1e300, std::numeric_limits<float>::infinity()},
                 {-1e300, -std::numeric_limits<float>::infinity()}};
    for (const Case& c : cases) {
        TestPlugin plugin;
        plugin.setParameterValue(0, c.stored);
        float read = plugin.getParameter(0);
        if (std::isnan(c.read))
            EXPECT_TRUE(std::isnan(read));
        else
            EXPECT_EQ(read, c.read) << c.stored;
        std::string shown = display(plugin, 0);
        EXPECT_LE(shown.size(), 32u);
        EXPECT_FALSE(shown.empty());
        // The unit must not push a very long text to the limit: number and unit together stay
        // below kDisplayTextSize.
        EXPECT_LT(pluginText(plugin, 0, true).size(), JtProgramBank::kDisplayTextSize);
    }
    TestPlugin plugin;
    plugin.setParameterValue(0, inf);
    EXPECT_EQ(display(plugin, 0), "Inf");
    plugin.setParameterValue(0, -inf);
    EXPECT_EQ(pluginText(plugin, 0, true), "-Inf Hz");
}

TEST(JtPlugin, NamesAndLabelsAreBounded) {
    TestPlugin plugin;
    char text[80];
    plugin.getParameterName(0, text);
    EXPECT_STREQ(text, "Tune");
    plugin.getParameterLabel(0, text);
    EXPECT_STREQ(text, "Hz");

    std::memset(text, '#', sizeof text);
    EXPECT_FALSE(plugin.getEffectName(text));  // no name: text untouched
    EXPECT_EQ(text[0], '#');
    EXPECT_FALSE(plugin.getProductString(text));
    // Longer than both limits, so the effect name is cut at 32 characters and the vendor at 64;
    // the buffer of 80 holds either with its zero.
    std::string longName(70, 'N');
    plugin.name = longName.c_str();
    EXPECT_TRUE(plugin.getEffectName(text));
    EXPECT_EQ(std::string(text), std::string(32, 'N'));
    plugin.vendor = longName.c_str();
    EXPECT_TRUE(plugin.getVendorString(text));
    EXPECT_EQ(std::string(text), std::string(64, 'N'));
}

TEST(JtPlugin, LookupsIgnoreLetterCaseAndTakeTheFirstMatch) {
    TestPlugin plugin(nullptr, 3);
    // Names must match in full apart from letter case: "Tun" does not find Tune. An empty or null
    // name gives -1.
    struct Case {
        const char* name;
        int32_t parameter;
    } parameters[] = {{"tune", 0}, {"TUNE", 0}, {"gAIN", 1},  {"mix", 2},
                      {"Tun", -1}, {"", -1},    {nullptr, -1}};
    for (const Case& c : parameters) EXPECT_EQ(plugin.findParameterIndex(c.name), c.parameter);
    EXPECT_EQ(plugin.findCommandIndex("hold"), 1);
    EXPECT_EQ(plugin.findCommandIndex("Nope"), -1);
    EXPECT_EQ(plugin.findCommandIndex(nullptr), -1);
    JtFeature* note = plugin.findFeature("nOTEiNT");
    ASSERT_NE(note, nullptr);
    // The lookup returns the feature in the plug-in's table and not a copy, and its value pointer
    // leads to the plug-in's own member.
    EXPECT_EQ(note, plugin.feature(1));
    EXPECT_EQ(note->value(), &plugin.note);
    EXPECT_TRUE(note->hasType("LONG"));
    EXPECT_FALSE(plugin.findFeature("FreqStr")->hasType(JtFeature::kTypeLong));
    EXPECT_EQ(plugin.findFeature("Freq"), nullptr);
    EXPECT_EQ(plugin.findFeature(nullptr), nullptr);
}

TEST(JtFeature, NamesAreCutToSixtyFourCharacters) {
    int32_t value = 0;
    std::string longName(100, 'f');
    JtFeature f(longName.c_str(), nullptr, &value);
    EXPECT_EQ(std::strlen(f.name()), 64u);
    EXPECT_STREQ(f.typeName(), "");
    // A feature made with a null type reports an empty type name, yet asking it for a null type is
    // still answered with false.
    EXPECT_FALSE(f.hasType(nullptr));
}

// --- programs and chunks

TEST(JtPlugin, SetProgramOutsideTheBankKeepsTheProgramButRereads) {
    TestPlugin plugin;
    plugin.setProgram(4);
    EXPECT_EQ(plugin.getProgram(), 4);
    for (VstInt32 n : {10, -1, INT32_MAX, INT32_MIN}) {
        // Each pass compares with the count just before it, because the earlier setProgram calls
        // have already caused rereads.
        int before = plugin.rereads;
        plugin.setProgram(n);
        EXPECT_EQ(plugin.getProgram(), 4) << n;
        EXPECT_EQ(plugin.rereads, before + 1) << n;
        EXPECT_EQ(plugin.initialRereads, 0);
    }
}

TEST(JtPlugin, ValuesBelongToTheCurrentProgram) {
    TestPlugin plugin;
    plugin.setProgram(3);
    plugin.setParameter(0, 0.8f);
    EXPECT_EQ(display(plugin, 0), "443");
    plugin.setProgram(0);
    EXPECT_EQ(display(plugin, 0), "440");
    EXPECT_FLOAT_EQ(plugin.getParameter(0), 0.5f);
    void* data = nullptr;
    plugin.setProgram(3);
    ASSERT_EQ(plugin.getChunk(&data, true), 33);
    // The pointer leads into the bank's own records: program 3 starts at 3 * 33 = 99.
    EXPECT_EQ(data, plugin.bank().records() + 99);
    // The float is widened exactly as it is, so the slot holds the double of 0.8f, which differs
    // slightly from 0.8.
    EXPECT_DOUBLE_EQ(readDouble(static_cast<unsigned char*>(data) + 25), static_cast<double>(0.8f));
}

TEST(JtPlugin, RenamingKeepsTheOldBytesBehindTheZero) {
    TestPlugin plugin;
    plugin.setProgram(1);
    plugin.setProgramName("Ab");
    char name[25];
    plugin.getProgramName(name);
    EXPECT_STREQ(name, "Ab");
    std::vector<unsigned char> bytes = bankBytes(plugin);
    // Only "Ab" and its zero are written over "Defaults", so the tail "aults" and the old zero
    // stay in the record and become part of a saved chunk.
    const char expected[] = {'A', 'b', '\0', 'a', 'u', 'l', 't', 's', '\0'};
    EXPECT_EQ(std::memcmp(bytes.data() + 33, expected, sizeof expected), 0);

    plugin.setProgramName("A program name far longer than the field");
    plugin.getProgramName(name);
    // The field has 25 bytes, so 24 characters remain and the last byte is the zero.
    EXPECT_STREQ(name, "A program name far longe");
    EXPECT_EQ(bankBytes(plugin)[33 + 24], 0);  // the 25th byte stays the terminator
    plugin.setProgramName(nullptr);
    plugin.getProgramName(name);
    EXPECT_STREQ(name, "");

    char indexed[25];
    EXPECT_TRUE(plugin.getProgramNameIndexed(-1, 0, indexed));
    EXPECT_STREQ(indexed, "Defaults");
    for (VstInt32 n : {10, -1, INT32_MAX}) {
        // A refused index must also clear the caller's buffer, which the x fill makes visible.
        std::memset(indexed, 'x', sizeof indexed);
        EXPECT_FALSE(plugin.getProgramNameIndexed(0, n, indexed));
        EXPECT_STREQ(indexed, "");
    }
}

TEST(JtPlugin, ChunksOfTheRightSizeRestoreValuesTextsAndHooks) {
    TestPlugin source;
    for (VstInt32 p = 0; p < 10; ++p) {
        source.setProgram(p);
        // Program p gets p / 10, which is step p, so its text is 435 + p and no two programs can
        // be confused.
        source.setParameter(0, static_cast<float>(p) / 10.0f);
    }
    source.setProgram(7);
    source.setProgramName("Seven");
    std::vector<unsigned char> saved = bankBytes(source);

    TestPlugin target;
    int before = target.rereads;
    EXPECT_EQ(target.setChunk(saved.data(), 330, false), 330);
    // Restoring ten programs causes a single reread, not one per program.
    EXPECT_EQ(target.rereads, before + 1);
    EXPECT_EQ(bankBytes(target), saved);
    for (int p = 0; p < 10; ++p) {
        std::string expected = std::to_string(435 + p);
        // The texts are checked for each program, not just the current one, so they must follow
        // the restored values throughout the bank.
        EXPECT_EQ(bankText(target.bank(), p, 0), expected);
        EXPECT_EQ(bankText(target.bank(), p, 0, true), expected + " Hz");
    }

    // One program record, into the current program only.
    unsigned char record[33] = {'L', 'o', 'u', 'd'};
    std::vector<unsigned char> one = leBytes(1.0);
    std::memcpy(record + 25, one.data(), 8);
    target.setProgram(2);
    EXPECT_EQ(target.setChunk(record, 33, true), 33);
    EXPECT_DOUBLE_EQ(target.readValue(0), 445.0);
    EXPECT_EQ(display(target, 0), "445");
    char name[25];
    target.getProgramName(name);
    EXPECT_STREQ(name, "Loud");

    // A host may hand back the very bytes getChunk pointed it to.
    void* own = nullptr;
    ASSERT_EQ(target.getChunk(&own, false), 330);
    std::vector<unsigned char> image(static_cast<unsigned char*>(own),
                                     static_cast<unsigned char*>(own) + 330);
    // Source and destination are the same memory here, so the restore must not damage its input
    // before it has read it.
    EXPECT_EQ(target.setChunk(own, 330, false), 330);
    EXPECT_EQ(bankBytes(target), image);
    // Program 3 still has its restored value: the single record went into program 2 alone.
    EXPECT_EQ(bankText(target.bank(), 3, 0), "438");
}

TEST(JtPlugin, ChunksOfAnyOtherSizeAreRefusedAndChangeNothing) {
    // Filled with bytes that differ from a default bank, so that even a partly accepted chunk
    // would show in the comparison.
    std::vector<unsigned char> big(1000, 0x7f);
    // The flag decides which single size is accepted: 330 for a bank and 33 for a program, and
    // each is refused for the other. A size of INT32_MAX exceeds the buffer, so the refusal has to
    // come before any byte is read.
    struct Case {
        VstInt32 size;
        bool isPreset;
    } cases[] = {{0, false}, {329, false}, {331, false}, {33, false}, {-1, false}, {INT32_MAX, false},
                 {0, true},  {32, true},   {34, true},   {330, true}, {-33, true}};
    for (const Case& c : cases) {
        TestPlugin plugin;
        std::vector<unsigned char> before = bankBytes(plugin);
        EXPECT_EQ(plugin.setChunk(big.data(), c.size, c.isPreset), 0) << c.size;
        EXPECT_EQ(bankBytes(plugin), before);
        EXPECT_EQ(plugin.rereads, 0);
    }
    TestPlugin plugin;
    EXPECT_EQ(plugin.setChunk(nullptr, 330, false), 0);
    EXPECT_EQ(plugin.getChunk(nullptr, false), 0);
}

TEST(JtPlugin, ANotANumberSlotFromAChunkIsHarmless) {
    TestPlugin plugin;
    std::vector<unsigned char> bytes = bankBytes(plugin);
    const unsigned char nanBytes[8] = {0, 0, 0, 0, 0, 0, 0xf8, 0x7f};
    const std::vector<unsigned char> hugeBytes = leBytes(1e300);
    // Replaces the slot of program 0; the next copy does the same for program 1, whose record
    // starts at byte 33.
    std::memcpy(bytes.data() + 25, nanBytes, 8);
    std::memcpy(bytes.data() + 33 + 25, hugeBytes.data(), 8);
    ASSERT_EQ(plugin.setChunk(bytes.data(), 330, false), 330);
    EXPECT_TRUE(std::isnan(plugin.getParameter(0)));
    EXPECT_LE(display(plugin, 0).size(), 32u);
    plugin.setProgram(1);
    EXPECT_EQ(plugin.getParameter(0), std::numeric_limits<float>::infinity());
    // The text of such a large value runs to hundreds of digits, so the display is cut and its
    // last three characters, from position 29, are dots.
    EXPECT_EQ(display(plugin, 0).substr(29), "...");
}

TEST(JtPlugin, SuspendAndResumeResetProcessingAndTheEditorFlagFollowsTheEditor) {
    TestPlugin plugin;
    plugin.suspend();
    plugin.resume();
    // Suspend and resume each reset the processing once.
    EXPECT_EQ(plugin.resets, 2);
    EXPECT_FALSE(plugin.isEditorOpen());
    plugin.editorOpened();
    EXPECT_TRUE(plugin.isEditorOpen());
    plugin.editorClosed();
    EXPECT_FALSE(plugin.isEditorOpen());
}

// Writers on several threads (as automation on the audio thread and a control on the
// editor's thread) while others read: every text read is one that a stored value
// formats to, never a mix of two, and the texts end up matching the last value.
TEST(JtPlugin, TextsReadWhileValuesChangeAreNeverTorn) {
    TestPlugin plugin;
    auto* p = static_cast<JtLinearParameter*>(plugin.parameter(0));
    // Values whose texts differ in length and in every character.
    p->setRange(0.0, 1e12);
    // Without steps the values keep their many digits. At three decimals the texts run from
    // "0.000" to 17 characters, short enough for the display never to cut them.
    p->setSteps(0);
    p->setDecimals(3);
    const double values[] = {0.0, 0.111111111111, 0.999999999999, 0.5};
    std::set<std::string> valid;
    for (double v : values) {
        // The valid texts are produced through the same cast and calls that the threads use, so
        // float rounding is already included: 0.999999999999 becomes 1 as a float. The set is
        // complete before any thread starts and is only read afterwards.
        plugin.setParameter(0, static_cast<float>(v));
        valid.insert(pluginText(plugin, 0));
        valid.insert(pluginText(plugin, 0, true));
    }
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < 2; ++w)
        threads.emplace_back([&, w] {
            for (int i = 0; i < 20000; ++i) plugin.setParameter(0, static_cast<float>(values[(i + w) % 3]));
        });
    for (int r = 0; r < 2; ++r)
        threads.emplace_back([&] {
            char text[33];
            while (!stop.load()) {
                if (!valid.count(pluginText(plugin, 0)) || !valid.count(pluginText(plugin, 0, true))) ++torn;
                plugin.getParameterDisplay(0, text);
                if (!valid.count(text)) ++torn;
            }
        });
    // The writers were added first, so they are threads 0 and 1. The readers loop until stop is
    // set, so joining them any earlier would wait forever.
    threads[0].join();
    threads[1].join();
    stop = true;
    for (size_t i = 2; i < threads.size(); ++i) threads[i].join();
    EXPECT_EQ(torn.load(), 0);
    // With the writers gone, one last value not used by them shows that the text follows the
    // latest write: half of 1e12 with three decimals.
    plugin.setParameter(0, 0.5f);
    EXPECT_EQ(pluginText(plugin, 0, true), std::string("500000000000.000 Hz"));
}

TEST(JtPlugin, TheEditorIsDestroyedWhileTheTablesStillExist) {
    // An editor whose teardown still reads the plug-in, as a text entry committing
    // its text or a control letting go of its binding would.
    struct ReadingEditor : AEffEditor {
        ReadingEditor(JtPlugin* p, std::string* out) : AEffEditor(p), plugin(p), seen(out) {}
        // Runs while the plug-in is being destroyed and reads both a parameter and a feature, so
        // those tables have to outlive the editor.
        ~ReadingEditor() override {
            *seen =
                std::string(plugin->parameter(0)->shortName()) + "/" + plugin->findFeature("NoteInt")->name();
        }
        JtPlugin* plugin;
        std::string* seen;
    };
    // Declared outside the block so that it outlives the plug-in and can be written by the
    // editor's destructor.
    std::string seen;
    {
        TestPlugin plugin;
        // The test never deletes the editor. The text expected after the block shows that the
        // plug-in did so when it went away.
        plugin.setEditor(new ReadingEditor(&plugin, &seen));
    }
    EXPECT_EQ(seen, "Tune/NoteInt");
}

// Chunks restored on one thread while another automates and a third reads names and
// texts: every name and text read is one of those the banks hold.
TEST(JtPlugin, ChunksRestoredWhileOthersReadAndWrite) {
    TestPlugin a, b;
    // All ten programs of a bank get the same name and value, so the expected results do not
    // depend on the program being read.
    for (VstInt32 p = 0; p < 10; ++p) {
        a.setProgram(p);
        a.setProgramName("Alpha");
        a.setParameter(0, 0.2f);
        b.setProgram(p);
        b.setProgramName("Bravo!");
        b.setParameter(0, 0.9f);
    }
    const std::vector<unsigned char> bankA = bankBytes(a), bankB = bankBytes(b);
    TestPlugin plugin;
    const std::set<std::string> names = {"Defaults", "Alpha", "Bravo!"};
    // 435 and 440 come from the automation's 0 and 0.5, 437 and 444 from the two banks' 0.2 and
    // 0.9; 440 is also the default. Name and text are read by separate calls, so any pairing of
    // them is accepted.
    const std::set<std::string> texts = {"435", "437", "440", "444"};
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::thread restorer([&] {
        for (int i = 0; i < 2000; ++i) {
            const std::vector<unsigned char>& bank = (i & 1) ? bankA : bankB;
            // The cast is needed because setChunk takes a pointer to non-const data; the source
            // vectors are shared and must stay unchanged.
            if (plugin.setChunk(const_cast<unsigned char*>(bank.data()), 330, false) != 330) ++wrong;
        }
    });
    std::thread automation([&] {
        for (int i = 0; i < 20000; ++i) plugin.setParameter(0, (i & 1) ? 0.0f : 0.5f);
    });
    std::thread reader([&] {
        char text[33], name[25];
        while (!stop.load()) {
            plugin.getProgramName(name);
            plugin.getParameterDisplay(0, text);
            if (!names.count(name) || !texts.count(text)) ++wrong;
            void* data = nullptr;
            // Only the size is checked, because the pointer leads to live records that the other
            // threads keep writing.
            if (plugin.getChunk(&data, true) != 33) ++wrong;
        }
    });
    restorer.join();
    automation.join();
    // Set only after both writers have finished, so the reader overlaps with their whole run and
    // then ends.
    stop = true;
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
}
