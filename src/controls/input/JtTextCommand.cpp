#include "controls/input/JtTextCommand.h"

#include <new>
#include <utility>

#include "controls/input/JtInputArgs.h"
#include "controls/input/JtLabel.h"
#include "controls/input/JtLayout.h"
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
    outer_ = orderedRect(0, 0, width(), height());
    inner_ = orderedRect(2, 2, width() - 2, height() - 2);
    markDirty();
}

void JtTextCommand::prepare(JtSurface& surface) {
    jt::input::fillRect(surface, outer_, frameColour_);
    markDirty();
}

void JtTextCommand::draw(JtSurface& surface) {
    if (!beginPaint(surface, false)) return;
    jt::input::fillRect(surface, inner_, pressed() ? pressedColour_ : offColour_);
    font_->drawTextInRect(surface, caption_.get(), inner_, JtFont::kAlignCentre);
    endPaint();
}
