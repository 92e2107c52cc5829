/*
 * Draws a round two-disc button and wraps it in a captioned compound. JtRoundShape turns the
 * control's size into a centre and two radii during reset; prepare then paints the outer disc into
 * the background, and draw fills just the inner one. JtKnobButton::create checks the skin's
 * arguments and keeps its own caption copy, from which makeChildren builds the two labels around
 * the button.
 */
#include "controls/input/JtKnobButton.h"

#include <algorithm>
#include <new>
#include <utility>

#include "controls/input/JtInputArgs.h"
#include "controls/input/JtLabel.h"
#include "gui/JtPrimitives.h"
#include "shell/JtPlugin.h"
#include "skin/JtControlFactory.h"
#include "skin/JtFont.h"

namespace {
// The ring of outerColour left around the lit or unlit inner disc.
constexpr double kRingWidth = 4.0;
}  // namespace

// A 100 by 60 control gets centre (50, 30), radius 30 and innerRadius 26.
void JtRoundShape::layout(int32_t width, int32_t height) {
    centreX = width * 0.5;
    centreY = height * 0.5;
    radius = std::min(width, height) * 0.5;
    innerRadius = radius - kRingWidth;
}

void JtRoundShape::fillOuter(JtSurface& surface, const JtColour& colour) const {
    fillCircle(surface, colour, centreX, centreY, radius);
}

void JtRoundShape::fillInner(JtSurface& surface, const JtColour& colour) const {
    fillCircle(surface, colour, centreX, centreY, innerRadius);
}

JtRoundButton::JtRoundButton(JtPlugin* plugin, int32_t parameter, const JtColour& outerColour,
                             const JtColour& offColour, const JtColour& onColour)
    : JtButtonBase(plugin, parameter),
      outerColour_(outerColour),
      offColour_(offColour),
      onColour_(onColour) {}

void JtRoundButton::reset() {
    JtButtonBase::reset();
    // The discs depend on the size, so a resized control needs reset before prepare or draw.
    shape_.layout(width(), height());
    markDirty();
}

void JtRoundButton::prepare(JtSurface& surface) {
    // The outer disc goes in before the snapshot, so restoring the background brings the ring back
    // with it.
    shape_.fillOuter(surface, outerColour_);
    takeSnapshot(surface);
}

void JtRoundButton::draw(JtSurface& surface) {
    // pressed() lights the disc even while the stored value is still below 0.5.
    const bool lit = plugin()->readNormalised(parameter()) >= 0.5 || pressed();
    if (!beginPaint(surface, lit != litDrawn_)) return;
    shape_.fillInner(surface, lit ? onColour_ : offColour_);
    litDrawn_ = lit;
    endPaint();
}

JtKnobButton::JtKnobButton(JtPlugin* plugin, int32_t parameter, std::unique_ptr<char[]> caption, JtFont* font,
                           const JtColour& colour1, const JtColour& colour2, const JtColour& colour3)
    : JtBandedCompound(plugin, font, colour1, colour2, colour3),
      parameter_(parameter),
      caption_(std::move(caption)) {}

JtControl* JtKnobButton::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, 6) || !plugin) return nullptr;
    const int32_t parameter = JtControl::findParameter(plugin, args[0]);
    JtFont* font = jt::input::findFont(skin, args[2]);
    JtColour c1, c2, c3;
    if (parameter < 0 || !font || !jt::input::findColour(skin, args[3], c1) ||
        !jt::input::findColour(skin, args[4], c2) || !jt::input::findColour(skin, args[5], c3))
        return nullptr;
    // The unique_ptr owns the copy until the compound takes it, so it is freed even when the
    // allocation below gives null.
    std::unique_ptr<char[]> caption = copyCaption(args[1]);
    if (!caption) return nullptr;
    return new (std::nothrow) JtKnobButton(plugin, parameter, std::move(caption), font, c1, c2, c3);
}

JtBandedCompound::Children JtKnobButton::makeChildren() {
    // JtLabel copies the text, so one caption_ serves both labels and stays with the compound.
    return {jt::input::newLabel(plugin(), caption_.get(), font()),
            new (std::nothrow) JtRoundButton(plugin(), parameter_, colour1(), colour2(), colour3()),
            jt::input::newLabel(plugin(), caption_.get(), font())};
}
