#pragma once
// What the Windows benchmarks that load Orvane.dll do as a host does: answer the
// effect's callback, find its entry point, create and configure an effect (open,
// 44.1 kHz, the block size, resumed) and close it, dispatch the thread's messages, and
// read a high-resolution clock.
#include <windows.h>

#include "vst/VstInterface.h"

namespace win32_host {

using EntryPoint = AEffect*(VSTCALLBACK*)(audioMasterCallback);

inline VstIntPtr VSTCALLBACK callback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

inline EntryPoint entryOf(HMODULE module) {
    return module ? reinterpret_cast<EntryPoint>(
                        reinterpret_cast<void*>(GetProcAddress(module, "VSTPluginMain")))
                  : nullptr;
}

// Null when there is no entry point or it made no effect.
inline AEffect* configure(EntryPoint entry, VstInt32 blockSize = 512) {
    AEffect* effect = entry ? entry(callback) : nullptr;
    if (!effect) return nullptr;
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    effect->dispatcher(effect, effSetBlockSize, 0, blockSize, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    return effect;
}

inline void destroy(AEffect* effect) {
    if (!effect) return;
    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

inline void pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Seconds.
inline double now() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / frequency;
}

}  // namespace win32_host
