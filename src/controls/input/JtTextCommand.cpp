/*
 * Gives a plug-in command a captioned box, while JtCommandBase supplies the press state that draw
 * reads. The work is split by how often it is needed: geometry at reset, the frame at prepare, the
 * inside at draw. The dirty mark links them, since reset and prepare both set it to have the
 * inside painted next.
 */
#include "controls/input/JtTextCommand.h"

#include <new>
#include <utility>

#include "shell/JtPlugin.h"
#include "skin/JtControlFactory.h"

JtTextCommand::JtTextCommand(JtPlugin* plugin, int32_t command, JtCaptionBox box, const JtColour& offColour,
                             const JtColour& pressedColour)
    : JtCommandBase(plugin, command),
      box_(std::move(box)),
      offColour_(offColour),
      pressedColour_(pressedColour) {}

JtControl* JtTextCommand::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, 6) || !plugin) return nullptr;
    const int32_t command = JtControl::findCommand(plugin, args[0]);
    // A negative index means the name matched no command, so no control is built.
    if (command < 0) return nullptr;
    JtColour fills[2];
    JtCaptionBox box = JtCaptionBox::read(skin, args, fills, 2);
    if (!box.valid()) return nullptr;
    return new (std::nothrow) JtTextCommand(plugin, command, std::move(box), fills[0], fills[1]);
}

void JtTextCommand::reset() {
    JtCommandBase::reset();
    // The constructor is given no size, so the box gets its geometry here.
    box_.layout(width(), height());
    markDirty();
}

void JtTextCommand::prepare(JtSurface& surface) {
    box_.drawFrame(surface);
    markDirty();
}

void JtTextCommand::draw(JtSurface& surface) {
    // No value is compared, since the fill depends on pressed() alone.
    if (!beginPaint(surface, false)) return;
    box_.drawInner(surface, pressed() ? pressedColour_ : offColour_);
    endPaint();
}
