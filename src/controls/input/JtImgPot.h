#pragma once
// A pot shown as one frame of a film strip: the nearest frame to the rounded value
// spread over all frames (0 the first, 1 the last). The image shows no pressed
// state. The gesture is JtPotBase's.
//
// Editor thread only.
#include <cstdint>

#include "controls/input/JtPotBase.h"

class JtImageResource;

class JtImgPot : public JtPotBase {
public:
    // Arguments: parameter short name, image resource. Refuses an image whose grid
    // cannot hold the frames it declares, or that declares none.
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    JtImgPot(JtPlugin* plugin, int32_t parameter, const JtImageResource* image);

    void prepare(JtSurface& surface) override;
    void draw(JtSurface& surface) override;

    // The integer part of value x (frames - 1) + 0.5, within the frames; a value that
    // is not a number shows the first.
    int32_t frameFor(double value) const;
    int32_t lastFrame() const { return lastFrame_; }

private:
    const JtImageResource* image_;
    int32_t lastFrame_ = 0;
};
