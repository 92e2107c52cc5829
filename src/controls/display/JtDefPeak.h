#pragma once
// Peak displays: a "double" feature holding a linear peak (1.0 = full scale) shown in
// decibels as "Peak: -6.0 dB". Above 0 dB the text switches to a second font (and the
// boxed kind to a second fill colour) so that clipping stands out. A left click
// resets the peak by storing 0.0 into the feature, without taking the mouse; holding
// and decaying the peak is the publisher's job.
//
// JtTextPeak is the plain text, left-aligned over its background snapshot.
// JtDefPeak paints a border into the back buffer at every full redraw and the text
// centred in a filled inner box at every repaint; it keeps no snapshot since it
// repaints every pixel it owns.
//
// Editor thread only. The click's store races with the publisher's; the last store
// wins. draw reads the feature once; it repaints when the floored value moved by
// more than 0.001 (linear) or the control is dirty, and never allocates.
#include <cstddef>
#include <cstdint>

#include "base/JtGeometry.h"
#include "controls/display/JtControl.h"

class JtFont;

// The value-to-text part both kinds share.
class JtPeakLabel {
public:
    static constexpr double kFloor = 1e-6;  // -120 dB, the lowest level shown
    static constexpr double kTolerance = 0.001;
    static constexpr size_t kNumberSize = 16;
    static constexpr size_t kLabelSize = 32;

    // The value raised to the floor; a value that is not a number counts as the
    // floor too (no reading, and a level of NaN would print as nothing sensible).
    static double floored(double value);
    // Formats "Peak: <level with one decimal> dB" for a floored value, "-Inf"/"Inf"
    // for infinite levels, cut to 31 characters; answers whether the level is above
    // 0 dB.
    static bool format(double flooredValue, char (&label)[kLabelSize]);
};

class JtTextPeak : public JtControl {
public:
    // Arguments: "double" feature, normal font name, over font name.
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    JtTextPeak(JtPlugin* plugin, void* value, JtFont* normal, JtFont* over);

    void reset() override;
    void prepare(JtSurface& surface) override;
    void draw(JtSurface& surface) override;
    // Resets the peak to 0 and repaints; never asks for the capture.
    bool onLeftDown(bool shift, bool control, int32_t x, int32_t y) override;

    double lastValue() const { return lastValue_; }
    const char* lastLabel() const { return label_; }
    bool lastOver() const { return over_; }

private:
    void* value_;
    JtFont* normalFont_;
    JtFont* overFont_;
    double lastValue_ = 0.0;
    char label_[JtPeakLabel::kLabelSize] = {};
    bool over_ = false;
};

class JtDefPeak : public JtControl {
public:
    static constexpr int32_t kBorder = 2;

    // Arguments: "double" feature, border, normal and over colour names, normal and
    // over font names.
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    JtDefPeak(JtPlugin* plugin, void* value, const JtColour& border, const JtColour& normal,
              const JtColour& over, JtFont* normalFont, JtFont* overFont);

    // Computes the outer and the inner box.
    void reset() override;
    // Paints the border (the whole outer box) into the back buffer.
    void prepare(JtSurface& surface) override;
    void draw(JtSurface& surface) override;
    bool onLeftDown(bool shift, bool control, int32_t x, int32_t y) override;

    // Valid after reset, normalised: (0, 0, width, height) and (2, 2, width - 2,
    // height - 2).
    const JtRect& outerBox() const { return outer_; }
    const JtRect& innerBox() const { return inner_; }
    double lastValue() const { return lastValue_; }
    const char* lastLabel() const { return label_; }
    bool lastOver() const { return over_; }

private:
    void* value_;
    JtColour border_;
    JtColour normal_;
    JtColour overColour_;
    JtFont* normalFont_;
    JtFont* overFont_;
    JtRect outer_;
    JtRect inner_;
    double lastValue_ = 0.0;
    char label_[JtPeakLabel::kLabelSize] = {};
    bool over_ = false;
};
