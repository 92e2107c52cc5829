#pragma once
// A compound with a caption band above its working element and a second band below
// it, laid out by threeBandLayout: the bands filled with the first colour, the
// panels of their captions with the second, the middle left to the skin's
// background around the element. A concrete kind (JtKnob, JtKnobButton,
// JtKnobCommand) says only which child goes in the header caption, the middle and
// the footer caption.
//
// Editor thread only; reset builds the children (allocates).
#include <cstdint>

#include "base/JtGeometry.h"
#include "controls/input/JtCompoundBase.h"
#include "controls/input/JtLayout.h"

class JtFont;

class JtBandedCompound : public JtCompoundBase {
public:
    // The layout from the font's height and the size, then the three children in
    // the order header caption, middle, footer caption, which is their priority.
    void reset() override;
    // The bands and the caption panels, then the children's prepare.
    void prepare(JtSurface& surface) override;

    const JtThreeBands& bands() const { return bands_; }

protected:
    JtBandedCompound(JtPlugin* plugin, JtFont* font, const JtColour& colour1, const JtColour& colour2,
                     const JtColour& colour3);

    struct Children {
        JtControl* header;
        JtControl* middle;
        JtControl* footer;
    };
    // New children for the three places, null where one could not be made; the
    // compound owns them from then on.
    virtual Children makeChildren() = 0;

    JtFont* font() const { return font_; }
    const JtColour& colour1() const { return colour1_; }
    const JtColour& colour2() const { return colour2_; }
    const JtColour& colour3() const { return colour3_; }

private:
    JtFont* font_;
    JtColour colour1_;
    JtColour colour2_;
    JtColour colour3_;
    JtThreeBands bands_;
};
