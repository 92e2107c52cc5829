#pragma once
// Firing a command of the plug-in (onCommand) once per click, at the release,
// wherever the pointer is then. Shift and Ctrl count when held at the press or at
// the release. Losing the capture mid-click cancels it: nothing fires.
//
// Editor thread only. The look belongs to the concrete command; draw reads pressed().
#include <cstdint>

#include "controls/display/JtControl.h"

class JtCommandBase : public JtControl {
public:
    // command is an index into the plug-in's command names.
    JtCommandBase(JtPlugin* plugin, int32_t command);

    // Not pressed. A concrete command that replaces it calls it and marks itself dirty.
    void reset() override;
    bool onLeftDown(bool shift, bool control, int32_t x, int32_t y) override;
    bool onLeftUp(bool shift, bool control, int32_t x, int32_t y) override;
    void onCaptureLost() override;

    int32_t command() const { return command_; }
    bool pressed() const { return pressed_; }

private:
    int32_t command_;
    bool pressed_ = false;
    bool shiftLatch_ = false;
    bool controlLatch_ = false;
};
