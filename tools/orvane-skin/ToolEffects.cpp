#include "ToolEffects.h"

#include "OrvaneResources.h"
#include "base/JtText.h"
#include "controls/display/JtDisplayControls.h"
#include "platform/Platform.h"
#include "shell/TunerPlugin.h"
#include "skin/TunerControlFactory.h"

namespace skintool {
namespace {

// The rate a plug-in library sets before the host sends its own.
constexpr float kInitialRate = 44100.0f;

std::unique_ptr<JtPlugin> createTuner() {
    auto plugin = std::make_unique<TunerPlugin>(nullptr);
    plugin->setSampleRate(kInitialRate);
    return plugin;
}

std::unique_ptr<JtControlFactory> tunerFactory(JtPlugin& plugin) {
    auto factory = std::make_unique<TunerControlFactory>(&plugin);
    registerDisplayControls(*factory);
    return factory;
}

void registerTuner() {
    jt::platform::clearRegisteredResources();
    registerOrvaneResources();
}

const ToolEffect kEffects[] = {
    {"tuner", &createTuner, &tunerFactory, &registerTuner},
};

}  // namespace

const ToolEffect* findEffect(const std::string& name) {
    for (const ToolEffect& effect : kEffects) {
        if (jtEqualsNoCase(effect.name, name.c_str())) return &effect;
    }
    return nullptr;
}

std::string effectNames() {
    std::string names;
    for (const ToolEffect& effect : kEffects) {
        if (!names.empty()) names += '|';
        names += effect.name;
    }
    return names;
}

}  // namespace skintool
