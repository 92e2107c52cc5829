/*
 * Fixes the memory layout and the numbers that a host and the effect must agree on, since they are
 * built separately and share no C++ types. A host reaches the effect through the function pointers
 * in AEffect, and most requests pass through one of them as an opcode with an index, an integer, a
 * pointer and a float. Larger data travels through the pointer as one of the records below. The
 * effect calls back through a function of the same shape with its own set of opcodes. Compile-time
 * checks stop the build if a compiler lays out a checked record differently.
 */
#pragma once
// The VST 2.4 binary interface as the plug-in sees it: the effect record, the
// callback signatures, opcode and flag numbers, and the small records some
// requests carry. Opcode numbers and record fields stay inside src/vst/ (and the
// exported entry point); everything above this layer talks in named virtual calls.
#include <cstddef>
#include <cstdint>

typedef int32_t VstInt32;
// Has the width of a pointer because some calls carry an address in it, such as the time record
// returned for audioMasterGetTime.
typedef intptr_t VstIntPtr;
typedef int16_t VstInt16;

// Every function pointer of the record, the host callback and the exported entry
// use the C calling convention; 32-bit Windows hosts call with __cdecl explicitly.
#if defined(_WIN32)
#define VSTCALLBACK __cdecl
#else
#define VSTCALLBACK
#endif

// First character in the most significant byte.
constexpr VstInt32 vstFourCC(char a, char b, char c, char d) {
    // Each char goes through uint8_t first: where char is signed, a character above 127 would
    // otherwise be sign-extended and overwrite the bytes to its left. Shifting as unsigned also
    // keeps the top byte out of the sign bit until the final cast. 'V', 's', 't', 'P' gives
    // 0x56737450.
    return static_cast<VstInt32>((static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) |
                                 (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
                                 (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) |
                                 static_cast<uint32_t>(static_cast<uint8_t>(d)));
}

// Written to the first field of the record, where a host looks to recognise an effect.
constexpr VstInt32 kEffectMagic = vstFourCC('V', 's', 't', 'P');
constexpr VstInt32 kVstIdentifyAnswer = vstFourCC('N', 'v', 'E', 'f');
// What the constructor writes until setUniqueID replaces it. Hosts tell plug-ins apart by this
// number, so each effect needs its own.
constexpr VstInt32 kVstDefaultUniqueId = vstFourCC('N', 'o', 'E', 'f');
// Stands for 2.4 and is the default answer to effGetVstVersion.
constexpr VstInt32 kVstVersion = 2400;

// Declared ahead because the function types below take a pointer to the record, while the record
// itself has members of those types.
struct AEffect;

// Same signature as the dispatcher type below but the opposite direction, so the compiler cannot
// catch a mix-up of opcodes: 6 is audioMasterWantMidi here and effGetParamLabel there.
typedef VstIntPtr(VSTCALLBACK* audioMasterCallback)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                    VstIntPtr value, void* ptr, float opt);
typedef VstIntPtr(VSTCALLBACK* AEffectDispatcherProc)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                      VstIntPtr value, void* ptr, float opt);
// Both buffers are arrays of channel pointers, and each channel holds sampleFrames samples. The
// accumulating and the replacing call share this type, so swapping the two in the record would
// still compile.
typedef void(VSTCALLBACK* AEffectProcessProc)(AEffect* effect, float** inputs, float** outputs,
                                              VstInt32 sampleFrames);
typedef void(VSTCALLBACK* AEffectProcessDoubleProc)(AEffect* effect, double** inputs, double** outputs,
                                                    VstInt32 sampleFrames);
typedef void(VSTCALLBACK* AEffectSetParameterProc)(AEffect* effect, VstInt32 index, float value);
typedef float(VSTCALLBACK* AEffectGetParameterProc)(AEffect* effect, VstInt32 index);

#pragma pack(push, 8)

