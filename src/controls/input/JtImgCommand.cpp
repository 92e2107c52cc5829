/*
 * Shows a command button as one of two image frames, picked by whether it is pressed. The image is
 * checked once in create, so draw can use frame 1 without testing for it.
 */
#include "controls/input/JtImgCommand.h"

#include <new>

#include "controls/input/JtInputArgs.h"
#include "shell/JtPlugin.h"
#include "skin/JtControlFactory.h"
#include "skin/JtResource.h"

JtImgCommand::JtImgCommand(JtPlugin* plugin, int32_t command, const JtImageResource* image)
    : JtCommandBase(plugin, command), image_(image) {}

JtControl* JtImgCommand::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, 2) || !plugin) return nullptr;
    const int32_t command = JtControl::findCommand(plugin, args[0]);
    // Without a second frame the press would show nothing.
    const JtImageResource* image = jt::input::findFramedImage(skin, args[1], 2);
    if (command < 0 || !image) return nullptr;
    return new (std::nothrow) JtImgCommand(plugin, command, image);
}

void JtImgCommand::reset() {
    JtCommandBase::reset();
    // Makes the next draw paint even if nothing was pressed since.
    markDirty();
}

void JtImgCommand::prepare(JtSurface& surface) { takeSnapshot(surface); }

void JtImgCommand::draw(JtSurface& surface) {
    // There is no value to compare, so false leaves the decision to the base's dirty state.
    if (!beginPaint(surface, false)) return;
    image_->drawFrame(surface, pressed() ? 1 : 0);
    endPaint();
}
