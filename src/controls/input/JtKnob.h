#pragma once
// A pot with its parameter's name above and its value text below: a compound of a
// JtLabel in the header caption, a JtDefPot in the middle and a JtValue (a click
// opens the text entry) in the footer caption, laid out by threeBandLayout. The
// bands are filled with the first colour and the captions with the second; the
// middle shows the skin's background around the pot.
//
// Editor thread only; reset builds the children (allocates).
#include <cstdint>

#include "base/JtGeometry.h"
#include "controls/input/JtCompoundBase.h"
#include "controls/input/JtLayout.h"

class JtFont;

class JtKnob : public JtCompoundBase {
public:
    // Arguments: parameter short name, font resource, colour1, colour2, colour3
    // (colour resources: the pot's ring, body and pressed body).
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    JtKnob(JtPlugin* plugin, int32_t parameter, JtFont* font, const JtColour& colour1,
           const JtColour& colour2, const JtColour& colour3);

    // The layout from the font height and the size, then the three children.
    void reset() override;
    void prepare(JtSurface& surface) override;

    const JtThreeBands& bands() const { return bands_; }

private:
    int32_t parameter_;
    JtFont* font_;
    JtColour colour1_;
    JtColour colour2_;
    JtColour colour3_;
    JtThreeBands bands_;
};
