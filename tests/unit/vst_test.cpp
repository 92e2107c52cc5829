// Drives effects only through the record's function pointers, as a host does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "unit/params_test_plugin.h"
#include "vst/AEffEditor.h"
#include "vst/AudioEffectX.h"
#include "vst/VstInterface.h"

namespace {

// Builds small effects, calls them through the AEffect record and checks the answers together with
// the state the effects kept. Hosted owns an effect for the length of a test and ends it with
// effClose, while dispatch fills in unused arguments. recordingHost plays the other side: it logs
// each request in hostCalls and returns fixed answers. That log and the version answer are shared
// by the tests, so the test that counts requests clears the log first and puts a changed version
// answer back.
struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
};

std::vector<HostCall> hostCalls;
VstIntPtr hostVersionAnswer = 2400;

VstIntPtr VSTCALLBACK recordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                    float opt) {
    hostCalls.push_back({opcode, index, value, opt});
    switch (opcode) {
        case audioMasterVersion:
            return hostVersionAnswer;
        case audioMasterGetSampleRate:
            return 48000;
        case audioMasterGetBlockSize:
            return 0;  // some hosts know nothing yet
        case audioMasterGetVendorString:
            // A host that writes more than it should.
            std::memset(ptr, 'V', 200);
            // With the terminator this fills 201 bytes, so the effect must pass a buffer of at
            // least that size, however little the final caller offers.
            static_cast<char*>(ptr)[200] = '\0';
            return 1;
        default:
            return 0;
    }
}

// An effect that overrides nothing of the 2.x base beyond the mandatory audio call.
class BareEffect : public AudioEffectX {
public:
    BareEffect() : AudioEffectX(recordingHost, 1, 1) {}
    void processReplacing(float**, float**, VstInt32) override {}
};

// An editor that keeps what it was given: the last key, and through the base class whether it is
// open. It does not override a key-up handler, so that request still gets the base answer.
class KeyEditor : public AEffEditor {
public:
    using AEffEditor::AEffEditor;
    ~KeyEditor() override {
        if (destroyed) *destroyed = true;
    }
    bool getRect(ERect** rect) override {
        *rect = &bounds;
        return true;
    }
    bool open(void* parent) override {
        AEffEditor::open(parent);
        return true;
    }
    bool onKeyDown(VstKeyCode& key) override {
        last = key;
        return true;
    }
    ERect bounds{0, 0, 100, 200};
    VstKeyCode last{};
    bool* destroyed = nullptr;
};

VstIntPtr dispatch(AEffect* e, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                   float opt = 0.0f) {
    return e->dispatcher(e, opcode, index, value, ptr, opt);
}

// Owns an effect the way a host does: through the record, ended by effClose.
template <typename Effect>
struct Hosted {
    // Order matters: members are initialised as declared, so the effect exists before its record
    // is asked for.
    Effect* effect = new Effect();
    AEffect* record = effect->getAeffect();
    ~Hosted() {
        // effClose deletes the effect. A test that has closed it already sets record to null,
        // which prevents a second close.
        if (record) dispatch(record, effClose);
    }
};

}  // namespace

TEST(EffectRecord, ConstructionFillsTheRecordWithTheBaseDefaults) {
    Hosted<BareEffect> h;
    const AEffect& r = *h.record;
    EXPECT_EQ(r.magic, 0x56737450);
    unsigned char magicBytes[4];
    std::memcpy(magicBytes, &r.magic, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(magicBytes), 4), "PtsV");
    EXPECT_EQ(r.object, h.effect);
    EXPECT_EQ(r.user, nullptr);
    EXPECT_EQ(r.numPrograms, 1);
    EXPECT_EQ(r.numParams, 1);
    EXPECT_EQ(r.numInputs, 1);
    EXPECT_EQ(r.numOutputs, 2);
    EXPECT_EQ(r.flags, effFlagsCanReplacing);
    EXPECT_EQ(r.ioRatio, 1.0f);
    EXPECT_EQ(r.uniqueID, 0x4E6F4566);  // 'NoEf'
    EXPECT_EQ(r.version, 1);
    EXPECT_EQ(r.resvd1, 0);
    EXPECT_EQ(r.resvd2, 0);
    EXPECT_EQ(r.initialDelay, 0);
    EXPECT_NE(r.dispatcher, nullptr);
    EXPECT_NE(r.process, nullptr);
    EXPECT_NE(r.processReplacing, nullptr);
    EXPECT_NE(r.processDoubleReplacing, nullptr);
    EXPECT_NE(r.setParameter, nullptr);
    EXPECT_NE(r.getParameter, nullptr);
    for (char c : r.future) EXPECT_EQ(c, 0);
    EXPECT_EQ(h.effect->getSampleRate(), 44100.0f);
    EXPECT_EQ(h.effect->getBlockSize(), 1024);
}

