#pragma once
// A captioned box (see JtCaptionBox) that shows its page of the editor at the press,
// drawn in onColour while that page is shown, offColour while another is, and
// pressedColour while the left button is held on it. Any page number is accepted:
// page 0 shows the controls of every page at once.
//
// Editor thread only. The caption is copied at creation; draw allocates nothing.
#include <cstdint>

#include "controls/input/JtCaptionBox.h"
#include "controls/input/JtPageSelBase.h"

class JtTextPageSel : public JtPageSelBase {
public:
    // Arguments: page, caption, font, frame colour, off colour, on colour, pressed colour.
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    JtTextPageSel(JtPlugin* plugin, int32_t page, JtCaptionBox box, const JtColour& offColour,
                  const JtColour& onColour, const JtColour& pressedColour);

    void reset() override;
    void prepare(JtSurface& surface) override;
    void draw(JtSurface& surface) override;

    const char* caption() const { return box_.caption(); }
    const JtRect& inner() const { return box_.inner(); }

private:
    JtCaptionBox box_;
    JtColour offColour_;
    JtColour onColour_;
    JtColour pressedColour_;
    bool selectedDrawn_ = false;
};
