/*
 * Turns a press on one group item into a bracketed parameter write. Whether the item is selected
 * is worked out by reading the parameter back, so no item stores the selection. A set pressed_
 * stands for an open edit bracket, and both button-up and capture loss end it through release().
 */
#include "controls/input/JtRadioBase.h"

#include "controls/input/JtInputSteps.h"
#include "shell/JtPlugin.h"

namespace {
// In doubles: 2 x lastItem + 2 overflows 32 bits for the largest items a skin can give.
double bandEdge(double twice, int32_t lastItem) { return twice / (2.0 * lastItem + 2.0); }
}  // namespace

// With lastItem 3, item 1 gets the centre 3/8 = 0.375 and the band from 2/8 = 0.25 up to 4/8 =
// 0.5.
JtRadioBase::JtRadioBase(JtPlugin* plugin, int32_t parameter, int32_t item, int32_t lastItem)
    : JtControl(plugin),
      parameter_(parameter),
      item_(item),
      lastItem_(lastItem),
      centre_(bandEdge(2.0 * item + 1.0, lastItem)),
      lower_(bandEdge(2.0 * item, lastItem)),
      upper_(bandEdge(2.0 * item + 2.0, lastItem)) {}

void JtRadioBase::reset() {
    pressed_ = false;
    markDirty();
}

bool JtRadioBase::isSelected() const { return selects(plugin()->readQuantised(parameter_)); }

bool JtRadioBase::onLeftDown(bool, bool control, int32_t, int32_t) {
    // Closes the bracket of a press that got no release, so begins and ends stay paired.
    if (pressed_) plugin()->endEdit(parameter_);
    pressed_ = true;
    plugin()->beginEdit(parameter_);
    plugin()->changeParameter(parameter_, control ? parameterDefault(plugin(), parameter_) : centre_);
    invalidateView();
    markDirty();
    return true;
}

void JtRadioBase::release() {
    pressed_ = false;
    plugin()->endEdit(parameter_);
    invalidateView();
    markDirty();
}

bool JtRadioBase::onLeftUp(bool, bool, int32_t, int32_t) {
    if (!pressed_) return false;
    release();
    return true;
}

void JtRadioBase::onCaptureLost() {
    if (pressed_) release();
}
