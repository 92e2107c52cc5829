#pragma once
// The round momentary button and the captioned compound around it.
// JtRoundButton: an outer disc in outerColour, and an inner disc 4 pixels smaller,
// lit (onColour) while the stored value is at least 0.5 or while pressed.
// JtKnobButton: threeBandLayout with the caption above and below a JtRoundButton.
//
// Editor thread only. Children are made in reset (once, when the skin is attached)
// and owned by the compound.
#include <cstdint>
#include <memory>

#include "base/JtGeometry.h"
#include "controls/input/JtButtonBase.h"
#include "controls/input/JtCompoundBase.h"
#include "controls/input/JtLayout.h"

class JtFont;

class JtRoundButton : public JtButtonBase {
public:
    JtRoundButton(JtPlugin* plugin, int32_t parameter, const JtColour& outerColour, const JtColour& offColour,
                  const JtColour& onColour);

    void reset() override;
    // The outer disc becomes part of the background the button restores.
    void prepare(JtSurface& surface) override;
    void draw(JtSurface& surface) override;

    double centreX() const { return centreX_; }
    double centreY() const { return centreY_; }
    double radius() const { return radius_; }
    double innerRadius() const { return innerRadius_; }

private:
    JtColour outerColour_;
    JtColour offColour_;
    JtColour onColour_;
    double centreX_ = 0.0;
    double centreY_ = 0.0;
    double radius_ = 0.0;
    double innerRadius_ = 0.0;
    bool litDrawn_ = false;
};

class JtKnobButton : public JtCompoundBase {
public:
    // Arguments: parameter, caption, font, colour1 (bands, outer disc), colour2
    // (caption panels, unlit), colour3 (lit).
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    JtKnobButton(JtPlugin* plugin, int32_t parameter, std::unique_ptr<char[]> caption, JtFont* font,
                 const JtColour& colour1, const JtColour& colour2, const JtColour& colour3);

    void reset() override;
    void prepare(JtSurface& surface) override;

    const JtThreeBands& layout() const { return layout_; }

private:
    int32_t parameter_;
    std::unique_ptr<char[]> caption_;
    JtFont* font_;
    JtColour colour1_;
    JtColour colour2_;
    JtColour colour3_;
    JtThreeBands layout_;
};
