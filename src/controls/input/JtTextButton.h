#pragma once
// Momentary buttons: the parameter is 1 while the left button is held on them and 0
// otherwise. JtTextButton is a captioned box (see JtCaptionBox), lit while the stored
// value is at least 0.5 or while pressed.
//
// Editor thread only. The caption is copied at creation; draw allocates nothing.
#include <cstdint>

#include "controls/input/JtButtonBase.h"
#include "controls/input/JtCaptionBox.h"

class JtTextButton : public JtButtonBase {
public:
    // Arguments: parameter, caption, font, frame colour, off colour, on colour.
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    JtTextButton(JtPlugin* plugin, int32_t parameter, JtCaptionBox box, const JtColour& offColour,
                 const JtColour& onColour);

    void reset() override;
    void prepare(JtSurface& surface) override;
    void draw(JtSurface& surface) override;

    const char* caption() const { return box_.caption(); }
    const JtRect& outer() const { return box_.outer(); }
    const JtRect& inner() const { return box_.inner(); }

private:
    JtCaptionBox box_;
    JtColour offColour_;
    JtColour onColour_;
    bool litDrawn_ = false;
};
