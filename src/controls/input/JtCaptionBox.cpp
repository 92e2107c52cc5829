/*
 * Reads a captioned button's look from its arguments, lays out two nested boxes and paints them.
 * drawFrame fills the whole outer box, so drawInner has to follow it.
 */
#include "controls/input/JtCaptionBox.h"

#include <utility>

#include "controls/display/DrawnBox.h"
#include "controls/input/JtInputArgs.h"
#include "controls/input/JtLabel.h"
#include "skin/JtFont.h"

JtCaptionBox JtCaptionBox::read(JtSkin* skin, const JtArray<const char*>& args, JtColour* fills,
                                int32_t fillCount) {
    JtFont* font = jt::input::findFont(skin, args[2]);
    JtColour frame;
    if (!font || !jt::input::findColour(skin, args[3], frame)) return {};
    // With a fillCount of 2 this reads args 4 and 5. On failure, earlier fills stay written, but
    // the returned box has no caption and so is not valid.
    for (int32_t i = 0; i < fillCount; ++i)
        if (!jt::input::findColour(skin, args[4 + i], fills[i])) return {};
    return {copyCaption(args[1]), font, frame};
}

JtCaptionBox::JtCaptionBox(std::unique_ptr<char[]> caption, JtFont* font, const JtColour& frame)
    : caption_(std::move(caption)), font_(font), frame_(frame) {}

void JtCaptionBox::layout(int32_t width, int32_t height) {
    outer_ = jt::box::normalised(0, 0, width, height);
    // A control of 100 x 20 gets an inner box from (2, 2) to (98, 18).
    inner_ = jt::box::normalised(kFrameWidth, kFrameWidth, int64_t{width} - kFrameWidth,
                                 int64_t{height} - kFrameWidth);
}

void JtCaptionBox::drawFrame(JtSurface& surface) const { jt::box::fill(surface, outer_, frame_); }

void JtCaptionBox::drawInner(JtSurface& surface, const JtColour& fill) const {
    jt::box::fill(surface, inner_, fill);
    font_->drawTextInRect(surface, caption_.get(), inner_, JtFont::kAlignCentre);
}
