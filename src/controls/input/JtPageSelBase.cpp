/*
 * Switches the view to one page at the press and tracks the pressed look, marking the control
 * dirty and invalidating the view at press, release and lost capture.
 */
#include "controls/input/JtPageSelBase.h"

#include "controls/input/JtInputSteps.h"

JtPageSelBase::JtPageSelBase(JtPlugin* plugin, int32_t page) : JtControl(plugin), page_(page) {}

void JtPageSelBase::reset() {
    pressed_ = false;
    markDirty();
}

bool JtPageSelBase::isShown() const { return viewShowsPage(*this, page_); }

bool JtPageSelBase::onLeftDown(bool, bool, int32_t, int32_t) {
    showViewPage(*this, page_);
    pressed_ = true;
    markDirty();
    invalidateView();
    return true;
}

bool JtPageSelBase::onLeftUp(bool, bool, int32_t, int32_t) {
    // A release that does not end a press of this control is reported as not handled.
    if (!pressed_) return false;
    pressed_ = false;
    markDirty();
    invalidateView();
    return true;
}

void JtPageSelBase::onCaptureLost() {
    if (!pressed_) return;
    pressed_ = false;
    markDirty();
    invalidateView();
}
