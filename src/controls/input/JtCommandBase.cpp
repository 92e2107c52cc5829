/*
 * Holds a click's modifier keys from the press and fires the command at the release, unless the
 * capture was lost between them.
 */
#include "controls/input/JtCommandBase.h"

#include "controls/input/JtInputSteps.h"
#include "shell/JtPlugin.h"

JtCommandBase::JtCommandBase(JtPlugin* plugin, int32_t command) : JtControl(plugin), command_(command) {}

void JtCommandBase::reset() { pressed_ = false; }

bool JtCommandBase::onLeftDown(bool shift, bool control, int32_t, int32_t) {
    shiftLatch_ = shift;
    controlLatch_ = control;
    pressed_ = true;
    markDirty();
    invalidateView();
    return true;
}

bool JtCommandBase::onLeftUp(bool shift, bool control, int32_t, int32_t) {
    if (!pressed_) return false;
    // Cleared before onCommand runs, so whatever the command sets off finds the click finished.
    pressed_ = false;
    markDirty();
    invalidateView();
    shiftLatch_ = shiftLatch_ || shift;
    controlLatch_ = controlLatch_ || control;
    plugin()->onCommand(command_, shiftLatch_, controlLatch_);
    return true;
}

void JtCommandBase::onCaptureLost() {
    if (!pressed_) return;
    pressed_ = false;
    markDirty();
    invalidateView();
}
