#pragma once
// The round command button (the discs of JtRoundShape) and the captioned compound
// around it.
// JtRoundCommand: an outer disc in outerColour and an inner disc 4 pixels smaller,
// in pressedColour while held and offColour otherwise.
// JtKnobCommand: threeBandLayout with the caption above and below a JtRoundCommand.
//
// Editor thread only. Children are made in reset and owned by the compound.
#include <cstdint>
#include <memory>

#include "base/JtGeometry.h"
#include "controls/input/JtBandedCompound.h"
#include "controls/input/JtCommandBase.h"
#include "controls/input/JtKnobButton.h"

class JtFont;

class JtRoundCommand : public JtCommandBase {
public:
    JtRoundCommand(JtPlugin* plugin, int32_t command, const JtColour& outerColour, const JtColour& offColour,
                   const JtColour& pressedColour);

    void reset() override;
    void prepare(JtSurface& surface) override;
    void draw(JtSurface& surface) override;

    double radius() const { return shape_.radius; }
    double innerRadius() const { return shape_.innerRadius; }

private:
    JtColour outerColour_;
    JtColour offColour_;
    JtColour pressedColour_;
    JtRoundShape shape_;
};

class JtKnobCommand : public JtBandedCompound {
public:
    // Arguments: command name, caption, font, colour1 (bands, outer disc), colour2
    // (caption panels, released), colour3 (pressed).
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    JtKnobCommand(JtPlugin* plugin, int32_t command, std::unique_ptr<char[]> caption, JtFont* font,
                  const JtColour& colour1, const JtColour& colour2, const JtColour& colour3);

protected:
    // The caption above and below a JtRoundCommand.
    Children makeChildren() override;

private:
    int32_t command_;
    std::unique_ptr<char[]> caption_;
};
