#pragma once
// Text controls drawn in a skin font, centred in their rectangle.
// JtValue shows a parameter's value text with its unit (the tuner's reference
// pitch, "440 Hz") and opens the in-place text box over itself on a left click.
// JtFeatureText shows the text of a "char*" feature (the measured frequency,
// "440.00Hz"), read-only.
//
// Editor thread only. JtValue repaints when the parameter's quantised normalised
// value moved by more than 0.001; JtFeatureText when the text differs byte-wise
// from the one it last drew. Neither allocates in draw.
#include <cstdint>

#include "controls/display/JtControl.h"
#include "controls/display/JtValueEntry.h"

class JtFont;

class JtValue : public JtControl {
public:
    static constexpr double kTolerance = 0.001;
    static constexpr int32_t kTextSize = 276;

    // Arguments: parameter short name, font resource name.
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    JtValue(JtPlugin* plugin, int32_t parameter, JtFont* font);
    ~JtValue() override;

    void setView(JtEditorView* view) override;
    void reset() override;
    void prepare(JtSurface& surface) override;
    void draw(JtSurface& surface) override;
    // Opens the text box when the parameter takes text; never asks for the capture.
    bool onLeftDown(bool shift, bool control, int32_t x, int32_t y) override;

    int32_t parameter() const { return parameter_; }
    JtFont* font() const { return font_; }
    double lastValue() const { return lastValue_; }
    const JtValueEntry& entry() const { return entry_; }
    JtValueEntry& entry() { return entry_; }

private:
    JtValueEntry entry_;
    int32_t parameter_;
    JtFont* font_;
    double lastValue_ = 0.0;
};

class JtFeatureText : public JtControl {
public:
    static constexpr size_t kTextSize = 64;

    // Arguments: feature name ("char*" with a location), font resource name.
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    JtFeatureText(JtPlugin* plugin, const void* text, JtFont* font);

    void reset() override;
    void prepare(JtSurface& surface) override;
    void draw(JtSurface& surface) override;

    JtFont* font() const { return font_; }
    const char* lastText() const { return lastText_; }

private:
    const void* text_;
    JtFont* font_;
    char currentText_[kTextSize] = {};
    char lastText_[kTextSize] = {};
};
