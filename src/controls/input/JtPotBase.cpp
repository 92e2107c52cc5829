#include "controls/input/JtPotBase.h"

#include "controls/input/JtInputSteps.h"
#include "shell/JtPlugin.h"

JtPotBase::JtPotBase(JtPlugin* plugin, int32_t parameter) : JtControl(plugin), parameter_(parameter) {}

void JtPotBase::reset() {
    pressed_ = false;
    dragging_ = false;
    markDirty();
}

double JtPotBase::dragDelta(int32_t lastX, int32_t lastY, int32_t x, int32_t y, bool fine) {
    const double up = static_cast<double>(lastY) - static_cast<double>(y);
    const double right = static_cast<double>(x) - static_cast<double>(lastX);
    const double delta = (up + right * kHorizontalWeight) * kPerPixel;
    return fine ? delta * kFineFactor : delta;
}

bool JtPotBase::onLeftDown(bool, bool control, int32_t x, int32_t y) {
    // A second press without a release in between (no capture loss reported) would
    // open a second bracket the host never sees closed.
    if (pressed_) plugin()->endEdit(parameter_);
    pressed_ = true;
    if (control) {
        dragging_ = false;
        plugin()->beginEdit(parameter_);
        plugin()->changeParameter(parameter_, parameterDefault(plugin(), parameter_));
    } else {
        lastX_ = x;
        lastY_ = y;
        dragging_ = true;
        plugin()->beginEdit(parameter_);
        plugin()->announceParameter(parameter_);
    }
    markDirty();
    invalidateView();
    return true;
}

void JtPotBase::onMouseMove(bool shift, bool, int32_t x, int32_t y) {
    if (!dragging_) return;
    double v = plugin()->readNormalised(parameter_) + dragDelta(lastX_, lastY_, x, y, shift);
    // A host may have stored something that is not a number; the drag then starts
    // again from the bottom rather than never leaving it.
    if (!(v >= 0.0)) {
        v = 0.0;
    } else if (v > 1.0) {
        v = 1.0;
    }
    plugin()->setParameterValue(parameter_, v);
    plugin()->announceParameter(parameter_);
    lastX_ = x;
    lastY_ = y;
    markDirty();
    invalidateView();
}

void JtPotBase::release() {
    pressed_ = false;
    dragging_ = false;
    plugin()->endEdit(parameter_);
    markDirty();
    invalidateView();
}

bool JtPotBase::onLeftUp(bool, bool, int32_t, int32_t) {
    if (!pressed_) return false;
    release();
    return true;
}

void JtPotBase::onCaptureLost() {
    if (pressed_) release();
}
