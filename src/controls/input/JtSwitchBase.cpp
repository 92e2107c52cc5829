/*
 * Flips a parameter between 0 and 1 at the press and holds the edit bracket open until the press
 * ends. The on state is derived from the parameter at each call, so a change made elsewhere
 * decides the next toggle. Button-up or capture loss closes the bracket, whichever comes first,
 * because release() clears pressed_.
 */
#include "controls/input/JtSwitchBase.h"

#include "controls/input/JtInputSteps.h"
#include "shell/JtPlugin.h"

JtSwitchBase::JtSwitchBase(JtPlugin* plugin, int32_t parameter) : JtControl(plugin), parameter_(parameter) {}

void JtSwitchBase::reset() {
    pressed_ = false;
    markDirty();
}

// The bound is included: a rounded 0.5 reads as on, so the next plain press writes 0.
bool JtSwitchBase::isOn() const { return plugin()->readQuantised(parameter_) >= kOnThreshold; }

bool JtSwitchBase::onLeftDown(bool, bool control, int32_t, int32_t) {
    if (pressed_) plugin()->endEdit(parameter_);
    pressed_ = true;
    // Read before the bracket opens: the target depends on the value the user saw.
    const double target = control ? parameterDefault(plugin(), parameter_) : (isOn() ? 0.0 : 1.0);
    plugin()->beginEdit(parameter_);
    plugin()->changeParameter(parameter_, target);
    invalidateView();
    markDirty();
    return true;
}

void JtSwitchBase::release() {
    pressed_ = false;
    plugin()->endEdit(parameter_);
    invalidateView();
    markDirty();
}

bool JtSwitchBase::onLeftUp(bool, bool, int32_t, int32_t) {
    if (!pressed_) return false;
    release();
    return true;
}

void JtSwitchBase::onCaptureLost() {
    if (pressed_) release();
}
