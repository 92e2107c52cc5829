#pragma once
// A command button drawn as an image of two frames: frame 1 while the left button is
// held on it, frame 0 otherwise. An image with fewer than two frames is refused at
// creation, since the pressed look would not exist.
//
// Editor thread only; draw allocates nothing.
#include <cstdint>

#include "controls/input/JtCommandBase.h"

class JtImageResource;

class JtImgCommand : public JtCommandBase {
public:
    // Arguments: command name, image resource.
    static JtControl* create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args);

    JtImgCommand(JtPlugin* plugin, int32_t command, const JtImageResource* image);

    void reset() override;
    void prepare(JtSurface& surface) override;
    void draw(JtSurface& surface) override;

private:
    const JtImageResource* image_;
};
