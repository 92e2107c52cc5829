#pragma once
// The framework's effect base: answers the host's parameter, program, name and
// chunk requests from its tables (parameters, the program bank, features, command
// names), offers the lookups skin controls bind with, and calls the hooks through
// which a concrete effect learns about changes. No audio processing of its own.
//
// A derived constructor appends its parameters in host-index order (as many as it
// gave this constructor), calls buildBank(), then appends its features. The tables
// never change afterwards.
//
// Threads: setParameter may arrive on the audio thread or the user-interface thread;
// controls call setParameterValue on the editor's thread; every other host request
// comes through the dispatcher. Nothing here locks or allocates after construction;
// values and texts are rewritten in place. Host indices are range-checked: outside
// the tables reads answer 0 or an empty text and writes do nothing.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "base/JtArray.h"
#include "params/JtFeature.h"
#include "params/JtParameter.h"
#include "params/JtProgramBank.h"
#include "vst/AudioEffectX.h"

class JtPlugin : public AudioEffectX {
public:
    // The bank always holds JtProgramBank::kProgramCount programs, so numPrograms must be 10.
    JtPlugin(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    // Destroys the editor, then parameters and features; the command texts are not ours.
    ~JtPlugin() override;

    // --- AudioEffectX requests
    void suspend() override;
    void resume() override;
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    // An out-of-range number leaves the program but still re-reads it.
    void setProgram(VstInt32 program) override;
    void setProgramName(const char* name) override;
    void getProgramName(char* name) override;
    void getParameterLabel(VstInt32 index, char* label) override;
    // Takes the host's text to hold 33 bytes: 32 characters or more come back as 29 and "...".
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;
    VstInt32 getChunk(void** data, bool isPreset) override;
    // A chunk of any size other than a record (preset) or the bank is refused: 0.
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;
    // A null text only asks whether text input is possible.
    bool string2parameter(VstInt32 index, const char* text) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;

    // --- the framework's own operations
    // One entry of an effect's canDo table: 1 for yes, -1 for no. Texts are compared
    // exactly (case-sensitive, whole text); a text not in the table, or null, is 0.
    struct CanDoAnswer {
        const char* text;
        VstInt32 answer;
    };
    static VstInt32 answerCanDo(const CanDoAnswer* table, size_t count, const char* text);
    template <size_t N>
    static VstInt32 answerCanDo(const CanDoAnswer (&table)[N], const char* text) {
        return answerCanDo(table, N, text);
    }
    virtual const char* pluginName() { return nullptr; }
    virtual const char* vendorName() { return nullptr; }
    virtual const char* productName() { return nullptr; }
    // The effect's credit lines, right-aligned in the editor's strip: the long one
    // when it fits, else the short one for narrow skins; empty draws nothing.
    virtual const char* longCredit() { return ""; }
    virtual const char* shortCredit() { return ""; }
    // The editor calls these after opening / closing its window (user-interface thread).
    virtual void editorOpened() { editorOpen_ = true; }
    virtual void editorClosed() { editorOpen_ = false; }
    // A command control was released (editor thread).
    virtual void onCommand(int32_t /*command*/, bool /*shift*/, bool /*control*/) {}
    // Clear the analysis state (suspend / resume).
    virtual void resetProcessing() = 0;
    // Re-read the current program (after any value, program or chunk change).
    virtual void onParametersChanged(bool initial) = 0;
    virtual void onParameterChanged(int32_t /*index*/) {}

    // How the effect reaches its editor: after every block (requestUpdate, from the
    // audio thread: must only record the request) and after every parameter change
    // (update, from whichever thread made it). Plain functions, so the effect needs
    // nothing of the editor's class; the hooks object must outlive the effect.
    struct EditorHooks {
        void (*requestUpdate)(AEffEditor* editor);
        void (*update)(AEffEditor* editor);
    };
    // Takes ownership of the editor like setEditor. Constructor time (the creator);
    // null hooks detach the calls.
    void attachEditor(AEffEditor* newEditor, const EditorHooks* hooks);

    // False when the constructor lost an allocation: a parameter, the bank, a feature
    // or a command name is missing, so the effect must not be handed to a host.
    bool isComplete() const { return complete_ && parameters_.count() == numParams; }

    // Tells the host the parameter's current value (audioMasterAutomate), only when
    // there is a host callback. The editor's controls and text box call it around a
    // change they make; an index outside the table is not announced.
    void announceParameter(int32_t index) {
        if (!audioMaster || !validParameter(index)) return;
        callHost(audioMasterAutomate, index, 0, nullptr, getParameter(index));
    }
    // A control's change of a parameter as the host must see it: the old value
    // announced, the new one stored through setParameterValue (unrounded), then
    // announced. Editor thread.
    void changeParameter(int32_t index, double normalised) {
        announceParameter(index);
        setParameterValue(index, normalised);
        announceParameter(index);
    }

    // --- lookups (case-insensitive, first match)
    int32_t findParameterIndex(const char* name) const;
    int32_t findCommandIndex(const char* name) const;
    JtFeature* findFeature(const char* name) const;

    // --- values of the current program
    // Stores the value unchanged (no clamping), refreshes its texts, then the hooks.
    void setParameterValue(int32_t index, double normalised);
    void setParameterFromText(int32_t index, const char* text);
    // Lock-free on any thread; 0 outside the table.
    double readNormalised(int32_t index) const;
    double readQuantised(int32_t index) const;
    double readValue(int32_t index) const;
    // Consistent copies of the cached value texts (at most size - 1 characters; the
    // cache holds up to 275); "" outside the table. Lock-free on any thread.
    void copyParameterText(int32_t index, char* out, size_t size) const;
    void copyParameterTextWithUnit(int32_t index, char* out, size_t size) const;

    // --- tables
    int32_t parameterCount() const { return parameters_.count(); }
    JtParameter* parameter(int32_t index) const { return parameters_.at(index); }
    int32_t featureCount() const { return features_.count(); }
    JtFeature* feature(int32_t index) const { return features_.at(index); }
    int32_t commandCount() const { return commandNames_.count(); }
    const char* commandName(int32_t index) const { return commandNames_.at(index); }
    const JtProgramBank& bank() const { return bank_; }
    bool isEditorOpen() const { return editorOpen_; }

protected:
    // Constructor-time table building. Each takes ownership of what it is given
    // (also on failure, when it destroys it) and answers false when memory ran out.
    bool addParameter(JtParameter* parameter);
    bool buildBank();
    bool addFeature(JtFeature* feature);
    // The text is not copied and must outlive the plug-in.
    bool addCommandName(const char* name);
    // For allocations of the derived effect's own: the effect is not complete.
    void markIncomplete() { complete_ = false; }
    // The bank itself, for a derived constructor to name its programs and give them
    // their values once buildBank succeeded.
    JtProgramBank& programBank() { return bank_; }

    // The editor's hooks, safe on any thread: after each block (audio thread), after
    // a parameter change (the changing thread). The block's one is inline: without an
    // editor it is a load and a test.
    void requestEditorUpdate() {
        const EditorHooks* hooks = hooks_.load(std::memory_order_acquire);
        if (hooks && hooks->requestUpdate)
            hooks->requestUpdate(hookedEditor_.load(std::memory_order_acquire));
    }
    void updateEditor();
    // Detaches the hooks before a derived destructor frees what the editor reads.
    void detachEditorHooks() { hooks_.store(nullptr, std::memory_order_release); }

private:
    bool validParameter(int32_t index) const {
        return index >= 0 && index < numParams && index < parameters_.count();
    }
    int32_t currentProgram() const { return curProgram; }
    // The parameter's reading of a value, through a slot of its own on the stack.
    double readThrough(int32_t index, double (JtParameter::*reader)(const unsigned char*)) const;
    // Lets the parameter write its slot (from a value or a text), then stores it.
    template <typename Write>
    void writeThrough(int32_t index, Write write);

    JtArray<JtParameter*> parameters_;
    JtArray<JtFeature*> features_;
    JtArray<const char*> commandNames_;
    JtProgramBank bank_;
    std::atomic<bool> editorOpen_{false};
    bool complete_ = true;
    std::atomic<AEffEditor*> hookedEditor_{nullptr};
    std::atomic<const EditorHooks*> hooks_{nullptr};
};
