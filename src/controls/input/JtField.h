#pragma once
// One-line parameter rows on a coloured frame: the parameter's name on the left and
// its value text on the right, where a click opens the in-place text entry. The
// JtDialField adds a small knob at the left end, so the value can be dragged too.
// Both are compounds of ready elements (JtLabel, JtValue, JtDialKnob), made in reset.
//
// Editor thread only. reset allocates the children; draw allocates nothing.
#include <cstdint>

#include "base/JtGeometry.h"
#include "controls/input/JtCompoundBase.h"

class JtFont;

class JtField : public JtCompoundBase {
public:
    // Arguments: parameter, labelWidth (a decimal integer of at least 1), font,
    // colour1 (frame), colour2 (panels), colour3.
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    JtField(JtPlugin* plugin, int32_t parameter, int32_t labelWidth, JtFont* font, const JtColour& colour1,
            const JtColour& colour2, const JtColour& colour3);

    void reset() override;
    // The frame and the two panels, then the children over them.
    void prepare(JtSurface& surface) override;

    const JtRect& namePanel() const { return namePanel_; }
    const JtRect& valuePanel() const { return valuePanel_; }

protected:
    // The rectangles for the current size; the dial field's leave room for its knob.
    virtual void layOut();
    void addNameAndValue();

    int32_t parameter_;
    int32_t labelWidth_;
    JtFont* font_;
    JtColour colour1_;
    JtColour colour2_;
    JtColour colour3_;
    JtRect whole_;
    JtRect namePanel_;
    JtRect valuePanel_;
};

class JtDialField : public JtField {
public:
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    using JtField::JtField;

    void reset() override;

    const JtRect& knobSquare() const { return knobSquare_; }

protected:
    void layOut() override;

private:
    JtRect knobSquare_;
};
