/*
 * Ties an effect name to the functions that build its plug-in, make its skin control factory and
 * register its embedded resources, all in one constant table. Lookup and the usage text both read
 * that table, so a name shown to the user is one that lookup accepts. The level effect takes part
 * only when ORVANE_SKINTOOL_LEVEL is defined.
 */
#include "ToolEffects.h"

#include <new>

#include "OrvaneResources.h"
#include "base/JtText.h"
#include "controls/JtControlLibraries.h"
#include "controls/display/JtDisplayControls.h"
#include "platform/Platform.h"
#include "shell/JtEffectCreation.h"
#include "skin/JtControlFactory.h"
#include "tuner/TunerPlugin.h"
#ifdef ORVANE_SKINTOOL_LEVEL
#include "LevelResources.h"
#include "level/LevelPlugin.h"
#endif

namespace skintool {
namespace {

// With nothrow, a failed allocation yields null instead of std::bad_alloc.
JtPlugin* constructTuner(audioMasterCallback host) { return new (std::nothrow) TunerPlugin(host); }

std::unique_ptr<JtPlugin> createTuner() {
    return std::unique_ptr<JtPlugin>(createCompleteEffect(constructTuner, nullptr));
}

// As Orvane.dll's definition: the cent displays are the tuner's own keywords.
std::unique_ptr<JtControlFactory> tunerFactory(JtPlugin& plugin) {
    return std::make_unique<JtControlFactory>(&plugin, kFrameworkControls, kCentDisplayCreators);
}

void registerTuner() {
    // Must come before the registration, or it would drop the resources just added.
    jt::platform::clearRegisteredResources();
    registerOrvaneResources();
}

#ifdef ORVANE_SKINTOOL_LEVEL
JtPlugin* constructLevel(audioMasterCallback host) { return new (std::nothrow) LevelPlugin(host); }

std::unique_ptr<JtPlugin> createLevel() {
    return std::unique_ptr<JtPlugin>(createCompleteEffect(constructLevel, nullptr));
}

// As OrvaneLevel.dll's definition: the framework's keywords only.
std::unique_ptr<JtControlFactory> levelFactory(JtPlugin& plugin) {
    return std::make_unique<JtControlFactory>(&plugin, kFrameworkControls);
}

void registerLevel() {
    jt::platform::clearRegisteredResources();
    registerLevelResources();
}
#endif

// Row order sets the order in effectNames(); initialisers are positional, so they must follow
// ToolEffect's field order.
const ToolEffect kEffects[] = {
    {"tuner", &createTuner, &tunerFactory, &registerTuner},
#ifdef ORVANE_SKINTOOL_LEVEL
    {"level", &createLevel, &levelFactory, &registerLevel},
#endif
};

}  // namespace

const ToolEffect* findEffect(const std::string& name) {
    for (const ToolEffect& effect : kEffects) {
        // The pointer refers to static storage, so callers never free it.
        if (jtEqualsNoCase(effect.name, name.c_str())) return &effect;
    }
    return nullptr;
}

std::string effectNames() {
    std::string names;
    for (const ToolEffect& effect : kEffects) {
        // Skipped for the first name: one row gives "tuner", two give "tuner|level".
        if (!names.empty()) names += '|';
        names += effect.name;
    }
    return names;
}

}  // namespace skintool
