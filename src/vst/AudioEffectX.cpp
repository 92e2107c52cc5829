/*
 * Extends the base dispatcher with the later requests and wraps the matching host callbacks in
 * typed helpers. A request is unpacked into a virtual call whose bool result becomes 1 or 0, and
 * an opcode without a case here falls through to the base class. The helpers all go through
 * callHost, so without a host callback they see an answer of 0 and turn it into false, null or the
 * value already held. Sample rate and block size are shared with the base as atomics, which the
 * update helpers overwrite only with a usable answer.
 */
#include "vst/AudioEffectX.h"

#include <cstdint>

#include "base/JtText.h"

namespace {
// The modifier bits arrive in the float argument; a value a byte cannot hold (or NaN)
// must not reach the narrowing, which would be undefined.
unsigned char modifierBits(float opt) {
    // Written as a negated range test because comparisons with NaN are false, so NaN also ends in
    // 0. 3.0 gives 3, while -1.0 and 255.5 give 0.
    if (!(opt >= 0.0f && opt <= 255.0f)) return 0;
    return static_cast<unsigned char>(opt);
}
}  // namespace

AudioEffectX::AudioEffectX(audioMasterCallback host, VstInt32 programs, VstInt32 params)
    : AudioEffect(host, programs, params) {}

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    switch (opcode) {
        case effProcessEvents:
            return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
        case effCanBeAutomated:
            return canParameterBeAutomated(index) ? 1 : 0;
        case effString2Parameter:
            // Null is let through on purpose, so an override has to test text before reading it.
            return string2parameter(index, static_cast<const char*>(ptr)) ? 1 : 0;
        case effGetProgramNameIndexed:
            if (!ptr) return 0;
            // The category travels in value and the program number in index, the reverse of what
            // the argument order suggests.
            return getProgramNameIndexed(toIndex(value), index, static_cast<char*>(ptr)) ? 1 : 0;
        case effGetInputProperties:
            // The && binds tighter than the ?:, so a null ptr answers 0 without making the call.
            // The similar cases below work the same way.
            return ptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
        case effGetOutputProperties:
            return ptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
        case effGetPlugCategory:
            return getPlugCategory();
        case effSetBypass:
            return setBypass(value != 0) ? 1 : 0;
        case effGetEffectName:
            return ptr && getEffectName(static_cast<char*>(ptr)) ? 1 : 0;
        case effGetVendorString:
            return ptr && getVendorString(static_cast<char*>(ptr)) ? 1 : 0;
        case effGetProductString:
            return ptr && getProductString(static_cast<char*>(ptr)) ? 1 : 0;
        case effGetVendorVersion:
            return getVendorVersion();
        case effVendorSpecific:
            return vendorSpecific(index, value, ptr, opt);
        case effCanDo:
            return ptr ? canDo(static_cast<const char*>(ptr)) : 0;
        case effGetTailSize:
            return getTailSize();
        case effGetParameterProperties:
            return ptr && getParameterProperties(index, static_cast<VstParameterProperties*>(ptr)) ? 1 : 0;
        case effGetVstVersion:
            return getVstVersion();
        case effEditKeyDown:
        case effEditKeyUp: {
            if (!editor) return 0;
            // The key is put together from three separate arguments. The cast keeps the low 8 bits
            // of value, so 0x101 would arrive as 1.
            VstKeyCode key{index, static_cast<unsigned char>(value), modifierBits(opt)};
            bool used = opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key);
            return used ? 1 : 0;
        }
        case effSetEditKnobMode:
            // A mode that does not fit 32 bits reaches the editor as -1.
            return editor && editor->setKnobMode(toIndex(value)) ? 1 : 0;
        case effGetCurrentMidiProgram:
            return -1;
        case effBeginSetProgram:
            return beginSetProgram() ? 1 : 0;
        case effEndSetProgram:
            return endSetProgram() ? 1 : 0;
        case effStartProcess:
            return startProcess();
        case effStopProcess:
            return stopProcess();
        case effSetTotalSampleToProcess:
            // Echoes the host's number; nothing is stored.
            return value;
        case effSetProcessPrecision:
            return setProcessPrecision(toIndex(value)) ? 1 : 0;
        case effGetNumMidiInputChannels:
            return getNumMidiInputChannels();
        case effGetNumMidiOutputChannels:
            return getNumMidiOutputChannels();
        // The MIDI program, speaker, shell, pan-law, offline and load-notification
        // requests keep the default "not supported" answer. The speaker request's
        // out-pointers are left alone: one of them travels in the integer argument,
        // which a host may fill with anything, and the 0 answer already says "none".
        case effGetMidiProgramName:
        case effGetMidiProgramCategory:
        case effHasMidiProgramsChanged:
        case effGetMidiKeyName:
        case effSetSpeakerArrangement:
        case effGetSpeakerArrangement:
        case effShellGetNextPlugin:
        case effSetPanLaw:
        case effBeginLoadBank:
        case effBeginLoadProgram:
        case effOfflineNotify:
        case effOfflinePrepare:
        case effOfflineRun:
        case effProcessVarIo:
            return 0;
        default:
            // The class name in the call matters: an unqualified call would be virtual and come
            // straight back here without end.
            return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

