#pragma once
// The VST 1.0 effect base: owns the effect record, turns the record's function
// pointers into virtual calls, answers the 1.0 requests and wraps the host callback.
// Every entry from the host goes through a static wrapper that catches anything
// thrown and answers 0 (or does nothing), so no exception crosses the boundary.
//
// Threads: the dispatcher runs on whatever host thread sends a request (usually the
// user-interface thread; sample rate, chunks and mains switches may come from others).
// processReplacing / processDoubleReplacing / process and often setParameter run on
// the host's audio thread. The wrappers themselves neither allocate nor lock; the
// current program, sample rate and block size are atomics so that any thread may read
// them while another changes them.
#include <atomic>

#include "vst/AEffEditor.h"
#include "vst/VstInterface.h"

class AudioEffect {
public:
    AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    // Destroys the attached editor.
    virtual ~AudioEffect();
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    // The record handed to the host; stays at this address for the object's life.
    AEffect* getAeffect() { return &cEffect; }

    // Request entry for the 1.0 opcodes; AudioEffectX extends it. Any thread.
    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    // --- lifecycle (host's loading thread / dispatcher thread)
    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}

    // --- audio (host's audio thread; must not allocate or lock)
    virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;
    virtual void processDoubleReplacing(double** /*inputs*/, double** /*outputs*/,
                                        VstInt32 /*sampleFrames*/) {}
    // The deprecated accumulating call: add to what the outputs hold.
    virtual void process(float** /*inputs*/, float** /*outputs*/, VstInt32 /*sampleFrames*/) {}

    // --- parameters (any thread, including the audio thread)
    virtual void setParameter(VstInt32 /*index*/, float /*value*/) {}
    virtual float getParameter(VstInt32 /*index*/) { return 0.0f; }
    // Sets the value here, then tells the host (audioMasterAutomate). Never call it
    // while holding a lock: hosts call back into the effect from inside.
    virtual void setParameterAutomated(VstInt32 index, float value);

    // --- programs (dispatcher thread)
    virtual void setProgram(VstInt32 program) { curProgram = program; }
    virtual VstInt32 getProgram() { return curProgram; }
    virtual void setProgramName(const char* /*name*/) {}
    virtual void getProgramName(char* name) { *name = '\0'; }

    // --- parameter texts (dispatcher thread); text buffers are the host's
    virtual void getParameterLabel(VstInt32 /*index*/, char* label) { *label = '\0'; }
    virtual void getParameterDisplay(VstInt32 /*index*/, char* text) { *text = '\0'; }
    virtual void getParameterName(VstInt32 /*index*/, char* text) { *text = '\0'; }

    // --- state chunks (dispatcher thread). getChunk stores a pointer to the effect's
    // own bytes and answers their size; setChunk gets host bytes valid for the call.
    virtual VstInt32 getChunk(void** /*data*/, bool /*isPreset*/) { return 0; }
    virtual VstInt32 setChunk(void* /*data*/, VstInt32 /*byteSize*/, bool /*isPreset*/) { return 0; }

    // --- host settings
    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(VstInt32 size) { blockSize = size; }
    float getSampleRate() const { return sampleRate; }
    VstInt32 getBlockSize() const { return blockSize; }

    // --- record set-up (constructor time)
    virtual void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
    virtual void setNumInputs(VstInt32 inputs) { cEffect.numInputs = inputs; }
    virtual void setNumOutputs(VstInt32 outputs) { cEffect.numOutputs = outputs; }
    virtual void setInitialDelay(VstInt32 delay) { cEffect.initialDelay = delay; }
    virtual void canProcessReplacing(bool state = true) { setFlag(effFlagsCanReplacing, state); }
    virtual void canDoubleReplacing(bool state = true) { setFlag(effFlagsCanDoubleReplacing, state); }
    virtual void programsAreChunks(bool state = true) { setFlag(effFlagsProgramChunks, state); }
    virtual void isSynth(bool state = true) { setFlag(effFlagsIsSynth, state); }
    virtual void noTail(bool state = true) { setFlag(effFlagsNoSoundInStop, state); }
    bool hasFlag(VstInt32 flag) const { return (cEffect.flags & flag) != 0; }

    // Takes ownership of the editor (a replaced one is destroyed) and declares it in
    // the record's flags. Constructor time or the user-interface thread.
    virtual void setEditor(AEffEditor* newEditor);
    AEffEditor* getEditor() const { return editor; }

    // --- host callback helpers; each answers 0 without a host callback, except
    // getMasterVersion, which reads a missing host or a 0 answer as version 1
    virtual VstInt32 getMasterVersion();
    virtual VstInt32 getCurrentUniqueId();
    virtual void masterIdle();

protected:
    VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);
    void setFlag(VstInt32 flag, bool state) {
        if (state)
            cEffect.flags |= flag;
        else
            cEffect.flags &= ~flag;
    }
    // Host intptr arguments that carry an index: outside the int32 range they become -1.
    static VstInt32 toIndex(VstIntPtr value);

    audioMasterCallback audioMaster;
    AEffEditor* editor = nullptr;
    std::atomic<float> sampleRate{44100.0f};
    std::atomic<VstInt32> blockSize{1024};
    VstInt32 numPrograms;
    VstInt32 numParams;
    std::atomic<VstInt32> curProgram{0};
    AEffect cEffect;
};
