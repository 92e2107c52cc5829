#pragma once
// A framed box with a caption that shows its page of the editor at the press, drawn
// in onColour while that page is shown, offColour while another is, and
// pressedColour while the left button is held on it. Any page number is accepted:
// page 0 shows the controls of every page at once.
//
// Editor thread only. The caption is copied at creation; draw allocates nothing.
#include <cstdint>
#include <memory>

#include "base/JtGeometry.h"
#include "controls/input/JtPageSelBase.h"

class JtFont;

class JtTextPageSel : public JtPageSelBase {
public:
    // Arguments: page, caption, font, frame colour, off colour, on colour, pressed colour.
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    JtTextPageSel(JtPlugin* plugin, int32_t page, std::unique_ptr<char[]> caption, JtFont* font,
                  const JtColour& frameColour, const JtColour& offColour, const JtColour& onColour,
                  const JtColour& pressedColour);

    void reset() override;
    // The frame only; each paint covers the inner box.
    void prepare(JtSurface& surface) override;
    void draw(JtSurface& surface) override;

    const char* caption() const { return caption_.get(); }
    const JtRect& inner() const { return inner_; }

private:
    std::unique_ptr<char[]> caption_;
    JtFont* font_;
    JtColour frameColour_;
    JtColour offColour_;
    JtColour onColour_;
    JtColour pressedColour_;
    JtRect outer_;
    JtRect inner_;
    bool selectedDrawn_ = false;
};