void AudioEffectX::resume() {
    // With the default canDo, which answers 0, only a synth asks. An override of resume has to
    // call this version or make the request itself, otherwise the host is not asked.
    if (hasFlag(effFlagsIsSynth) || canDo("receiveVstMidiEvent") == 1) wantEvents();
}

bool AudioEffectX::beginEdit(VstInt32 index) { return callHost(audioMasterBeginEdit, index) != 0; }

bool AudioEffectX::endEdit(VstInt32 index) { return callHost(audioMasterEndEdit, index) != 0; }

bool AudioEffectX::ioChanged() { return callHost(audioMasterIOChanged) != 0; }

bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height) {
    // The width goes out in index and the height in value.
    return callHost(audioMasterSizeWindow, width, height) != 0;
}

bool AudioEffectX::updateDisplay() { return callHost(audioMasterUpdateDisplay) != 0; }

float AudioEffectX::updateSampleRate() {
    // The answer is an integer, so a rate arrives without any fraction. 0, negative and oversized
    // answers leave the old rate in place, 44100 if none was ever set. The member is written
    // directly, so an override of setSampleRate does not run.
    VstIntPtr rate = callHost(audioMasterGetSampleRate);
    if (rate > 0 && rate <= static_cast<VstIntPtr>(INT32_MAX)) sampleRate = static_cast<float>(rate);
    return sampleRate;
}

VstInt32 AudioEffectX::updateBlockSize() {
    // Follows the same rule as the rate: 512 is stored, 0 is ignored, and setBlockSize is not
    // called.
    VstIntPtr size = callHost(audioMasterGetBlockSize);
    if (size > 0 && size <= static_cast<VstIntPtr>(INT32_MAX)) blockSize = static_cast<VstInt32>(size);
    return blockSize;
}

VstInt32 AudioEffectX::canHostDo(const char* text) {
    if (!text) return 0;
    // The interface passes a mutable pointer; the host only reads it.
    return toIndex(callHost(audioMasterCanDo, 0, 0, const_cast<char*>(text)));
}

namespace {
// Host names are copied through a scratch field so a host that writes more than the
// documented 64 characters cannot run past the caller's field.
bool copyHostName(VstIntPtr answer, char* scratch, char* text) {
    // Ends the text at index 64 whatever the host wrote, so a 100-character name is cut to its
    // first 64 characters and an unterminated one cannot be read past the end.
    scratch[kVstMaxVendorStrLen] = '\0';
    if (answer == 0) return false;
    // The size passed is 65, room for 64 characters and the terminator, which is why the caller's
    // field needs that many bytes.
    jtCopyText(text, kVstMaxVendorStrLen + 1, scratch);
    return true;
}
}  // namespace

bool AudioEffectX::getHostVendorString(char* text) {
    if (!text) return false;
    char scratch[512] = {};
    *text = '\0';
    // The host call is an argument, so it has finished filling scratch before copyHostName looks
    // at it. On a 0 answer the caller's text stays empty.
    return copyHostName(callHost(audioMasterGetVendorString, 0, 0, scratch), scratch, text);
}

bool AudioEffectX::getHostProductString(char* text) {
    if (!text) return false;
    char scratch[512] = {};
    *text = '\0';
    return copyHostName(callHost(audioMasterGetProductString, 0, 0, scratch), scratch, text);
}

VstInt32 AudioEffectX::getHostVendorVersion() { return toIndex(callHost(audioMasterGetVendorVersion)); }

VstInt32 AudioEffectX::getCurrentProcessLevel() {
    return toIndex(callHost(audioMasterGetCurrentProcessLevel));
}

VstInt32 AudioEffectX::getAutomationState() { return toIndex(callHost(audioMasterGetAutomationState)); }

VstTimeInfo* AudioEffectX::getTimeInfo(VstInt32 filter) {
    // The host returns a pointer disguised as an integer, and 0 turns into null, so callers must
    // test the result. The filter travels in value.
    return reinterpret_cast<VstTimeInfo*>(callHost(audioMasterGetTime, 0, filter));
}

bool AudioEffectX::wantEvents(VstInt32 filter) { return callHost(audioMasterWantMidi, 0, filter) != 0; }
