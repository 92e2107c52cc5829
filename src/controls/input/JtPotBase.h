#pragma once
// Turning a parameter by dragging. The press opens the host's edit bracket and
// takes the mouse; every move adds to the stored value
//     ((lastY - y) + (x - lastX) x 0.25) x 0.01      (x 0.1 more with Shift)
// clamped to 0..1, stores it unrounded and announces it once; the release, or the
// loss of the capture, closes the bracket. A Ctrl-press writes the default instead
// and starts no drag. Nothing remembers where the drag began: a value held at an
// end turns back as soon as the pointer does.
//
// Editor thread only. The look (reset's geometry, prepare, draw) belongs to the
// concrete pot; draw reads pressed() for its pressed colour.
#include <cstdint>

#include "controls/display/JtControl.h"

class JtPotBase : public JtControl {
public:
    // The change per pixel of upward movement (100 pixels cover the whole range);
    // horizontal movement counts a quarter as much, and Shift makes either ten times
    // finer. Multiplied in this order, so a host sees exactly these products.
    static constexpr double kPerPixel = 0.01;
    static constexpr double kHorizontalWeight = 0.25;
    static constexpr double kFineFactor = 0.1;

    JtPotBase(JtPlugin* plugin, int32_t parameter);

    // Not pressed, not dragging, dirty. A concrete pot that replaces it calls it.
    void reset() override;
    bool onLeftDown(bool shift, bool control, int32_t x, int32_t y) override;
    bool onLeftUp(bool shift, bool control, int32_t x, int32_t y) override;
    void onMouseMove(bool shift, bool control, int32_t x, int32_t y) override;
    void onCaptureLost() override;

    // The change one drag step from (lastX, lastY) to (x, y) makes, before clamping.
    // Computed in doubles, so no pair of coordinates overflows.
    static double dragDelta(int32_t lastX, int32_t lastY, int32_t x, int32_t y, bool fine);

    int32_t parameter() const { return parameter_; }
    bool pressed() const { return pressed_; }
    bool dragging() const { return dragging_; }

private:
    // Ends a press: closes the edit bracket and repaints unpressed.
    void release();

    int32_t parameter_;
    int32_t lastX_ = 0;
    int32_t lastY_ = 0;
    bool pressed_ = false;
    bool dragging_ = false;
};
