#include "controls/input/JtTextButton.h"

#include <new>
#include <utility>

#include "controls/display/DrawnBox.h"
#include "controls/input/JtInputArgs.h"
#include "controls/input/JtLabel.h"
#include "gui/JtPrimitives.h"
#include "shell/JtPlugin.h"
#include "skin/JtControlFactory.h"
#include "skin/JtFont.h"

JtTextButton::JtTextButton(JtPlugin* plugin, int32_t parameter, std::unique_ptr<char[]> caption, JtFont* font,
                           const JtColour& frameColour, const JtColour& offColour, const JtColour& onColour)
    : JtButtonBase(plugin, parameter),
      caption_(std::move(caption)),
      font_(font),
      frameColour_(frameColour),
      offColour_(offColour),
      onColour_(onColour) {}

JtControl* JtTextButton::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, 6) || !plugin) return nullptr;
    const int32_t parameter = JtControl::findParameter(plugin, args[0]);
    JtFont* font = jt::input::findFont(skin, args[2]);
    JtColour frame, off, on;
    if (parameter < 0 || !font || !jt::input::findColour(skin, args[3], frame) ||
        !jt::input::findColour(skin, args[4], off) || !jt::input::findColour(skin, args[5], on))
        return nullptr;
    std::unique_ptr<char[]> caption = copyCaption(args[1]);
    if (!caption) return nullptr;
    return new (std::nothrow) JtTextButton(plugin, parameter, std::move(caption), font, frame, off, on);
}

void JtTextButton::reset() {
    JtButtonBase::reset();
    outer_ = jt::box::normalised(0, 0, width(), height());
    inner_ = jt::box::normalised(2, 2, int64_t{width()} - 2, int64_t{height()} - 2);
    markDirty();
}

void JtTextButton::prepare(JtSurface& surface) {
    jt::box::fill(surface, outer_, frameColour_);
    markDirty();
}

void JtTextButton::draw(JtSurface& surface) {
    const bool lit = plugin()->readNormalised(parameter()) >= 0.5 || pressed();
    if (!beginPaint(surface, lit != litDrawn_)) return;
    jt::box::fill(surface, inner_, lit ? onColour_ : offColour_);
    font_->drawTextInRect(surface, caption_.get(), inner_, JtFont::kAlignCentre);
    litDrawn_ = lit;
    endPaint();
}
