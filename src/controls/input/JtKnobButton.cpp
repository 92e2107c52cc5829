#include "controls/input/JtKnobButton.h"

#include <algorithm>
#include <new>
#include <utility>

#include "controls/input/JtInputArgs.h"
#include "controls/input/JtLabel.h"
#include "controls/input/JtLayout.h"
#include "gui/JtPrimitives.h"
#include "shell/JtPlugin.h"
#include "skin/JtControlFactory.h"
#include "skin/JtFont.h"

namespace {
// The ring of outerColour left around the lit or unlit inner disc.
constexpr double kRingWidth = 4.0;
}  // namespace

JtRoundButton::JtRoundButton(JtPlugin* plugin, int32_t parameter, const JtColour& outerColour,
                             const JtColour& offColour, const JtColour& onColour)
    : JtButtonBase(plugin, parameter),
      outerColour_(outerColour),
      offColour_(offColour),
      onColour_(onColour) {}

void JtRoundButton::reset() {
    JtButtonBase::reset();
    centreX_ = width() * 0.5;
    centreY_ = height() * 0.5;
    radius_ = std::min(width(), height()) * 0.5;
    innerRadius_ = radius_ - kRingWidth;
    markDirty();
}

void JtRoundButton::prepare(JtSurface& surface) {
    fillCircle(surface, outerColour_, centreX_, centreY_, radius_);
    takeSnapshot(surface);
}

void JtRoundButton::draw(JtSurface& surface) {
    const bool lit = plugin()->readNormalised(parameter()) >= 0.5 || pressed();
    if (!beginPaint(surface, lit != litDrawn_)) return;
    fillCircle(surface, lit ? onColour_ : offColour_, centreX_, centreY_, innerRadius_);
    litDrawn_ = lit;
    endPaint();
}

JtKnobButton::JtKnobButton(JtPlugin* plugin, int32_t parameter, std::unique_ptr<char[]> caption, JtFont* font,
                           const JtColour& colour1, const JtColour& colour2, const JtColour& colour3)
    : JtCompoundBase(plugin),
      parameter_(parameter),
      caption_(std::move(caption)),
      font_(font),
      colour1_(colour1),
      colour2_(colour2),
      colour3_(colour3) {}

JtControl* JtKnobButton::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, 6) || !plugin) return nullptr;
    const int32_t parameter = JtControl::findParameter(plugin, args[0]);
    JtFont* font = jt::input::findFont(skin, args[2]);
    JtColour c1, c2, c3;
    if (parameter < 0 || !font || !jt::input::findColour(skin, args[3], c1) ||
        !jt::input::findColour(skin, args[4], c2) || !jt::input::findColour(skin, args[5], c3))
        return nullptr;
    std::unique_ptr<char[]> caption = copyCaption(args[1]);
    if (!caption) return nullptr;
    return new (std::nothrow) JtKnobButton(plugin, parameter, std::move(caption), font, c1, c2, c3);
}

void JtKnobButton::reset() {
    clearChildren();
    layout_ = threeBandLayout(font_->getHeight(), width(), height());
    addChild(jt::input::newLabel(plugin(), caption_.get(), font_), layout_.headerCaption);
    addChild(new (std::nothrow) JtRoundButton(plugin(), parameter_, colour1_, colour2_, colour3_),
             layout_.middle);
    addChild(jt::input::newLabel(plugin(), caption_.get(), font_), layout_.footerCaption);
}

void JtKnobButton::prepare(JtSurface& surface) {
    jt::input::fillThreeBands(surface, layout_, colour1_, colour2_);
    JtCompoundBase::prepare(surface);
}
