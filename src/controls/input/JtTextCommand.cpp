#include "controls/input/JtTextCommand.h"

#include <new>
#include <utility>

#include "controls/display/DrawnBox.h"
#include "controls/input/JtInputArgs.h"
#include "controls/input/JtLabel.h"
#include "shell/JtPlugin.h"
#include "skin/JtControlFactory.h"
#include "skin/JtFont.h"

JtTextCommand::JtTextCommand(JtPlugin* plugin, int32_t command, std::unique_ptr<char[]> caption, JtFont* font,
                             const JtColour& frameColour, const JtColour& offColour,
                             const JtColour& pressedColour)
    : JtCommandBase(plugin, command),
      caption_(std::move(caption)),
      font_(font),
      frameColour_(frameColour),
      offColour_(offColour),
      pressedColour_(pressedColour) {}

JtControl* JtTextCommand::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, 6) || !plugin) return nullptr;
    const int32_t command = JtControl::findCommand(plugin, args[0]);
    JtFont* font = jt::input::findFont(skin, args[2]);
    JtColour frame, off, pressed;
    if (command < 0 || !font || !jt::input::findColour(skin, args[3], frame) ||
        !jt::input::findColour(skin, args[4], off) || !jt::input::findColour(skin, args[5], pressed))
        return nullptr;
    std::unique_ptr<char[]> caption = copyCaption(args[1]);
    if (!caption) return nullptr;
    return new (std::nothrow) JtTextCommand(plugin, command, std::move(caption), font, frame, off, pressed);
}

void JtTextCommand::reset() {
    JtCommandBase::reset();
    outer_ = jt::box::normalised(0, 0, width(), height());
    inner_ = jt::box::normalised(2, 2, int64_t{width()} - 2, int64_t{height()} - 2);
    markDirty();
}

void JtTextCommand::prepare(JtSurface& surface) {
    jt::box::fill(surface, outer_, frameColour_);
    markDirty();
}

void JtTextCommand::draw(JtSurface& surface) {
    if (!beginPaint(surface, false)) return;
    jt::box::fill(surface, inner_, pressed() ? pressedColour_ : offColour_);
    font_->drawTextInRect(surface, caption_.get(), inner_, JtFont::kAlignCentre);
    endPaint();
}
