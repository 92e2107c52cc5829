/*
 * Builds and paints two kinds of switch from skin arguments. Each create checks the argument count
 * and the plug-in, then resolves the parameter and the resources, and gives null as soon as one is
 * unusable. Afterwards prepare lays down what stays the same, and draw repaints the rest after
 * comparing isOn() with the state it painted last.
 */
#include "controls/input/JtImgSwitch.h"

#include <new>
#include <utility>

#include "controls/input/JtInputArgs.h"
#include "shell/JtPlugin.h"
#include "skin/JtControlFactory.h"
#include "skin/JtResource.h"

using jt::input::findFramedImage;

JtControl* JtImgSwitch::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, 2) || !plugin) return nullptr;
    const int32_t index = JtControl::findParameter(plugin, args[0]);
    if (index < 0) return nullptr;
    const JtImageResource* image = findFramedImage(skin, args[1], 2);
    if (!image) return nullptr;
    return new (std::nothrow) JtImgSwitch(plugin, index, image);
}

JtImgSwitch::JtImgSwitch(JtPlugin* plugin, int32_t parameter, const JtImageResource* image)
    : JtSwitchBase(plugin, parameter), image_(image) {}

void JtImgSwitch::prepare(JtSurface& surface) { takeSnapshot(surface); }

void JtImgSwitch::draw(JtSurface& surface) {
    // Off is frame 0 and on is frame 1, which is why create demands two frames: a one-frame image
    // has no index 1.
    const int32_t frame = isOn() ? 1 : 0;
    if (!beginPaint(surface, frame != lastFrame_)) return;
    image_->drawFrame(surface, frame);
    lastFrame_ = frame;
    endPaint();
}

JtControl* JtTextSwitch::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, 7) || !plugin) return nullptr;
    const int32_t index = JtControl::findParameter(plugin, args[0]);
    if (index < 0) return nullptr;
    // Filled in argument order, matching the fields of Colours: off, on, pressed-on.
    JtColour fills[3];
    JtCaptionBox box = JtCaptionBox::read(skin, args, fills, 3);
    if (!box.valid()) return nullptr;
    return new (std::nothrow)
        JtTextSwitch(plugin, index, std::move(box), Colours{fills[0], fills[1], fills[2]});
}

JtTextSwitch::JtTextSwitch(JtPlugin* plugin, int32_t parameter, JtCaptionBox box, const Colours& colours)
    : JtSwitchBase(plugin, parameter), box_(std::move(box)), colours_(colours) {}

void JtTextSwitch::reset() {
    JtSwitchBase::reset();
    box_.layout(width(), height());
}

void JtTextSwitch::prepare(JtSurface& surface) {
    box_.drawFrame(surface);
    // The inner part is left to draw, so the control must be dirty after the frame is painted.
    markDirty();
}

void JtTextSwitch::draw(JtSurface& surface) {
    const bool on = isOn();
    if (!beginPaint(surface, on != lastOn_)) return;
    // The off test comes first, so a press that switches off shows the off colour even while held.
    box_.drawInner(surface, !on ? colours_.off : pressed() ? colours_.pressedOn : colours_.on);
    lastOn_ = on;
    endPaint();
}
