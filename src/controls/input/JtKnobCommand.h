#pragma once
// The round command button and the captioned compound around it.
// JtRoundCommand: an outer disc in outerColour and an inner disc 4 pixels smaller,
// in pressedColour while held and offColour otherwise.
// JtKnobCommand: threeBandLayout with the caption above and below a JtRoundCommand.
//
// Editor thread only. Children are made in reset and owned by the compound.
#include <cstdint>
#include <memory>

#include "base/JtGeometry.h"
#include "controls/input/JtCommandBase.h"
#include "controls/input/JtCompoundBase.h"
#include "controls/input/JtLayout.h"

class JtFont;

class JtRoundCommand : public JtCommandBase {
public:
    JtRoundCommand(JtPlugin* plugin, int32_t command, const JtColour& outerColour, const JtColour& offColour,
                   const JtColour& pressedColour);

    void reset() override;
    void prepare(JtSurface& surface) override;
    void draw(JtSurface& surface) override;

    double radius() const { return radius_; }
    double innerRadius() const { return innerRadius_; }

private:
    JtColour outerColour_;
    JtColour offColour_;
    JtColour pressedColour_;
    double centreX_ = 0.0;
    double centreY_ = 0.0;
    double radius_ = 0.0;
    double innerRadius_ = 0.0;
};

class JtKnobCommand : public JtCompoundBase {
public:
    // Arguments: command name, caption, font, colour1 (bands, outer disc), colour2
    // (caption panels, released), colour3 (pressed).
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    JtKnobCommand(JtPlugin* plugin, int32_t command, std::unique_ptr<char[]> caption, JtFont* font,
                  const JtColour& colour1, const JtColour& colour2, const JtColour& colour3);

    void reset() override;
    void prepare(JtSurface& surface) override;

private:
    int32_t command_;
    std::unique_ptr<char[]> caption_;
    JtFont* font_;
    JtColour colour1_;
    JtColour colour2_;
    JtColour colour3_;
    JtThreeBands layout_;
};