// The record the host holds. It lives inside the effect object at a fixed address
// from the entry point until effClose returns.
struct AEffect {
    // On 64-bit builds 4 bytes of padding follow, because the next field is a pointer and starts
    // at offset 8.
    VstInt32 magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;  // accumulating; deprecated but kept non-null
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    // A set of VstEffectFlags bits, changed through setFlag so that the other bits survive.
    VstInt32 flags;
    VstIntPtr resvd1;  // the host's; never touched
    VstIntPtr resvd2;  // the host's; never touched
    // The effect's delay in samples, which a host can use to line up its tracks; set with
    // setInitialDelay.
    VstInt32 initialDelay;
    VstInt32 realQualities;
    VstInt32 offQualities;
    float ioRatio;
    void* object;  // our instance; the only field we read back
    void* user;    // hosts overwrite it, so we never store anything here
    VstInt32 uniqueID;
    VstInt32 version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    // Spare room that is part of the fixed size. The constructor leaves it zeroed.
    char future[56];
};

// The order is top, left, bottom, right, unlike the Windows RECT, which starts with left. A window
// 400 wide and 300 high is {0, 0, 300, 400}.
struct ERect {
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
};

// Lives in the host's memory; an override of getInputProperties or getOutputProperties fills it
// and returns true. The arrays have fixed sizes, so text written to them has to be cut to fit.
struct VstPinProperties {
    char label[64];
    VstInt32 flags;
    VstInt32 arrangementType;
    char shortLabel[8];
    char future[48];
};

// Filled in by getParameterProperties in the host's memory. The default returns false and leaves
// it untouched.
struct VstParameterProperties {
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[64];
    VstInt32 flags;
    VstInt32 minInteger;
    VstInt32 maxInteger;
    VstInt32 stepInteger;
    VstInt32 largeStepInteger;
    char shortLabel[8];
    VstInt16 displayIndex;
    VstInt16 category;
    VstInt16 numParametersInCategory;
    VstInt16 reserved;
    char categoryLabel[24];
    char future[16];
};

// The doubles come first and the 32-bit fields after them, so no padding is needed and the size is
// 88 for either pointer width.
struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;
    VstInt32 samplesToNextClock;
    // Tells which of the optional values the host really filled in; check the matching bit before
    // using one of them.
    VstInt32 flags;
};

// A 16-byte header followed by 16 bytes whose meaning depends on type, so look at type before
// reading data.
struct VstEvent {
    VstInt32 type;
    VstInt32 byteSize;
    // Counted in samples from the start of a block, so an event can take effect in the middle of
    // it.
    VstInt32 deltaFrames;
    VstInt32 flags;
    char data[16];
};

struct VstEvents {
    VstInt32 numEvents;
    VstIntPtr reserved;
    // Loop up to numEvents, not to the declared 2. For the same reason sizeof(VstEvents) is too
    // small for a list of three or more.
    VstEvent* events[2];  // really numEvents entries
};

// Key event handed to the editor (effEditKeyDown / effEditKeyUp).
struct VstKeyCode {
    // This record is put together inside AudioEffectX::dispatcher from the request's plain
    // arguments, so unlike the others its layout is not checked below.
    VstInt32 character;
    unsigned char virt;
    unsigned char modifier;
};

#pragma pack(pop)

