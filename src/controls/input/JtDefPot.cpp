/*
 * Paints two kinds of rotary pot from a parameter's rounded value. In both, reset derives the
 * geometry from the size, prepare takes the background snapshot, and draw reads the value and
 * paints only if beginPaint agrees, closing with endPaint. The reset has to come first, because
 * the centre and radii are 0 until then.
 */
#include "controls/input/JtDefPot.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "controls/input/JtInputArgs.h"
#include "gui/JtPrimitives.h"
#include "shell/JtPlugin.h"
#include "skin/JtControlFactory.h"

using jt::input::findColour;
using jt::input::pointerAngle;

namespace {
// Strictly more than the tolerance counts as moved; a value that is not a number compares false
// and does not.
bool moved(double v, double last, double tolerance) { return std::fabs(v - last) > tolerance; }
}  // namespace

JtControl* JtDefPot::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, 4) || !plugin) return nullptr;
    const int32_t index = JtControl::findParameter(plugin, args[0]);
    JtColour ring, body, pressed;
    if (index < 0 || !findColour(skin, args[1], ring) || !findColour(skin, args[2], body) ||
        !findColour(skin, args[3], pressed))
        return nullptr;
    return new (std::nothrow) JtDefPot(plugin, index, ring, body, pressed);
}

JtDefPot::JtDefPot(JtPlugin* plugin, int32_t parameter, const JtColour& ring, const JtColour& body,
                   const JtColour& pressedBody)
    : JtPotBase(plugin, parameter), ring_(ring), body_(body), pressedBody_(pressedBody) {}

void JtDefPot::reset() {
    JtPotBase::reset();
    centreX_ = width() * 0.5;
    centreY_ = height() * 0.5;
    // The shorter side sets the disc: 40 by 50 gives centre (20, 25), radius 20, body radius 18
    // and pointer radius 12.6.
    radius_ = std::min(width(), height()) * 0.5;
    bodyRadius_ = radius_ - 2.0;
    pointerRadius_ = (radius_ - 2.0) * 0.7;
}

void JtDefPot::prepare(JtSurface& surface) {
    // Lines from the centre to the square's lower corners: the disc covers all but
    // their outer ends, which mark the two ends of the travel.
    drawLine(surface, ring_, centreX_, centreY_, centreX_ - radius_ + 1.0, centreY_ + radius_ - 1.0, 2.0);
    drawLine(surface, ring_, centreX_, centreY_, centreX_ + radius_ - 1.0, centreY_ + radius_ - 1.0, 2.0);
    fillCircle(surface, ring_, centreX_, centreY_, radius_);
    // Taken last so that it holds the end marks and the ring, which draw does not paint again.
    takeSnapshot(surface);
}

void JtDefPot::draw(JtSurface& surface) {
    const double v = plugin()->readQuantised(parameter());
    if (!beginPaint(surface, moved(v, lastValue_, kTolerance))) return;
    fillCircle(surface, pressed() ? pressedBody_ : body_, centreX_, centreY_, bodyRadius_);
    const double angle = pointerAngle(v);
    // Angle 0 points straight down, since y grows downwards; a growing angle swings the dot left
    // and then up, so a quarter turn puts it at centreX_ - pointerRadius_.
    fillCircle(surface, ring_, centreX_ - std::sin(angle) * pointerRadius_,
               centreY_ + std::cos(angle) * pointerRadius_, kDotRadius);
    // Stored only after a paint, so small moves add up: from 0.5 in steps of 0.0004, the third
    // step (0.5012) exceeds the tolerance and repaints.
    lastValue_ = v;
    endPaint();
}

JtDialKnob::JtDialKnob(JtPlugin* plugin, int32_t parameter, const JtColour& pointer, const JtColour& body,
                       const JtColour& pressedBody)
    : JtPotBase(plugin, parameter), pointer_(pointer), body_(body), pressedBody_(pressedBody) {}

void JtDialKnob::reset() {
    JtPotBase::reset();
    centreX_ = width() * 0.5;
    centreY_ = height() * 0.5;
    radius_ = std::min(width(), height()) * 0.5;
}

// The knob has no fixed parts of its own, so the snapshot is just what lies behind it.
void JtDialKnob::prepare(JtSurface& surface) { takeSnapshot(surface); }

void JtDialKnob::draw(JtSurface& surface) {
    const double v = plugin()->readQuantised(parameter());
    if (!beginPaint(surface, moved(v, lastValue_, kTolerance))) return;
    fillCircle(surface, pressed() ? pressedBody_ : body_, centreX_, centreY_, radius_);
    const double angle = pointerAngle(v);
    // Same direction rule as the dot of JtDefPot, but the line runs the full radius to the disc's
    // edge.
    drawLine(surface, pointer_, centreX_, centreY_, centreX_ - std::sin(angle) * radius_,
             centreY_ + std::cos(angle) * radius_, 1.0);
    lastValue_ = v;
    endPaint();
}
