#pragma once
// One item of a radio group: the items bound to one parameter divide its range
// into lastItem + 1 equal bands, and item k owns [2k, 2k + 2) / (2 lastItem + 2),
// the last one also the top of the range. The press opens the host's edit bracket
// and writes the band's centre (Ctrl: the default), announcing the old and the new
// value; the release, or the loss of the capture, closes the bracket.
//
// Editor thread only. The look belongs to the concrete item; draw reads pressed()
// and isSelected().
#include <cstdint>

#include "controls/display/JtControl.h"

class JtRadioBase : public JtControl {
public:
    // item within 0..lastItem; the creator refuses anything else.
    JtRadioBase(JtPlugin* plugin, int32_t parameter, int32_t item, int32_t lastItem);

    // Not pressed, dirty.
    void reset() override;
    bool onLeftDown(bool shift, bool control, int32_t x, int32_t y) override;
    bool onLeftUp(bool shift, bool control, int32_t x, int32_t y) override;
    void onCaptureLost() override;

    // Whether a rounded value falls in this item's band.
    bool selects(double rounded) const {
        return (lower_ <= rounded && rounded < upper_) || (rounded == 1.0 && upper_ == 1.0);
    }
    // selects() of the parameter's rounded value now.
    bool isSelected() const;

    int32_t parameter() const { return parameter_; }
    int32_t item() const { return item_; }
    int32_t lastItem() const { return lastItem_; }
    double centre() const { return centre_; }
    double lower() const { return lower_; }
    double upper() const { return upper_; }
    bool pressed() const { return pressed_; }

private:
    void release();

    int32_t parameter_;
    int32_t item_;
    int32_t lastItem_;
    double centre_;
    double lower_;
    double upper_;
    bool pressed_ = false;
};
