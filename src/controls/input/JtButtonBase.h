#pragma once
// A momentary parameter: 1 from the press to the release, 0 otherwise. Both edges
// go through the two-message change (old value, new value) and no edit bracket is
// sent. The release writes 0 wherever the pointer is, since the control holds the
// capture; losing the capture writes 0 too.
//
// Editor thread only. The look belongs to the concrete button; draw reads pressed().
#include <cstdint>

#include "controls/display/JtControl.h"

class JtButtonBase : public JtControl {
public:
    JtButtonBase(JtPlugin* plugin, int32_t parameter);

    // Not pressed. A concrete button that replaces it calls it and marks itself dirty.
    void reset() override;
    bool onLeftDown(bool shift, bool control, int32_t x, int32_t y) override;
    bool onLeftUp(bool shift, bool control, int32_t x, int32_t y) override;
    void onCaptureLost() override;

    int32_t parameter() const { return parameter_; }
    bool pressed() const { return pressed_; }

private:
    int32_t parameter_;
    bool pressed_ = false;
};
