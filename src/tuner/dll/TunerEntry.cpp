// Orvane.dll's effect: the tuner, with the cent displays as its own control keywords.
#include <new>

#include "controls/display/JtDisplayControls.h"
#include "shell/win32/dll/EffectDefinition.h"
#include "tuner/TunerPlugin.h"

namespace {
JtPlugin* constructTuner(audioMasterCallback host) { return new (std::nothrow) TunerPlugin(host); }
}  // namespace

const JtEffectDefinition kEffectDefinition = {constructTuner, &kCentDisplayCreators};
