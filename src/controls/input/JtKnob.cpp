#include "controls/input/JtKnob.h"

#include <new>

#include "controls/display/JtValue.h"
#include "controls/input/JtDefPot.h"
#include "controls/input/JtInputArgs.h"
#include "controls/input/JtLabel.h"
#include "shell/JtPlugin.h"
#include "skin/JtControlFactory.h"
#include "skin/JtFont.h"

using jt::input::fillThreeBands;
using jt::input::findColour;
using jt::input::findFont;
using jt::input::newLabel;
using jt::input::newValue;
using jt::input::parameterDisplayName;

JtControl* JtKnob::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, 5) || !plugin) return nullptr;
    const int32_t index = JtControl::findParameter(plugin, args[0]);
    JtFont* font = findFont(skin, args[1]);
    JtColour c1, c2, c3;
    if (index < 0 || !font || !findColour(skin, args[2], c1) || !findColour(skin, args[3], c2) ||
        !findColour(skin, args[4], c3))
        return nullptr;
    return new (std::nothrow) JtKnob(plugin, index, font, c1, c2, c3);
}

JtKnob::JtKnob(JtPlugin* plugin, int32_t parameter, JtFont* font, const JtColour& colour1,
               const JtColour& colour2, const JtColour& colour3)
    : JtCompoundBase(plugin),
      parameter_(parameter),
      font_(font),
      colour1_(colour1),
      colour2_(colour2),
      colour3_(colour3) {}

void JtKnob::reset() {
    clearChildren();
    bands_ = threeBandLayout(font_->getHeight(), width(), height());
    addChild(newLabel(plugin(), parameterDisplayName(plugin(), parameter_), font_), bands_.headerCaption);
    addChild(new (std::nothrow) JtDefPot(plugin(), parameter_, colour1_, colour2_, colour3_), bands_.middle);
    addChild(newValue(plugin(), parameter_, font_), bands_.footerCaption);
}

void JtKnob::prepare(JtSurface& surface) {
    fillThreeBands(surface, bands_, colour1_, colour2_);
    JtCompoundBase::prepare(surface);
}
