/*
 * Turns a mouse press into parameter value 1 and its end into 0, with pressed_ ensuring that each
 * press is ended once.
 */
#include "controls/input/JtButtonBase.h"

#include "controls/input/JtInputSteps.h"
#include "shell/JtPlugin.h"

JtButtonBase::JtButtonBase(JtPlugin* plugin, int32_t parameter) : JtControl(plugin), parameter_(parameter) {}

void JtButtonBase::reset() { pressed_ = false; }

bool JtButtonBase::onLeftDown(bool, bool, int32_t, int32_t) {
    pressed_ = true;
    plugin()->changeParameter(parameter_, 1.0);
    markDirty();
    invalidateView();
    return true;
}

bool JtButtonBase::onLeftUp(bool, bool, int32_t, int32_t) {
    if (!pressed_) return false;
    pressed_ = false;
    plugin()->changeParameter(parameter_, 0.0);
    markDirty();
    invalidateView();
    return true;
}

// A release has already cleared pressed_, so losing the capture after it writes no second 0.
void JtButtonBase::onCaptureLost() {
    if (!pressed_) return;
    plugin()->changeParameter(parameter_, 0.0);
    pressed_ = false;
    markDirty();
    invalidateView();
}
