#pragma once
// Switches that are not drawn with a mark. JtImgSwitch shows frame 1 of an image
// when on and frame 0 when off, over its background snapshot; the pressed state is
// not shown. JtTextSwitch is a captioned box (see JtCaptionBox) whose fill shows the
// state: the off colour, the on colour, or the pressed-on colour while the press that
// switched it on is held. Both toggle at the press
// (JtSwitchBase).
//
// Editor thread only.
#include <cstdint>

#include "base/JtGeometry.h"
#include "controls/input/JtCaptionBox.h"
#include "controls/input/JtSwitchBase.h"

class JtImageResource;

class JtImgSwitch : public JtSwitchBase {
public:
    // Arguments: parameter short name, image resource. Refuses an image of fewer than
    // two frames, or whose grid cannot hold the frames it declares: the on state
    // would show nothing.
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    JtImgSwitch(JtPlugin* plugin, int32_t parameter, const JtImageResource* image);

    void prepare(JtSurface& surface) override;
    void draw(JtSurface& surface) override;

    int32_t lastFrame() const { return lastFrame_; }

private:
    const JtImageResource* image_;
    int32_t lastFrame_ = 0;
};

class JtTextSwitch : public JtSwitchBase {
public:
    // Arguments: parameter short name, caption, font resource, then the colour
    // resources of the frame, off, on and pressed-on fills.
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    struct Colours {
        JtColour off;
        JtColour on;
        JtColour pressedOn;
    };
    JtTextSwitch(JtPlugin* plugin, int32_t parameter, JtCaptionBox box, const Colours& colours);

    void reset() override;
    void prepare(JtSurface& surface) override;
    void draw(JtSurface& surface) override;

    const char* caption() const { return box_.caption(); }
    const JtRect& outer() const { return box_.outer(); }
    const JtRect& inner() const { return box_.inner(); }

private:
    JtCaptionBox box_;
    Colours colours_;
    bool lastOn_ = false;
};
