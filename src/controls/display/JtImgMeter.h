#pragma once
// Image meters: show a feature's value as one frame of an image strip, drawn
// unscaled at the control's top-left corner. JtImgMeter maps a "long" feature
// linearly (value x scale + offset, rounded); the tuner's note name uses it with
// scale 1 and offset 1 so that "no note" (-1) is the blank frame 0. JtImgFracMeter
// spreads a "double" feature running from 0 to 1 over all frames. Neither takes
// the mouse.
//
// Editor thread only; draw reads the feature once and repaints only when the frame
// changed or the control is dirty.
#include <cstdint>

#include "controls/display/JtControl.h"

class JtImageResource;

// What both image meters share: the strip, the feature they read, the frame shown last.
class JtFrameMeter : public JtControl {
public:
    void reset() override;
    void prepare(JtSurface& surface) override;
    void draw(JtSurface& surface) override;

    int32_t lastFrame() const { return lastFrame_; }
    const JtImageResource* image() const { return image_; }

protected:
    JtFrameMeter(JtPlugin* plugin, const JtImageResource* image, const void* value);

    // The frame for the feature's value now; only asked when there is a value location.
    virtual int32_t currentFrame(const void* value) const = 0;
    int32_t lastFrameOfStrip() const;

private:
    const JtImageResource* image_;
    const void* value_;
    int32_t lastFrame_ = -1;
};

class JtImgMeter : public JtFrameMeter {
public:
    // Arguments: feature name, scale, offset, image name. Refuses a missing or
    // non-"long" feature, a scale that is not above 0, a missing or non-image resource.
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    // value may be null (then frame 0 is shown).
    JtImgMeter(JtPlugin* plugin, const JtImageResource* image, const void* value, double scale,
               double offset);

    // The frame shown for a value: value x scale + offset + 0.5 truncated, below 0 (and
    // anything not a number or beyond the integer range) gives 0, above the last frame
    // the last frame.
    int32_t frameFor(int32_t value) const;
    double scale() const { return scale_; }
    double offset() const { return offset_; }

private:
    int32_t currentFrame(const void* value) const override;

    double scale_;
    double offset_;
};

class JtImgFracMeter : public JtFrameMeter {
public:
    // Arguments: feature name ("double"), image name.
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    JtImgFracMeter(JtPlugin* plugin, const JtImageResource* image, const void* value);

    // (frames - 1) x value truncated toward zero; below 0 gives 0, above the last
    // frame the last frame; not a number gives 0.
    int32_t frameFor(double value) const;

private:
    int32_t currentFrame(const void* value) const override;
};