// A host that finds fields at other offsets reads garbage, so the layout is pinned
// for both pointer sizes.
constexpr size_t kVstPtr = sizeof(void*);
// Rules out other widths, so the checks below can treat every size that is not 4 as 8.
static_assert(sizeof(void*) == 4 || sizeof(void*) == 8, "32- or 64-bit targets only");
// If this failed, a pointer passed as an integer would lose bits or the arguments would no longer
// line up with the host's.
static_assert(sizeof(VstIntPtr) == kVstPtr, "VstIntPtr is pointer-sized");
static_assert(offsetof(AEffect, magic) == 0, "AEffect layout");
static_assert(offsetof(AEffect, dispatcher) == (kVstPtr == 4 ? 0x04 : 0x08), "AEffect layout");
static_assert(offsetof(AEffect, process) == (kVstPtr == 4 ? 0x08 : 0x10), "AEffect layout");
static_assert(offsetof(AEffect, setParameter) == (kVstPtr == 4 ? 0x0C : 0x18), "AEffect layout");
static_assert(offsetof(AEffect, getParameter) == (kVstPtr == 4 ? 0x10 : 0x20), "AEffect layout");
static_assert(offsetof(AEffect, numPrograms) == (kVstPtr == 4 ? 0x14 : 0x28), "AEffect layout");
static_assert(offsetof(AEffect, numParams) == (kVstPtr == 4 ? 0x18 : 0x2C), "AEffect layout");
static_assert(offsetof(AEffect, numInputs) == (kVstPtr == 4 ? 0x1C : 0x30), "AEffect layout");
static_assert(offsetof(AEffect, numOutputs) == (kVstPtr == 4 ? 0x20 : 0x34), "AEffect layout");
static_assert(offsetof(AEffect, flags) == (kVstPtr == 4 ? 0x24 : 0x38), "AEffect layout");
// With 8-byte pointers flags ends at 0x3C and the next pointer-sized field moves up to 0x40; with
// 4-byte pointers there is no gap.
static_assert(offsetof(AEffect, resvd1) == (kVstPtr == 4 ? 0x28 : 0x40), "AEffect layout");
static_assert(offsetof(AEffect, resvd2) == (kVstPtr == 4 ? 0x2C : 0x48), "AEffect layout");
static_assert(offsetof(AEffect, initialDelay) == (kVstPtr == 4 ? 0x30 : 0x50), "AEffect layout");
static_assert(offsetof(AEffect, realQualities) == (kVstPtr == 4 ? 0x34 : 0x54), "AEffect layout");
static_assert(offsetof(AEffect, offQualities) == (kVstPtr == 4 ? 0x38 : 0x58), "AEffect layout");
static_assert(offsetof(AEffect, ioRatio) == (kVstPtr == 4 ? 0x3C : 0x5C), "AEffect layout");
static_assert(offsetof(AEffect, object) == (kVstPtr == 4 ? 0x40 : 0x60), "AEffect layout");
static_assert(offsetof(AEffect, user) == (kVstPtr == 4 ? 0x44 : 0x68), "AEffect layout");
static_assert(offsetof(AEffect, uniqueID) == (kVstPtr == 4 ? 0x48 : 0x70), "AEffect layout");
static_assert(offsetof(AEffect, version) == (kVstPtr == 4 ? 0x4C : 0x74), "AEffect layout");
static_assert(offsetof(AEffect, processReplacing) == (kVstPtr == 4 ? 0x50 : 0x78), "AEffect layout");
static_assert(offsetof(AEffect, processDoubleReplacing) == (kVstPtr == 4 ? 0x54 : 0x80), "AEffect layout");
static_assert(offsetof(AEffect, future) == (kVstPtr == 4 ? 0x58 : 0x88), "AEffect layout");
// 0x88 is 136, and 56 spare bytes make 192; with 4-byte pointers 0x58 is 88, and 88 + 56 = 144.
static_assert(sizeof(AEffect) == (kVstPtr == 4 ? 144 : 192), "AEffect size");
static_assert(sizeof(ERect) == 8 && offsetof(ERect, right) == 6, "ERect layout");
// 64 + 4 + 4 puts shortLabel at 72, and 8 + 48 more bytes make 128.
static_assert(sizeof(VstPinProperties) == 128 && offsetof(VstPinProperties, shortLabel) == 72,
              "VstPinProperties layout");
// Three floats, the label and five integers take 12 + 64 + 20 = 96 bytes. The short label and four
// 16-bit fields lead to 112, and 24 + 16 more give 152.
static_assert(sizeof(VstParameterProperties) == 152 && offsetof(VstParameterProperties, shortLabel) == 96 &&
                  offsetof(VstParameterProperties, categoryLabel) == 112,
              "VstParameterProperties layout");
static_assert(sizeof(VstTimeInfo) == 88 && offsetof(VstTimeInfo, flags) == 84, "VstTimeInfo layout");
static_assert(sizeof(VstEvent) == 32, "VstEvent layout");
// numEvents takes a whole pointer-sized slot because of padding on 64-bit builds, so the list
// starts at 16 there and at 8 on 32-bit ones.
static_assert(offsetof(VstEvents, events) == 2 * kVstPtr, "VstEvents layout");

