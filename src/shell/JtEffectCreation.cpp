#include "shell/JtEffectCreation.h"

namespace {
// Every effect is fully configured before the host sends its own rate.
constexpr float kInitialSampleRate = 44100.0f;
}  // namespace

JtPlugin* createCompleteEffect(JtEffectConstructor construct, audioMasterCallback host) {
    if (!construct) return nullptr;
    JtPlugin* effect = nullptr;
    try {
        effect = construct(host);
        if (!effect) return nullptr;
        if (!effect->isComplete()) {
            delete effect;
            return nullptr;
        }
        effect->setSampleRate(kInitialSampleRate);
        return effect;
    } catch (...) {
        // Only a constructor that throws gets here: the object is already gone.
        if (effect) delete effect;
        return nullptr;
    }
}
