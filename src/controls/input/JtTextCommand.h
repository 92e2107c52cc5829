#pragma once
// A framed box with a caption that fires one of the plug-in's commands when the left
// button is released after a press on it; the box shows pressedColour while held.
//
// Editor thread only. The caption is copied at creation; draw allocates nothing.
#include <cstdint>
#include <memory>

#include "base/JtGeometry.h"
#include "controls/input/JtCommandBase.h"

class JtFont;

class JtTextCommand : public JtCommandBase {
public:
    // Arguments: command name (one the plug-in declares), caption, font, frame
    // colour, off colour, pressed colour.
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    JtTextCommand(JtPlugin* plugin, int32_t command, std::unique_ptr<char[]> caption, JtFont* font,
                  const JtColour& frameColour, const JtColour& offColour, const JtColour& pressedColour);

    void reset() override;
    void prepare(JtSurface& surface) override;
    // Paints only when dirty: the behaviour marks it at the press and the release.
    void draw(JtSurface& surface) override;

    const char* caption() const { return caption_.get(); }
    const JtRect& inner() const { return inner_; }

private:
    std::unique_ptr<char[]> caption_;
    JtFont* font_;
    JtColour frameColour_;
    JtColour offColour_;
    JtColour pressedColour_;
    JtRect outer_;
    JtRect inner_;
};
