/*
 * Rebuilds three children on each reset and places them in the bands computed just before from the
 * font height and the control's size.
 */
#include "controls/input/JtBandedCompound.h"

#include "controls/input/JtInputArgs.h"
#include "skin/JtFont.h"

JtBandedCompound::JtBandedCompound(JtPlugin* plugin, JtFont* font, const JtColour& colour1,
                                   const JtColour& colour2, const JtColour& colour3)
    : JtCompoundBase(plugin), font_(font), colour1_(colour1), colour2_(colour2), colour3_(colour3) {}

void JtBandedCompound::reset() {
    clearChildren();
    bands_ = threeBandLayout(font_->getHeight(), width(), height());
    const Children made = makeChildren();
    addChild(made.header, bands_.headerCaption);
    addChild(made.middle, bands_.middle);
    addChild(made.footer, bands_.footerCaption);
}

void JtBandedCompound::prepare(JtSurface& surface) {
    // Comes before the children's prepare, which moves the viewport and may snapshot what is
    // already painted.
    jt::input::fillThreeBands(surface, bands_, colour1_, colour2_);
    JtCompoundBase::prepare(surface);
}
