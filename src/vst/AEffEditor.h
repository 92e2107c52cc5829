#pragma once
// Base of every editor the effect may attach. The defaults answer "no editor
// window": a host that asks for the rectangle gets none, opening fails.
//
// Threads: every operation runs on the host's user-interface thread (the
// dispatcher's editor requests and effEditIdle). None allocates or locks here.
#include "vst/VstInterface.h"

class AudioEffect;

class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect = nullptr) : effect_(effect) {}
    virtual ~AEffEditor() = default;
    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    AudioEffect* getEffect() const { return effect_; }

    // Stores a pointer to the editor's rectangle; the base has none (writes null).
    virtual bool getRect(ERect** rect) {
        if (rect) *rect = nullptr;
        return false;
    }
    // The parent window the host gives (an HWND on Windows). The base only records it.
    virtual bool open(void* parent) {
        systemWindow_ = parent;
        return false;
    }
    virtual void close() { systemWindow_ = nullptr; }
    virtual bool isOpen() const { return systemWindow_ != nullptr; }
    virtual void idle() {}
    virtual bool onKeyDown(VstKeyCode& /*key*/) { return false; }
    virtual bool onKeyUp(VstKeyCode& /*key*/) { return false; }
    virtual bool setKnobMode(VstInt32 /*mode*/) { return false; }

protected:
    AudioEffect* effect_;
    void* systemWindow_ = nullptr;
};
