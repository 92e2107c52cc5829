/*
 * Connects a host's C function calls to a C++ effect object. The constructor fills the record with
 * plain functions and a pointer to the object; each function recovers the object from the record
 * and makes the matching virtual call. Requests without a function of their own reach the
 * dispatcher as an opcode, which unpacks the loosely typed arguments and checks pointers and
 * ranges where a call depends on them. Calls the other way go through callHost, which passes the
 * same record so the host can tell who is asking. A close request ends the object's life, so it
 * must be the last call on the record.
 */
#include "vst/AudioEffect.h"

#include <cstdint>
#include <cstring>

namespace {

// A null record and a record whose object field is null both come out as nullptr, so the entries
// need only one test. The cast is valid because the constructor stores an AudioEffect pointer
// there, not a pointer to a derived type.
AudioEffect* effectOf(AEffect* record) {
    return record ? static_cast<AudioEffect*>(record->object) : nullptr;
}

// The record's entries. Each one stops at the boundary anything the effect throws.

VstIntPtr VSTCALLBACK dispatchEntry(AEffect* record, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                    void* ptr, float opt) {
    AudioEffect* effect = effectOf(record);
    if (!effect) return 0;
    try {
        if (opcode == effClose) {
            // The host is done with the record: close, then the object goes (and with
            // it the editor). Nothing may touch the record after this returns.
            effect->dispatcher(opcode, index, value, ptr, opt);
            delete effect;
            return 1;
        }
        return effect->dispatcher(opcode, index, value, ptr, opt);
    } catch (...) {
        return 0;
    }
}

// A host that hands null buffer arrays or a negative count gets the block treated as
// empty, so the effect's per-block work still runs but no sample is touched.
VstInt32 safeFrames(void* inputs, void* outputs, VstInt32 sampleFrames) {
    // A count of 512 with both arrays present stays 512; 512 with null outputs, or -1 with good
    // arrays, becomes 0. An override must therefore not read inputs[0] or outputs[0] until it
    // knows the count is above 0.
    return (inputs && outputs && sampleFrames > 0) ? sampleFrames : 0;
}

void VSTCALLBACK processEntry(AEffect* record, float** inputs, float** outputs, VstInt32 sampleFrames) {
    AudioEffect* effect = effectOf(record);
    if (!effect) return;
    try {
        effect->process(inputs, outputs, safeFrames(inputs, outputs, sampleFrames));
    } catch (...) {
    }
}

void VSTCALLBACK processReplacingEntry(AEffect* record, float** inputs, float** outputs,
                                       VstInt32 sampleFrames) {
    AudioEffect* effect = effectOf(record);
    if (!effect) return;
    try {
        effect->processReplacing(inputs, outputs, safeFrames(inputs, outputs, sampleFrames));
    } catch (...) {
    }
}

void VSTCALLBACK processDoubleReplacingEntry(AEffect* record, double** inputs, double** outputs,
                                             VstInt32 sampleFrames) {
    AudioEffect* effect = effectOf(record);
    if (!effect) return;
    try {
        effect->processDoubleReplacing(inputs, outputs, safeFrames(inputs, outputs, sampleFrames));
    } catch (...) {
    }
}

void VSTCALLBACK setParameterEntry(AEffect* record, VstInt32 index, float value) {
    AudioEffect* effect = effectOf(record);
    if (!effect) return;
    try {
        effect->setParameter(index, value);
    } catch (...) {
    }
}

float VSTCALLBACK getParameterEntry(AEffect* record, VstInt32 index) {
    AudioEffect* effect = effectOf(record);
    if (!effect) return 0.0f;
    try {
        return effect->getParameter(index);
    } catch (...) {
        return 0.0f;
    }
}

}  // namespace

AudioEffect::AudioEffect(audioMasterCallback host, VstInt32 programs, VstInt32 params)
    : audioMaster(host), numPrograms(programs), numParams(params) {
    // Must come before the assignments, which it would otherwise wipe. It also gives 0 to the
    // fields not set below, such as the reserved ones, user and initialDelay.
    std::memset(static_cast<void*>(&cEffect), 0, sizeof(cEffect));
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEntry;
    cEffect.process = processEntry;
    cEffect.setParameter = setParameterEntry;
    cEffect.getParameter = getParameterEntry;
    cEffect.numPrograms = programs;
    cEffect.numParams = params;
    // Starting values: a derived constructor changes them with setNumInputs and setNumOutputs.
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.flags = effFlagsCanReplacing;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.uniqueID = kVstDefaultUniqueId;
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingEntry;
    // Installed whether or not the effect handles doubles. The host learns of support from the
    // flag set by canDoubleReplacing, and the base version of the call does nothing.
    cEffect.processDoubleReplacing = processDoubleReplacingEntry;
}

