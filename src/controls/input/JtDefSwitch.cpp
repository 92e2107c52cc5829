/*
 * Paints switches and radio items through one shared look; the two classes differ mainly in where
 * the state and the caption come from. A skin line is checked in create, reset lays the look out
 * for the current size, prepare marks the control dirty, and draw passes state, press and caption
 * to the shared paint between beginPaint and endPaint. The look's rectangles come from reset, so
 * it must run before the first paint.
 */
#include "controls/input/JtDefSwitch.h"

#include <new>

#include "controls/display/DrawnBox.h"
#include "controls/input/JtInputArgs.h"
#include "controls/input/JtLabel.h"
#include "gui/JtPrimitives.h"
#include "shell/JtPlugin.h"
#include "skin/JtControlFactory.h"
#include "skin/JtFont.h"
#include "skin/JtLineReader.h"

using jt::input::findColour;
using jt::input::findFont;
using jt::input::parameterDisplayName;

namespace {

constexpr double kCrossInset = 6.0;
constexpr double kCrossThickness = 1.5;
constexpr double kMarkInset = 2.0;
constexpr int32_t kPanelMargin = 2;
constexpr int32_t kTextIndent = 5;

// The font and the four colours, from the last five arguments starting at first.
bool findLook(JtSkin* skin, const JtArray<const char*>& args, int32_t first, JtMarkBox& look) {
    // Stops at the first lookup that fails, leaving look partly filled; both callers then drop it.
    // The switch starts at 1 (arguments 1 to 5), the radio at 4 (arguments 4 to 8), because its
    // item range and caption come before the font.
    look.font = findFont(skin, args[first]);
    return look.font && findColour(skin, args[first + 1], look.back) &&
           findColour(skin, args[first + 2], look.cross) && findColour(skin, args[first + 3], look.mark) &&
           findColour(skin, args[first + 4], look.pressed);
}

}  // namespace

void JtMarkBox::layout(int32_t width, int32_t height) {
    whole = jt::box::normalised(0, 0, width, height);
    // Half the height on both axes, which keeps the mark in the square at the left end however
    // wide the control is.
    markX = height * 0.5;
    markY = height * 0.5;
    markRadius = height * 0.5 - kMarkInset;
    // At 100 by 20 the mark has centre (10, 10) and radius 8, the panel spans x 20 to 98 and y 2
    // to 18, and the text starts at x 25. At 10 by 20 the panel's edges come out as 20 and 8 and
    // are swapped into order. The 64-bit sums cannot overflow.
    panel = jt::box::normalised(height, kPanelMargin, int64_t{width} - kPanelMargin,
                                int64_t{height} - kPanelMargin);
    textBox = jt::box::normalised(int64_t{panel.left} + kTextIndent, panel.top, panel.right, panel.bottom);
}

void JtMarkBox::paint(JtSurface& surface, bool on, bool isPressed, const char* caption,
                      int32_t height) const {
    // The back goes first because it covers the whole control, including the previous mark and
    // text.
    jt::box::fill(surface, whole, back);
    // Used for the panel as well as the disc, so a press recolours the caption's background too.
    const JtColour& markColour = isPressed ? pressed : mark;
    jt::box::fill(surface, panel, markColour);
    if (on) {
        fillCircle(surface, markColour, markX, markY, markRadius);
    } else {
        const JtColour& crossColour = isPressed ? pressed : cross;
        // The cross keeps the same inset on all sides of the square: at height 20 its strokes run
        // between 6 and 14.
        const double far = height - kCrossInset;
        drawLine(surface, crossColour, kCrossInset, kCrossInset, far, far, kCrossThickness);
        drawLine(surface, crossColour, far, kCrossInset, kCrossInset, far, kCrossThickness);
    }
    font->drawTextInRect(surface, caption, textBox, JtFont::kAlignLeft);
}

JtControl* JtDefSwitch::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, 6) || !plugin) return nullptr;
    const int32_t index = JtControl::findParameter(plugin, args[0]);
    JtMarkBox look;
    if (index < 0 || !findLook(skin, args, 1, look)) return nullptr;
    return new (std::nothrow) JtDefSwitch(plugin, index, look);
}

JtDefSwitch::JtDefSwitch(JtPlugin* plugin, int32_t parameter, const JtMarkBox& look)
    : JtSwitchBase(plugin, parameter), look_(look) {}

void JtDefSwitch::reset() {
    JtSwitchBase::reset();
    look_.layout(width(), height());
}

void JtDefSwitch::prepare(JtSurface&) { markDirty(); }

void JtDefSwitch::draw(JtSurface& surface) {
    const bool on = isOn();
    if (!beginPaint(surface, on != lastOn_)) return;
    look_.paint(surface, on, pressed(), parameterDisplayName(plugin(), parameter()), height());
    // Updated only after a paint, so it holds the state on the surface and not merely the last one
    // read.
    lastOn_ = on;
    endPaint();
}

JtControl* JtDefRadio::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, 9) || !plugin) return nullptr;
    const int32_t index = JtControl::findParameter(plugin, args[0]);
    const int32_t item = readSkinInteger(args[1]);
    const int32_t lastItem = readSkinInteger(args[2]);
    JtMarkBox look;
    // An item equal to lastItem is allowed, so a parameter may have a single item.
    if (index < 0 || item < 0 || lastItem < item || !findLook(skin, args, 4, look)) return nullptr;
    auto* radio = new (std::nothrow) JtDefRadio(plugin, index, item, lastItem, args[3], look);
    // The constructor copies the caption and cannot report failure itself, so the copy is checked
    // here and a radio without one is destroyed.
    if (radio && !radio->caption()) {
        delete radio;
        return nullptr;
    }
    return radio;
}

JtDefRadio::JtDefRadio(JtPlugin* plugin, int32_t parameter, int32_t item, int32_t lastItem,
                       const char* caption, const JtMarkBox& look)
    : JtRadioBase(plugin, parameter, item, lastItem), caption_(copyCaption(caption)), look_(look) {}

void JtDefRadio::reset() {
    JtRadioBase::reset();
    look_.layout(width(), height());
}

void JtDefRadio::prepare(JtSurface&) { markDirty(); }

void JtDefRadio::draw(JtSurface& surface) {
    const bool selected = isSelected();
    if (!beginPaint(surface, selected != lastSelected_)) return;
    // Unlike the switch, which looks up its parameter's name at each paint, the item draws the
    // copy it owns.
    look_.paint(surface, selected, pressed(), caption_.get(), height());
    lastSelected_ = selected;
    endPaint();
}
