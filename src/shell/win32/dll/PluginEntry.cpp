// The library's entry: DllMain records the module, VSTPluginMain (exported also as
// "main" by Orvane.def) creates one tuner effect per call. No exception leaves here:
// a host that sees one unwind through its own frames usually dies with it.
#ifndef _WIN32
#error "the plug-in entry is the Windows library's"
#endif
#include <windows.h>

#include <new>

#include "shell/TunerPlugin.h"
#include "shell/win32/ModuleResources.h"
#include "shell/win32/dll/EditorAttachment.h"
#include "vst/VstInterface.h"

namespace {
HINSTANCE gInstance = nullptr;
// The analysis is configured for this rate before the host sends its own.
constexpr float kInitialSampleRate = 44100.0f;
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD /*reason*/, LPVOID /*reserved*/) {
    gInstance = instance;
    return TRUE;
}

AudioEffect* createEffectInstance(audioMasterCallback audioMaster) {
    ModuleResources::instance().setInstanceHandle(gInstance);
    TunerPlugin* effect = new (std::nothrow) TunerPlugin(audioMaster);
    if (!effect) return nullptr;
    effect->setSampleRate(kInitialSampleRate);
    attachSkinnedEditor(*effect);
    return effect;
}

extern "C" AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback audioMaster) {
    try {
        if (!audioMaster) return nullptr;
        if (audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
        AudioEffect* effect = createEffectInstance(audioMaster);
        return effect ? effect->getAeffect() : nullptr;
    } catch (...) {
        return nullptr;
    }
}
