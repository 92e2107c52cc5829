#pragma once
// Momentary buttons: the parameter is 1 while the left button is held on them and 0
// otherwise. JtTextButton is a framed box with a caption, lit while the stored value
// is at least 0.5 or while pressed.
//
// Editor thread only. The caption is copied at creation; draw allocates nothing.
#include <cstdint>
#include <memory>

#include "base/JtGeometry.h"
#include "controls/input/JtButtonBase.h"

class JtFont;

class JtTextButton : public JtButtonBase {
public:
    // Arguments: parameter, caption, font, frame colour, off colour, on colour.
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    JtTextButton(JtPlugin* plugin, int32_t parameter, std::unique_ptr<char[]> caption, JtFont* font,
                 const JtColour& frameColour, const JtColour& offColour, const JtColour& onColour);

    void reset() override;
    // The frame only; each paint covers the inner box, so no snapshot is kept.
    void prepare(JtSurface& surface) override;
    void draw(JtSurface& surface) override;

    const char* caption() const { return caption_.get(); }
    const JtRect& outer() const { return outer_; }
    const JtRect& inner() const { return inner_; }

private:
    std::unique_ptr<char[]> caption_;
    JtFont* font_;
    JtColour frameColour_;
    JtColour offColour_;
    JtColour onColour_;
    JtRect outer_;
    JtRect inner_;
    bool litDrawn_ = false;
};