// Host -> plug-in requests.
enum VstEffectOpcode : VstInt32 {
    // These numbers cross the binary boundary and must not be renumbered. Listing an opcode does
    // not mean it is handled: effGetVu, for example, has no case in either dispatcher and gets the
    // default 0.
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effGetVu = 9,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditDraw = 16,
    effEditMouse = 17,
    effEditKey = 18,
    effEditIdle = 19,
    effEditTop = 20,
    effEditSleep = 21,
    effIdentify = 22,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetNumProgramCategories = 28,
    effGetProgramNameIndexed = 29,
    effCopyProgram = 30,
    effConnectInput = 31,
    effConnectOutput = 32,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effGetCurrentPosition = 36,
    effGetDestinationBuffer = 37,
    effOfflineNotify = 38,
    effOfflinePrepare = 39,
    effOfflineRun = 40,
    effProcessVarIo = 41,
    effSetSpeakerArrangement = 42,
    effSetBlockSizeAndSampleRate = 43,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetErrorText = 46,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,
    effGetTailSize = 52,
    effIdle = 53,
    effGetIcon = 54,
    effSetViewPosition = 55,
    effGetParameterProperties = 56,
    effKeysRequired = 57,
    effGetVstVersion = 58,
    effEditKeyDown = 59,
    effEditKeyUp = 60,
    effSetEditKnobMode = 61,
    effGetMidiProgramName = 62,
    effGetCurrentMidiProgram = 63,
    effGetMidiProgramCategory = 64,
    effHasMidiProgramsChanged = 65,
    effGetMidiKeyName = 66,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effGetSpeakerArrangement = 69,
    effShellGetNextPlugin = 70,
    effStartProcess = 71,
    effStopProcess = 72,
    effSetTotalSampleToProcess = 73,
    effSetPanLaw = 74,
    effBeginLoadBank = 75,
    effBeginLoadProgram = 76,
    effSetProcessPrecision = 77,
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79,
};

// Plug-in -> host requests.
enum VstHostOpcode : VstInt32 {
    // Values are written out because the numbering has gaps, for example from 4 to 6 and from 8 to
    // 13; an implicit count would shift everything after a gap.
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterPinConnected = 4,
    audioMasterWantMidi = 6,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterIOChanged = 13,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetInputLatency = 18,
    audioMasterGetOutputLatency = 19,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetAutomationState = 24,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterVendorSpecific = 35,
    audioMasterCanDo = 37,
    audioMasterGetLanguage = 38,
    audioMasterGetDirectory = 41,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

enum VstEffectFlags : VstInt32 {
    // One bit per property, so they combine and clear independently. A synth that can replace has
    // 16 + 256 = 272, and clearing effFlagsIsSynth leaves 16.
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    // Tells the host to save and restore state through effGetChunk and effSetChunk instead of
    // parameter by parameter.
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12,
};

enum VstPlugCategory : VstInt32 {
    // The default getPlugCategory answers this unless the synth flag is set, so another kind of
    // effect has to override it.
    kPlugCategUnknown = 0,
    kPlugCategEffect = 1,
    kPlugCategSynth = 2,
    kPlugCategAnalysis = 3,
    kPlugCategMastering = 4,
    kPlugCategSpacializer = 5,
    kPlugCategRoomFx = 6,
    kPlugSurroundFx = 7,
    kPlugCategRestoration = 8,
    kPlugCategOfflineProcess = 9,
    kPlugCategShell = 10,
    kPlugCategGenerator = 11,
    // One past the last category, meant as a bound and not as an answer.
    kPlugCategMaxCount = 12,
};

enum VstProcessPrecision : VstInt32 {
    // Sent in the value argument of effSetProcessPrecision. The default setProcessPrecision turns
    // down both.
    kVstProcessPrecision32 = 0,
    kVstProcessPrecision64 = 1,
};

// Text limits of the interface, in characters.
enum VstStringLimits : VstInt32 {
    // These limits do not count the terminator, so a separate buffer needs one byte more, as in
    // the 65 used for host names. The arrays inside the records have exactly the limit as their
    // size: a terminated text in label[64] holds at most 63 characters.
    kVstMaxProgNameLen = 24,
    kVstMaxParamStrLen = 8,
    kVstMaxVendorStrLen = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32,
    kVstMaxNameLen = 64,
    kVstMaxLabelLen = 64,
    kVstMaxShortLabelLen = 8,
    kVstMaxCategLabelLen = 24,
};
