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
#include "controls/input/JtBandedCompound.h"
#include "controls/input/JtButtonBase.h"

class JtFont;

// The two discs of the round elements: an outer one over the square of the smaller
// side, centred in the control, and an inner one whose edge lies 4 pixels inside it.
struct JtRoundShape {
    double centreX = 0.0;
    double centreY = 0.0;
    double radius = 0.0;
    double innerRadius = 0.0;

    void layout(int32_t width, int32_t height);
    void fillOuter(JtSurface& surface, const JtColour& colour) const;
    void fillInner(JtSurface& surface, const JtColour& colour) const;
};

class JtRoundButton : public JtButtonBase {
public:
    JtRoundButton(JtPlugin* plugin, int32_t parameter, const JtColour& outerColour, const JtColour& offColour,
                  const JtColour& onColour);

    void reset() override;
    // The outer disc becomes part of the background the button restores.
    void prepare(JtSurface& surface) override;
    void draw(JtSurface& surface) override;

    double centreX() const { return shape_.centreX; }
    double centreY() const { return shape_.centreY; }
    double radius() const { return shape_.radius; }
    double innerRadius() const { return shape_.innerRadius; }

private:
    JtColour outerColour_;
    JtColour offColour_;
    JtColour onColour_;
    JtRoundShape shape_;
    bool litDrawn_ = false;
};

class JtKnobButton : public JtBandedCompound {
public:
    // Arguments: parameter, caption, font, colour1 (bands, outer disc), colour2
    // (caption panels, unlit), colour3 (lit).
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    JtKnobButton(JtPlugin* plugin, int32_t parameter, std::unique_ptr<char[]> caption, JtFont* font,
                 const JtColour& colour1, const JtColour& colour2, const JtColour& colour3);

protected:
    // The caption above and below a JtRoundButton.
    Children makeChildren() override;

private:
    int32_t parameter_;
    std::unique_ptr<char[]> caption_;
};
