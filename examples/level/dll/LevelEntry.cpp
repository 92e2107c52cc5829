// OrvaneLevel.dll's effect: Orvane Level, with only the framework's control keywords.
#include <new>

#include "level/LevelPlugin.h"
#include "shell/win32/dll/EffectDefinition.h"

namespace {
JtPlugin* constructLevel(audioMasterCallback host) { return new (std::nothrow) LevelPlugin(host); }
}  // namespace

const JtEffectDefinition kEffectDefinition = {constructLevel, nullptr};
