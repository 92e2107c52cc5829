#pragma once
// Toggling a parameter at the press. The press opens the host's edit bracket and
// writes 0 when the rounded value stood at 0.5 or more, else 1 (Ctrl: the default),
// announcing the old and the new value; the release closes the bracket. Losing the
// capture while pressed closes it too, so no bracket stays open when the host or
// the system takes the mouse away mid-click.
//
// Editor thread only. The look belongs to the concrete switch; draw reads
// pressed() and isOn().
#include <cstdint>

#include "controls/display/JtControl.h"

class JtSwitchBase : public JtControl {
public:
    // A rounded value at or above this counts as on.
    static constexpr double kOnThreshold = 0.5;

    JtSwitchBase(JtPlugin* plugin, int32_t parameter);

    // Not pressed, dirty.
    void reset() override;
    bool onLeftDown(bool shift, bool control, int32_t x, int32_t y) override;
    bool onLeftUp(bool shift, bool control, int32_t x, int32_t y) override;
    void onCaptureLost() override;

    // Whether the parameter's rounded value shows the switch on.
    bool isOn() const;
    int32_t parameter() const { return parameter_; }
    bool pressed() const { return pressed_; }

private:
    void release();

    int32_t parameter_;
    bool pressed_ = false;
};