// The rows go through one shared effect with a null pointer and an opt of 0. Parameter 99 is
// called automatable although the effect has one parameter, so the base does not check the index
// there.
TEST(Dispatcher, DefaultAnswersOfTheBase) {
    Hosted<BareEffect> h;
    struct Case {
        VstInt32 opcode;
        VstInt32 index;
        VstIntPtr value;
        VstIntPtr answer;
    } cases[] = {
        {effGetVstVersion, 0, 0, 2400},
        {effCanBeAutomated, 0, 0, 1},
        {effCanBeAutomated, 99, 0, 1},
        {effGetTailSize, 0, 0, 0},
        {effIdentify, 0, 0, 0x4E764566},
        {effGetProgram, 0, 0, 0},
        {effGetPlugCategory, 0, 0, kPlugCategUnknown},
        {effGetCurrentMidiProgram, 0, 0, -1},
        {effSetTotalSampleToProcess, 0, 12345, 12345},
        {effString2Parameter, 0, 0, 0},
        {effGetVendorVersion, 0, 0, 0},
        {effSetProcessPrecision, 0, kVstProcessPrecision64, 0},
        {effSetBypass, 0, 1, 0},
        {effGetNumMidiInputChannels, 0, 0, 0},
        {effStartProcess, 0, 0, 0},
        {effOpen, 0, 0, 0},
        {effMainsChanged, 0, 1, 0},
        {effBeginSetProgram, 0, 0, 0},
        {effGetVu, 0, 0, 0},
        {effKeysRequired, 0, 0, 0},
        {effEditOpen, 0, 0, 0},
        {effEditIdle, 0, 0, 0},
        {effEditKeyDown, 'a', 0, 0},
        {effSetEditKnobMode, 0, 2, 0},
        {80, 0, 0, 0},
        {1000, 5, 5, 0},
        {-1, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dispatch(h.record, c.opcode, c.index, c.value), c.answer) << "opcode " << c.opcode;
}

TEST(Dispatcher, NullPointersAreAnsweredWithoutTouchingAnything) {
    Hosted<TestPlugin> h;
    for (VstInt32 opcode :
         {effSetProgramName,         effGetProgramName,        effGetParamLabel,      effGetParamDisplay,
          effGetParamName,           effEditGetRect,           effGetChunk,           effSetChunk,
          effProcessEvents,          effGetProgramNameIndexed, effGetInputProperties, effGetOutputProperties,
          effGetEffectName,          effGetVendorString,       effGetProductString,   effCanDo,
          effGetParameterProperties, effGetSpeakerArrangement, effGetMidiProgramName, effGetMidiKeyName,
          effBeginLoadBank,          effVendorSpecific}) {
        // The value 330 is the right size for a bank, so effSetChunk has only the null pointer to
        // refuse.
        EXPECT_EQ(dispatch(h.record, opcode, 0, 330, nullptr), 0) << "opcode " << opcode;
    }
    EXPECT_EQ(h.effect->rereads, 0);
    // A null record gets nothing either.
    EXPECT_EQ(h.record->dispatcher(nullptr, effGetVstVersion, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(h.record->getParameter(nullptr, 0), 0.0f);
    h.record->setParameter(nullptr, 0, 1.0f);
    h.record->processReplacing(nullptr, nullptr, nullptr, 16);
}

TEST(Dispatcher, ParameterAndProgramRequestsReachTheTables) {
    Hosted<TestPlugin> h;
    AEffect* r = h.record;
    char text[256];
    struct TextCase {
        VstInt32 opcode;
        VstInt32 index;
        const char* text;
    } texts[] = {
        {effGetParamName, 0, "Tune"},       {effGetParamLabel, 0, "Hz"}, {effGetParamDisplay, 0, "440"},
        {effGetParamName, 1, ""},           {effGetParamLabel, -1, ""},  {effGetParamDisplay, INT32_MAX, ""},
        {effGetProgramName, 0, "Defaults"},
    };
    for (const TextCase& c : texts) {
        // Filled with x and no terminator, so a match with an empty string proves that the handler
        // wrote one.
        std::memset(text, 'x', sizeof text);
        dispatch(r, c.opcode, c.index, 0, text);
        EXPECT_STREQ(text, c.text) << "opcode " << c.opcode << " index " << c.index;
    }

    // Tune covers 435 to 445, so 0.53 stands for 440.3: the display shows 440 while the stored
    // value stays exact.
    r->setParameter(r, 0, 0.53f);
    EXPECT_EQ(r->getParameter(r, 0), 0.53f);
    dispatch(r, effGetParamDisplay, 0, 0, text);
    EXPECT_STREQ(text, "440");
    r->setParameter(r, 7, 0.9f);
    EXPECT_EQ(r->getParameter(r, 7), 0.0f);

    // A null text only asks whether the parameter accepts text. The next call converts one: (442 -
    // 435) / 10 = 0.7.
    EXPECT_EQ(dispatch(r, effString2Parameter, 0, 0, nullptr), 1);
    EXPECT_EQ(dispatch(r, effString2Parameter, 0, 0, const_cast<char*>("442")), 1);
    EXPECT_FLOAT_EQ(r->getParameter(r, 0), 0.7f);
    EXPECT_EQ(dispatch(r, effString2Parameter, 3, 0, const_cast<char*>("442")), 0);

    // The program number travels in value; numbers from the count upward stay with the host.
    struct ProgramCase {
        VstIntPtr set;
        VstIntPtr current;
    } programs[] = {{3, 3}, {9, 9}, {10, 9}, {-1, 9}, {INT32_MAX, 9}, {0, 0}};
    // The rows build on each other: 9 is accepted, and the three refused numbers after it leave 9
    // in place.
    for (const ProgramCase& c : programs) {
        dispatch(r, effSetProgram, 0, c.set);
        EXPECT_EQ(dispatch(r, effGetProgram), c.current) << c.set;
    }
    dispatch(r, effSetProgram, 0, 5);
    dispatch(r, effSetProgramName, 0, 0, const_cast<char*>("Fifth"));
    EXPECT_EQ(dispatch(r, effGetProgramNameIndexed, 5, -1, text), 1);
    EXPECT_STREQ(text, "Fifth");
    EXPECT_EQ(dispatch(r, effGetProgramNameIndexed, 10, 0, text), 0);
    EXPECT_STREQ(text, "");

    h.effect->name = "Orvane Test";
    EXPECT_EQ(dispatch(r, effGetEffectName, 0, 0, text), 1);
    EXPECT_STREQ(text, "Orvane Test");
    EXPECT_EQ(dispatch(r, effGetVendorString, 0, 0, text), 1);
    EXPECT_STREQ(text, "Orvane");
    EXPECT_EQ(dispatch(r, effGetProductString, 0, 0, text), 0);
}

TEST(Dispatcher, ChunksTravelThroughTheRecord) {
    Hosted<TestPlugin> source;
    Hosted<TestPlugin> target;
    dispatch(source.record, effSetProgram, 0, 6);
    source.record->setParameter(source.record, 0, 1.0f);

    void* bank = nullptr;
    ASSERT_EQ(dispatch(source.record, effGetChunk, 0, 0, &bank), 330);
    void* program = nullptr;
    ASSERT_EQ(dispatch(source.record, effGetChunk, 1, 0, &program), 33);
    // The program chunk is no separate copy but points into the bank's memory, at 6 * 33 = 198.
    // Both belong to the effect, so the bytes are copied before other calls may change them.
    EXPECT_EQ(static_cast<unsigned char*>(program), static_cast<unsigned char*>(bank) + 6 * 33);

    std::vector<unsigned char> saved(static_cast<unsigned char*>(bank),
                                     static_cast<unsigned char*>(bank) + 330);
    EXPECT_EQ(dispatch(target.record, effSetChunk, 0, 330, saved.data()), 330);
    dispatch(target.record, effSetProgram, 0, 6);
    EXPECT_EQ(target.record->getParameter(target.record, 0), 1.0f);

    // A program chunk lands in the current program of the receiver.
    dispatch(target.record, effSetProgram, 0, 1);
    std::vector<unsigned char> record(static_cast<unsigned char*>(program),
                                      static_cast<unsigned char*>(program) + 33);
    // These bytes came from program 6 but are loaded with program 1 current, so the sender's
    // program number plays no part. The 1.0 in them then shows as 445.
    EXPECT_EQ(dispatch(target.record, effSetChunk, 1, 33, record.data()), 33);
    char text[64];
    dispatch(target.record, effGetParamDisplay, 0, 0, text);
    EXPECT_STREQ(text, "445");

    // A bank must be exactly 330 bytes and a program exactly 33, so 330 for a program fails as
    // well. The INT32_MAX row must be turned down before any copying, as the buffer holds 1024
    // bytes.
    struct Refused {
        VstInt32 index;
        VstIntPtr size;
    } refused[] = {{0, 329}, {0, 0}, {0, -330}, {1, 32}, {1, 330}, {0, static_cast<VstIntPtr>(INT32_MAX)}};
    std::vector<unsigned char> big(1024, 0x41);
    int rereads = target.effect->rereads;
    for (const Refused& c : refused)
        EXPECT_EQ(dispatch(target.record, effSetChunk, c.index, c.size, big.data()), 0) << c.size;
    EXPECT_EQ(target.effect->rereads, rereads);
    dispatch(target.record, effGetParamDisplay, 0, 0, text);
    EXPECT_STREQ(text, "445");
}

TEST(Dispatcher, SettingsAndMainsSwitches) {
    Hosted<TestPlugin> h;
    AEffect* r = h.record;
    dispatch(r, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    EXPECT_EQ(h.effect->getSampleRate(), 48000.0f);
    // Odd rates reach the effect too: what they mean is the effect's to decide.
    for (float odd :
         {0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        dispatch(r, effSetSampleRate, 0, 0, nullptr, odd);
        const float stored = h.effect->getSampleRate();
        // Bits are compared because NaN is not equal to itself, so EXPECT_EQ on the floats would
        // fail for a correctly stored NaN.
        EXPECT_EQ(std::memcmp(&stored, &odd, sizeof odd), 0) << odd;
    }
    dispatch(r, effSetBlockSize, 0, 512);
    EXPECT_EQ(h.effect->getBlockSize(), 512);
    dispatch(r, effSetBlockSize, 0, -5);
    EXPECT_EQ(h.effect->getBlockSize(), -5);

    dispatch(r, effMainsChanged, 0, 1);
    dispatch(r, effMainsChanged, 0, 0);
    dispatch(r, effMainsChanged, 0, 0);
    // One call on and two off make three: the repeated off counts too, and the settings above
    // added none.
    EXPECT_EQ(h.effect->resets, 3);
}

TEST(Dispatcher, EditorRequestsGoToTheEditorOrAreAnsweredZero) {
    Hosted<TestPlugin> h;
    AEffect* r = h.record;
    // A recognisable address that is never followed; it shows whether the request wrote to rect.
    ERect* rect = reinterpret_cast<ERect*>(&h);
    EXPECT_EQ(dispatch(r, effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(rect, reinterpret_cast<ERect*>(&h));  // untouched without an editor

    // The plain base editor raises the flag but has no rectangle, so the answer is 0 and rect
    // becomes null, unlike the case without an editor.
    h.effect->setEditor(new AEffEditor(h.effect));
    EXPECT_TRUE(r->flags & effFlagsHasEditor);
    EXPECT_EQ(dispatch(r, effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(rect, nullptr);

    bool destroyed = false;
    auto* editor = new KeyEditor(h.effect);
    editor->destroyed = &destroyed;
    // From here the effect owns the editor: it must come from new, and the test may read it only
    // until effClose.
    h.effect->setEditor(editor);
    EXPECT_EQ(dispatch(r, effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect, &editor->bounds);
    int parent = 0;
    EXPECT_EQ(dispatch(r, effEditOpen, 0, 0, &parent), 1);
    EXPECT_TRUE(editor->isOpen());
    dispatch(r, effEditClose);
    EXPECT_FALSE(editor->isOpen());

    // The modifier travels in the float opt and must end up in one byte. 255 still fits; 1e30, -3
    // and NaN become 0, since converting a float outside the target's range is undefined in C++.
    struct Key {
        float opt;
        unsigned char modifier;
    } keys[] = {
        {4.0f, 4}, {255.0f, 255}, {1e30f, 0}, {-3.0f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Key& k : keys) {
        EXPECT_EQ(dispatch(r, effEditKeyDown, 'q', 0x1F, nullptr, k.opt), 1);
        EXPECT_EQ(editor->last.character, 'q');
        EXPECT_EQ(editor->last.virt, 0x1F);
        EXPECT_EQ(editor->last.modifier, k.modifier) << k.opt;
    }
    EXPECT_EQ(dispatch(r, effEditKeyUp, 'q', 0, nullptr, 0.0f), 0);

    // effClose deletes the effect and with it the editor.
    bool effectGone = false;
    TestPlugin::destroyedFlag = &effectGone;
    EXPECT_EQ(dispatch(r, effClose), 1);
    // The flag is static and points at a local, so it is cleared before another TestPlugin could
    // write through it after this test.
    TestPlugin::destroyedFlag = nullptr;
    h.record = nullptr;
    EXPECT_TRUE(effectGone);
    EXPECT_TRUE(destroyed);
}

TEST(AudioEntries, ReplacingAndAccumulatingThroughTheRecord) {
    Hosted<TestPlugin> h;
    AEffect* r = h.record;
    float inL[4] = {1, 2, 3, 4}, inR[4] = {-1, -2, -3, -4};
    float outL[4] = {10, 10, 10, 10}, outR[4] = {0, 0, 0, 0};
    float* ins[2] = {inL, inR};
    float* outs[2] = {outL, outR};
    // process adds to what the buffer holds: 10 + 4 = 14 and 0 - 2 = -2. processReplacing
    // overwrites, so the same output then reads 4.
    r->process(r, ins, outs, 4);
    EXPECT_EQ(outL[3], 14.0f);
    EXPECT_EQ(outR[1], -2.0f);
    r->processReplacing(r, ins, outs, 4);
    EXPECT_EQ(outL[3], 4.0f);

    struct Bad {
        float** in;
        float** out;
        VstInt32 frames;
    } bad[] = {{nullptr, outs, 4}, {ins, nullptr, 4}, {ins, outs, -4}, {ins, outs, INT32_MIN}};
    for (const Bad& b : bad) {
        // 99 is a marker: finding 0 afterwards shows that the effect was still called, with zero
        // frames, and not simply skipped.
        h.effect->lastFrames = 99;
        r->processReplacing(r, b.in, b.out, b.frames);
        EXPECT_EQ(h.effect->lastFrames, 0);
        h.effect->lastFrames = 99;
        r->process(r, b.in, b.out, b.frames);
        EXPECT_EQ(h.effect->lastFrames, 0);
    }
    // The base's double entry does nothing, safely.
    double d[1] = {0.5};
    double* dd[2] = {d, d};
    r->processDoubleReplacing(r, dd, dd, 1);
    EXPECT_EQ(d[0], 0.5);
}

TEST(Boundary, NothingThrownCrossesIntoTheHost) {
    class Throwing : public BareEffect {
    public:
        float getParameter(VstInt32) override { throw std::runtime_error("get"); }
        void setParameter(VstInt32, float) override { throw std::runtime_error("set"); }
        // An int is not a std::exception, so the boundary holds only if it catches other types as
        // well.
        VstInt32 canDo(const char*) override { throw 1; }
        void processReplacing(float**, float**, VstInt32) override { throw std::bad_alloc(); }
    };
    Hosted<Throwing> h;
    AEffect* r = h.record;
    EXPECT_EQ(r->getParameter(r, 0), 0.0f);
    r->setParameter(r, 0, 0.5f);
    EXPECT_EQ(dispatch(r, effCanDo, 0, 0, const_cast<char*>("bypass")), 0);
    r->processReplacing(r, nullptr, nullptr, 0);
}

TEST(HostCallback, HelpersSendTheirRequests) {
    hostCalls.clear();
    Hosted<TestPlugin> h;
    // Hosted builds its effect without a host, so it is replaced by one that has recordingHost.
    // record must follow, or the destructor would close the deleted effect.
    delete h.effect;
    h.effect = new TestPlugin(recordingHost);
    h.record = h.effect->getAeffect();
    TestPlugin& e = *h.effect;

    e.setParameterAutomated(0, 0.25f);
    EXPECT_FLOAT_EQ(e.getParameter(0), 0.25f);
    EXPECT_TRUE(e.beginEdit(0) == false);  // the host answers 0
    e.endEdit(0);
    // The log was emptied before the effect was built, so a count of three also shows that its
    // constructor asked the host nothing.
    ASSERT_EQ(hostCalls.size(), 3u);
    EXPECT_EQ(hostCalls[0].opcode, audioMasterAutomate);
    EXPECT_EQ(hostCalls[0].index, 0);
    EXPECT_EQ(hostCalls[0].opt, 0.25f);
    EXPECT_EQ(hostCalls[1].opcode, audioMasterBeginEdit);
    EXPECT_EQ(hostCalls[2].opcode, audioMasterEndEdit);

    EXPECT_EQ(e.getMasterVersion(), 2400);
    // A host that answers 0 is reported as version 1, the same as having no host. The answer is
    // put back for later tests.
    hostVersionAnswer = 0;
    EXPECT_EQ(e.getMasterVersion(), 1);
    hostVersionAnswer = 2400;
    EXPECT_EQ(e.updateSampleRate(), 48000.0f);
    EXPECT_EQ(e.getSampleRate(), 48000.0f);
    EXPECT_EQ(e.updateBlockSize(), 1024);  // a 0 answer keeps what we had

    char vendor[65];
    EXPECT_TRUE(e.getHostVendorString(vendor));
    // The host wrote 200 characters; the result is cut to 64 plus the terminator, which fills
    // vendor exactly.
    EXPECT_EQ(std::string(vendor), std::string(64, 'V'));

    // Resume asks for MIDI only for synths and MIDI receivers: not here.
    hostCalls.clear();
    dispatch(h.record, effMainsChanged, 0, 1);
    EXPECT_TRUE(hostCalls.empty());

    // Lives on the stack, so it must not be sent effClose, which deletes. Without a host the
    // automated set still stores the value and beginEdit gives false.
    TestPlugin lonely;  // no host at all
    EXPECT_EQ(lonely.getMasterVersion(), 1);
    EXPECT_FALSE(lonely.beginEdit(0));
    lonely.setParameterAutomated(0, 1.0f);
    EXPECT_EQ(lonely.getParameter(0), 1.0f);
}
