#pragma once
// A captioned box (see JtCaptionBox) that fires one of the plug-in's commands when the
// left button is released after a press on it; the box shows pressedColour while held.
//
// Editor thread only. The caption is copied at creation; draw allocates nothing.
#include <cstdint>

#include "controls/input/JtCaptionBox.h"
#include "controls/input/JtCommandBase.h"

class JtTextCommand : public JtCommandBase {
public:
    // Arguments: command name (one the plug-in declares), caption, font, frame
    // colour, off colour, pressed colour.
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    JtTextCommand(JtPlugin* plugin, int32_t command, JtCaptionBox box, const JtColour& offColour,
                  const JtColour& pressedColour);

    void reset() override;
    void prepare(JtSurface& surface) override;
    // Paints only when dirty: the behaviour marks it at the press and the release.
    void draw(JtSurface& surface) override;

    const char* caption() const { return box_.caption(); }
    const JtRect& inner() const { return box_.inner(); }

private:
    JtCaptionBox box_;
    JtColour offColour_;
    JtColour pressedColour_;
};
