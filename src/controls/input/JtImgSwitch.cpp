#include "controls/input/JtImgSwitch.h"

#include <new>

#include "controls/display/DrawnBox.h"
#include "controls/input/JtInputArgs.h"
#include "controls/input/JtLabel.h"
#include "shell/JtPlugin.h"
#include "skin/JtControlFactory.h"
#include "skin/JtFont.h"
#include "skin/JtResource.h"

using jt::input::findColour;
using jt::input::findFont;
using jt::input::findFramedImage;

namespace {
constexpr int32_t kFrameWidth = 2;
}  // namespace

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
    const int32_t frame = isOn() ? 1 : 0;
    if (!beginPaint(surface, frame != lastFrame_)) return;
    image_->drawFrame(surface, frame);
    lastFrame_ = frame;
    endPaint();
}

JtControl* JtTextSwitch::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, 7) || !plugin) return nullptr;
    const int32_t index = JtControl::findParameter(plugin, args[0]);
    JtFont* font = findFont(skin, args[2]);
    Colours colours;
    if (index < 0 || !font || !findColour(skin, args[3], colours.frame) ||
        !findColour(skin, args[4], colours.off) || !findColour(skin, args[5], colours.on) ||
        !findColour(skin, args[6], colours.pressedOn))
        return nullptr;
    auto* control = new (std::nothrow) JtTextSwitch(plugin, index, args[1], font, colours);
    if (control && !control->caption()) {
        delete control;
        return nullptr;
    }
    return control;
}

JtTextSwitch::JtTextSwitch(JtPlugin* plugin, int32_t parameter, const char* caption, JtFont* font,
                           const Colours& colours)
    : JtSwitchBase(plugin, parameter), caption_(copyCaption(caption)), font_(font), colours_(colours) {}

void JtTextSwitch::reset() {
    JtSwitchBase::reset();
    outer_ = jt::box::normalised(0, 0, width(), height());
    inner_ = jt::box::normalised(kFrameWidth, kFrameWidth, int64_t{width()} - kFrameWidth,
                                 int64_t{height()} - kFrameWidth);
}

void JtTextSwitch::prepare(JtSurface& surface) {
    jt::box::fill(surface, outer_, colours_.frame);
    markDirty();
}

void JtTextSwitch::draw(JtSurface& surface) {
    const bool on = isOn();
    if (!beginPaint(surface, on != lastOn_)) return;
    const JtColour& fill = !on ? colours_.off : pressed() ? colours_.pressedOn : colours_.on;
    jt::box::fill(surface, inner_, fill);
    font_->drawTextInRect(surface, caption_.get(), inner_, JtFont::kAlignCentre);
    lastOn_ = on;
    endPaint();
}