AudioEffect::~AudioEffect() {
    // The derived destructors have already run at this point, so the destructor of an editor still
    // attached must not use members of the derived effect.
    delete editor;
    editor = nullptr;
}

VstInt32 AudioEffect::toIndex(VstIntPtr value) {
    // On a 64-bit build 4294967296 would narrow to 0 and pass for the first index; here it becomes
    // -1. With 32-bit pointers the test cannot fail.
    if (value < static_cast<VstIntPtr>(INT32_MIN) || value > static_cast<VstIntPtr>(INT32_MAX)) return -1;
    return static_cast<VstInt32>(value);
}

// A 0 can mean that the request was carried out and has no result, or that the opcode is unknown.
// AudioEffectX looks at its own opcodes first and calls this for the rest.
VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    switch (opcode) {
        case effOpen:
            open();
            return 0;
        case effClose:
            close();
            return 0;
        case effSetProgram:
            // Only numbers below the count reach the effect; anything else (negative
            // included) is its to refuse.
            if (value < numPrograms) setProgram(toIndex(value));
            return 0;
        case effGetProgram:
            return getProgram();
        case effSetProgramName:
            if (ptr) setProgramName(static_cast<const char*>(ptr));
            return 0;
        case effGetProgramName:
            if (ptr) getProgramName(static_cast<char*>(ptr));
            return 0;
        case effGetParamLabel:
            if (ptr) getParameterLabel(index, static_cast<char*>(ptr));
            return 0;
        case effGetParamDisplay:
            if (ptr) getParameterDisplay(index, static_cast<char*>(ptr));
            return 0;
        case effGetParamName:
            if (ptr) getParameterName(index, static_cast<char*>(ptr));
            return 0;
        case effSetSampleRate:
            // Every rate is handed on, odd ones included: the effect decides what an
            // unusable rate means for it (the tuner falls silent until a good one).
            setSampleRate(opt);
            return 0;
        case effSetBlockSize:
            // A size outside the range is dropped and the earlier one stays; toIndex would have
            // turned it into a block size of -1.
            if (value >= static_cast<VstIntPtr>(INT32_MIN) && value <= static_cast<VstIntPtr>(INT32_MAX))
                setBlockSize(static_cast<VstInt32>(value));
            return 0;
        case effMainsChanged:
            // Only 0 switches off; every other value resumes.
            if (value == 0)
                suspend();
            else
                resume();
            return 0;
        case effEditGetRect:
            if (editor && ptr) return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
            return 0;
        case effEditOpen:
            if (editor) return editor->open(ptr) ? 1 : 0;
            return 0;
        case effEditClose:
            if (editor) editor->close();
            return 0;
        case effEditIdle:
            if (editor) editor->idle();
            return 0;
        case effIdentify:
            return kVstIdentifyAnswer;
        case effGetChunk:
            // A nonzero index asks for the current program alone, 0 for the whole bank.
            if (ptr) return getChunk(static_cast<void**>(ptr), index != 0);
            return 0;
        case effSetChunk:
            // Here value is the byte count, tested before narrowing so that a huge count cannot
            // turn into a small or negative one. 0 is passed on, so setChunk must cope with an
            // empty block.
            if (ptr && value >= 0 && value <= static_cast<VstIntPtr>(INT32_MAX))
                return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
            return 0;
        default:
            return 0;
    }
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
    // Store first, then notify: a host that reads the parameter back from inside the callback then
    // gets the new value.
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

void AudioEffect::setEditor(AEffEditor* newEditor) {
    // Attaching the same editor again must not delete it, or the next line would keep a dangling
    // pointer. Passing nullptr destroys the current editor and clears the flag.
    if (editor != newEditor) delete editor;
    editor = newEditor;
    setFlag(effFlagsHasEditor, newEditor != nullptr);
}

VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    if (!audioMaster) return 0;
    return audioMaster(&cEffect, opcode, index, value, ptr, opt);
}

VstInt32 AudioEffect::getMasterVersion() {
    if (!audioMaster) return 1;
    VstIntPtr version = callHost(audioMasterVersion);
    // 2400 comes back unchanged, 0 becomes 1, and an answer that does not fit 32 bits becomes -1.
    return version == 0 ? 1 : toIndex(version);
}

VstInt32 AudioEffect::getCurrentUniqueId() { return toIndex(callHost(audioMasterCurrentId)); }

void AudioEffect::masterIdle() { callHost(audioMasterIdle); }
