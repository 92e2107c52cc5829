#pragma once
// A pot with its parameter's name above and its value text below: a banded compound
// of a JtLabel in the header caption, a JtDefPot in the middle and a JtValue (a
// click opens the text entry) in the footer caption. The bands are filled with the
// first colour and the captions with the second; the middle shows the skin's
// background around the pot.
//
// Editor thread only; reset builds the children (allocates).
#include <cstdint>

#include "controls/input/JtBandedCompound.h"

class JtKnob : public JtBandedCompound {
public:
    // Arguments: parameter short name, font resource, colour1, colour2, colour3
    // (colour resources: the pot's ring, body and pressed body).
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    JtKnob(JtPlugin* plugin, int32_t parameter, JtFont* font, const JtColour& colour1,
           const JtColour& colour2, const JtColour& colour3);

protected:
    Children makeChildren() override;

private:
    int32_t parameter_;
};
