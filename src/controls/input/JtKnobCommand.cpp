/*
 * Draws a round button for a plug-in command, and the captioned compound around it. The outer disc
 * is painted into the background in prepare, and draw fills the inner disc according to whether
 * the button is held. create looks args[0] up among the commands, not the parameters, and
 * makeChildren hands the resulting index to the button in the middle.
 */
#include "controls/input/JtKnobCommand.h"

#include <new>
#include <utility>

#include "controls/input/JtInputArgs.h"
#include "controls/input/JtLabel.h"
#include "shell/JtPlugin.h"
#include "skin/JtControlFactory.h"
#include "skin/JtFont.h"

JtRoundCommand::JtRoundCommand(JtPlugin* plugin, int32_t command, const JtColour& outerColour,
                               const JtColour& offColour, const JtColour& pressedColour)
    : JtCommandBase(plugin, command),
      outerColour_(outerColour),
      offColour_(offColour),
      pressedColour_(pressedColour) {}

void JtRoundCommand::reset() {
    JtCommandBase::reset();
    // The radii come from the size at this moment, and both prepare and draw rely on them.
    shape_.layout(width(), height());
    markDirty();
}

void JtRoundCommand::prepare(JtSurface& surface) {
    // Must precede takeSnapshot, or the ring would be missing from the restored background.
    shape_.fillOuter(surface, outerColour_);
    takeSnapshot(surface);
}

void JtRoundCommand::draw(JtSurface& surface) {
    // There is no stored value to compare with the last paint, hence the constant false.
    if (!beginPaint(surface, false)) return;
    shape_.fillInner(surface, pressed() ? pressedColour_ : offColour_);
    endPaint();
}

JtKnobCommand::JtKnobCommand(JtPlugin* plugin, int32_t command, std::unique_ptr<char[]> caption, JtFont* font,
                             const JtColour& colour1, const JtColour& colour2, const JtColour& colour3)
    : JtBandedCompound(plugin, font, colour1, colour2, colour3),
      command_(command),
      caption_(std::move(caption)) {}

JtControl* JtKnobCommand::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, 6) || !plugin) return nullptr;
    const int32_t command = JtControl::findCommand(plugin, args[0]);
    JtFont* font = jt::input::findFont(skin, args[2]);
    JtColour c1, c2, c3;
    // A failed lookup ends here, before the caption is copied.
    if (command < 0 || !font || !jt::input::findColour(skin, args[3], c1) ||
        !jt::input::findColour(skin, args[4], c2) || !jt::input::findColour(skin, args[5], c3))
        return nullptr;
    std::unique_ptr<char[]> caption = copyCaption(args[1]);
    if (!caption) return nullptr;
    return new (std::nothrow) JtKnobCommand(plugin, command, std::move(caption), font, c1, c2, c3);
}

JtBandedCompound::Children JtKnobCommand::makeChildren() {
    return {jt::input::newLabel(plugin(), caption_.get(), font()),
            new (std::nothrow) JtRoundCommand(plugin(), command_, colour1(), colour2(), colour3()),
            jt::input::newLabel(plugin(), caption_.get(), font())};
}
