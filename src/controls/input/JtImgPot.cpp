/*
 * Shows a parameter as one frame of an image strip. Each draw turns the rounded value into a frame
 * number and repaints when that number differs from the last one painted.
 */
#include "controls/input/JtImgPot.h"

#include <new>

#include "controls/input/JtInputArgs.h"
#include "shell/JtPlugin.h"
#include "skin/JtControlFactory.h"
#include "skin/JtResource.h"

using jt::input::findFramedImage;

JtControl* JtImgPot::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, 2) || !plugin) return nullptr;
    const int32_t index = JtControl::findParameter(plugin, args[0]);
    if (index < 0) return nullptr;
    // At least one frame is required, which keeps the last index in frameFor from going below 0.
    const JtImageResource* image = findFramedImage(skin, args[1], 1);
    if (!image) return nullptr;
    return new (std::nothrow) JtImgPot(plugin, index, image);
}

JtImgPot::JtImgPot(JtPlugin* plugin, int32_t parameter, const JtImageResource* image)
    : JtPotBase(plugin, parameter), image_(image) {}

void JtImgPot::prepare(JtSurface& surface) { takeSnapshot(surface); }

int32_t JtImgPot::frameFor(double value) const {
    const int32_t last = image_->frameCount() - 1;
    // With 5 frames, 0.6 gives 2.9 and so frame 2, while 1.0 gives 4.5 and is held at 4.
    const double f = value * last + 0.5;
    // Written as a negation so that not-a-number lands here too, before the cast, which is
    // undefined for it.
    if (!(f >= 0.0)) return 0;
    if (f >= last) return last;
    return static_cast<int32_t>(f);
}

void JtImgPot::draw(JtSurface& surface) {
    const int32_t frame = frameFor(plugin()->readQuantised(parameter()));
    if (!beginPaint(surface, frame != lastFrame_)) return;
    image_->drawFrame(surface, frame);
    lastFrame_ = frame;
    endPaint();
}
