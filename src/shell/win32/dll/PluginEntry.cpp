// The library's entry, the same for every effect library: DllMain records the
// module, VSTPluginMain (exported also as "main") creates one effect per call from
// the library's kEffectDefinition. No exception leaves here: a host that sees one
// unwind through its own frames usually dies with it.
#ifndef _WIN32
#error "the plug-in entry is the Windows library's"
#endif
#include <windows.h>

#include "shell/win32/ModuleResources.h"
#include "shell/win32/dll/EditorAttachment.h"
#include "shell/win32/dll/EffectDefinition.h"
#include "vst/VstInterface.h"

namespace {
HINSTANCE gInstance = nullptr;
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD /*reason*/, LPVOID /*reserved*/) {
    gInstance = instance;
    return TRUE;
}

AudioEffect* createEffectInstance(audioMasterCallback audioMaster) {
    ModuleResources::instance().setInstanceHandle(gInstance);
    JtPlugin* effect = createCompleteEffect(kEffectDefinition.construct, audioMaster);
    if (!effect) return nullptr;
    attachSkinnedEditor(*effect, kEffectDefinition.ownControls);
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
