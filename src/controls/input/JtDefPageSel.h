#pragma once
// A plain filled box with a caption that shows its page (1 or more) at the press:
// onColour while that page is shown, offColour while another is, pressedColour while
// the left button is held on it. Its caption comes before its page in the skin line.
//
// Editor thread only. The caption is copied at creation; draw allocates nothing.
#include <cstdint>
#include <memory>

#include "base/JtGeometry.h"
#include "controls/input/JtPageSelBase.h"

class JtFont;

class JtDefPageSel : public JtPageSelBase {
public:
    // Arguments: caption, page (at least 1), font, off colour, on colour, pressed colour.
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    JtDefPageSel(JtPlugin* plugin, int32_t page, std::unique_ptr<char[]> caption, JtFont* font,
                 const JtColour& offColour, const JtColour& onColour, const JtColour& pressedColour);

    void reset() override;
    // Paints nothing: each paint covers the whole box.
    void prepare(JtSurface& surface) override;
    void draw(JtSurface& surface) override;

    const char* caption() const { return caption_.get(); }

private:
    JtRect box_;
    std::unique_ptr<char[]> caption_;
    JtFont* font_;
    JtColour offColour_;
    JtColour onColour_;
    JtColour pressedColour_;
    bool selectedDrawn_ = false;
    bool pressedDrawn_ = false;
    bool redraw_ = true;
};
