#pragma once
// The look the captioned buttons share (JtTextButton, JtTextCommand, JtTextPageSel,
// JtTextSwitch): a frame kFrameWidth pixels wide around an inner box, filled in the
// colour of the control's state, with the caption centred in it. The frame is painted
// once, when the control prepares; every paint covers the whole inner box, so the
// controls keep no snapshot.
//
// Editor thread only. draw allocates nothing.
#include <cstdint>
#include <memory>

#include "base/JtArray.h"
#include "base/JtGeometry.h"

class JtFont;
class JtSkin;
class JtSurface;

class JtCaptionBox {
public:
    static constexpr int32_t kFrameWidth = 2;

    // The creators' arguments from the second on: caption, font resource, the frame's
    // colour resource, then fillCount colour resources for fills, in the order the
    // control names them. The creator has checked the argument count. An invalid box
    // (see valid) when a resource is missing or the caption cannot be copied; the
    // creators then refuse the control.
    static JtCaptionBox read(JtSkin* skin, const JtArray<const char*>& args, JtColour* fills,
                             int32_t fillCount);

    JtCaptionBox() = default;
    JtCaptionBox(std::unique_ptr<char[]> caption, JtFont* font, const JtColour& frame);

    // The boxes follow the control's size; from its reset.
    void layout(int32_t width, int32_t height);
    void drawFrame(JtSurface& surface) const;
    void drawInner(JtSurface& surface, const JtColour& fill) const;

    bool valid() const { return caption_ != nullptr; }
    const char* caption() const { return caption_.get(); }
    const JtRect& outer() const { return outer_; }
    const JtRect& inner() const { return inner_; }

private:
    std::unique_ptr<char[]> caption_;
    JtFont* font_ = nullptr;
    JtColour frame_{};
    JtRect outer_{};
    JtRect inner_{};
};
