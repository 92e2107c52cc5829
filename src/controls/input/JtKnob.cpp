/*
 * Builds a knob compound around one parameter. create resolves the parameter, the font and three
 * colours, and gives null if one of them fails. The children come later, when makeChildren binds
 * the pot and the value text to that same parameter.
 */
#include "controls/input/JtKnob.h"

#include <new>

#include "controls/display/JtValue.h"
#include "controls/input/JtDefPot.h"
#include "controls/input/JtInputArgs.h"
#include "controls/input/JtLabel.h"
#include "shell/JtPlugin.h"
#include "skin/JtControlFactory.h"

using jt::input::findColour;
using jt::input::findFont;

JtControl* JtKnob::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, 5) || !plugin) return nullptr;
    const int32_t index = JtControl::findParameter(plugin, args[0]);
    JtFont* font = findFont(skin, args[1]);
    JtColour c1, c2, c3;
    // The chain stops at the first failure, so c1 to c3 are used only once all three have been
    // set.
    if (index < 0 || !font || !findColour(skin, args[2], c1) || !findColour(skin, args[3], c2) ||
        !findColour(skin, args[4], c3))
        return nullptr;
    return new (std::nothrow) JtKnob(plugin, index, font, c1, c2, c3);
}

JtKnob::JtKnob(JtPlugin* plugin, int32_t parameter, JtFont* font, const JtColour& colour1,
               const JtColour& colour2, const JtColour& colour3)
    : JtBandedCompound(plugin, font, colour1, colour2, colour3), parameter_(parameter) {}

JtBandedCompound::Children JtKnob::makeChildren() {
    // The order is header, middle, footer. An entry is null when its allocation failed.
    return {jt::input::newLabel(plugin(), jt::input::parameterDisplayName(plugin(), parameter_), font()),
            new (std::nothrow) JtDefPot(plugin(), parameter_, colour1(), colour2(), colour3()),
            jt::input::newValue(plugin(), parameter_, font())};
}
