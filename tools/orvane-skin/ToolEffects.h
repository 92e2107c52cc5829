#pragma once
// The effects whose skins the tool loads: each as its plug-in library builds it (the
// effect at the host's first rate, the factory its editor loads the skin with) and
// its embedded skin text and images, registered with the portable platform.
#include <memory>
#include <string>

class JtControlFactory;
class JtPlugin;

namespace skintool {

struct ToolEffect {
    const char* name;  // what --effect takes
    std::unique_ptr<JtPlugin> (*create)();
    std::unique_ptr<JtControlFactory> (*makeFactory)(JtPlugin& plugin);
    // Replaces whatever the platform holds by this effect's embedded resources.
    void (*registerEmbedded)();
};

// Null for a name no effect has (letter case ignored).
const ToolEffect* findEffect(const std::string& name);
// "tuner|level", for usage lines.
std::string effectNames();

}  // namespace skintool
