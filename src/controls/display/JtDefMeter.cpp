/*
 * Draws a segmented level meter that fills from any of four sides, with one class for integer
 * values and one for fractions. JtDrawnMeter does the shared work: reset turns the control's
 * length into a segment count, and draw asks litNow how many are lit, repainting only on a change
 * or when dirty. The two subclasses differ in the feature type they accept and in how litFor maps
 * a reading to that count. Since litFor limits its result to the segment count, reset must come
 * before the first draw.
 */
#include "controls/display/JtDefMeter.h"

#include <new>

#include "base/JtText.h"
#include "controls/display/DrawnBox.h"
#include "controls/display/FeatureRead.h"
#include "gui/JtSurface.h"
#include "params/JtFeature.h"
#include "skin/JtControlFactory.h"
#include "skin/JtResource.h"

namespace {

constexpr int32_t kArgumentCount = 5;
// Pixels along the fill direction, border included; the inner box is one pixel shorter at each
// end, so 2 remain.
constexpr int32_t kSegmentLength = 4;

}  // namespace

JtDrawnMeter::JtDrawnMeter(JtPlugin* plugin, const void* value, Direction direction, const JtColour& frame,
                           const JtColour& off, const JtColour& on)
    : JtControl(plugin), direction_(direction), value_(value), frame_(frame), off_(off), on_(on) {}

// An unknown or null word falls through to left to right, so it never makes the line fail.
JtDrawnMeter::Direction JtDrawnMeter::directionFromWord(const char* word) {
    if (jtEqualsNoCase(word, "RightToLeft")) return kRightToLeft;
    if (jtEqualsNoCase(word, "TopToBottom")) return kTopToBottom;
    if (jtEqualsNoCase(word, "BottomToTop")) return kBottomToTop;
    return kLeftToRight;
}

// Expects the caller to have checked the argument count, because args is indexed unchecked. On
// false the outputs may be partly written and must be discarded.
bool JtDrawnMeter::readLook(JtSkin* skin, const JtArray<const char*>& args, Direction& direction,
                            Colours& colours) {
    direction = directionFromWord(args[1]);
    // Same order as the words args[2] to args[4]: frame, off, on.
    JtColour* out[3] = {&colours.frame, &colours.off, &colours.on};
    for (int32_t i = 0; i < 3; ++i) {
        const auto* colour = static_cast<const JtColourResource*>(
            findResourceOfType(skin, args[2 + i], JtColourResource::kTypeName));
        if (!colour) return false;
        *out[i] = colour->colour();
    }
    return true;
}

void JtDrawnMeter::reset() {
    const bool horizontal = direction_ == kLeftToRight || direction_ == kRightToLeft;
    const int64_t length = horizontal ? width() : height();
    // The gap after the last segment may be one pixel short: n segments fit once the length
    // reaches n * kPitch - 1.
    const int64_t segments = (length + 1) / kPitch;
    // A negative size gives no segments, and draw then paints nothing.
    segments_ = segments > 0 ? static_cast<int32_t>(segments) : 0;
    markDirty();
}

// No snapshot is needed because a repaint covers both boxes of each visible segment, leaving no
// trace of the old state.
void JtDrawnMeter::prepare(JtSurface&) { markDirty(); }

bool JtDrawnMeter::isLit(int32_t segment, int32_t lit) const {
    if (direction_ == kLeftToRight || direction_ == kTopToBottom) return segment < lit;
    // Counts from the far end: with 10 segments and 3 lit, segments 7, 8 and 9 light, where the
    // other directions light 0, 1 and 2.
    return segment >= segments_ - lit;
}

JtRect JtDrawnMeter::outerBox(int32_t segment) const {
    const int64_t p = int64_t{kPitch} * segment;
    if (direction_ == kLeftToRight || direction_ == kRightToLeft)
        return jt::box::normalised(p, 0, p + kSegmentLength, height());
    return jt::box::normalised(0, p, width(), p + kSegmentLength);
}

// Inset by one pixel on each side, so the frame colour filled beneath remains as a border. At
// height 1 a horizontal meter's edges 1 and 0 cross and are swapped, so the inner box spans the
// full height.
JtRect JtDrawnMeter::innerBox(int32_t segment) const {
    const int64_t p = int64_t{kPitch} * segment;
    if (direction_ == kLeftToRight || direction_ == kRightToLeft)
        return jt::box::normalised(p + 1, 1, p + kSegmentLength - 1, int64_t{height()} - 1);
    return jt::box::normalised(1, p + 1, int64_t{width()} - 1, p + kSegmentLength - 1);
}

void JtDrawnMeter::draw(JtSurface& surface) {
    // Read once, so all segments and lastLit_ agree even if the publisher stores a new value
    // during the paint.
    const int32_t lit = litNow();
    // No snapshot, so beginPaint restores nothing.
    if (!beginPaint(surface, lit != lastLit_)) return;
    // Segments starting beyond the viewport would all be cut away.
    const bool horizontal = direction_ == kLeftToRight || direction_ == kRightToLeft;
    const int64_t extent = horizontal ? surface.viewportWidth() : surface.viewportHeight();
    for (int32_t i = 0; i < segments_ && int64_t{kPitch} * i < extent; ++i) {
        jt::box::fill(surface, outerBox(i), frame_);
        jt::box::fill(surface, innerBox(i), isLit(i, lit) ? on_ : off_);
    }
    lastLit_ = lit;
    endPaint();
}

JtDefMeter::JtDefMeter(JtPlugin* plugin, const void* value, Direction direction, const JtColour& frame,
                       const JtColour& off, const JtColour& on)
    : JtDrawnMeter(plugin, value, direction, frame, off, on) {}

JtControl* JtDefMeter::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    // Must come first, since args[0] and readLook index without a range check.
    if (!JtControlFactory::hasArgumentCount(args, kArgumentCount)) return nullptr;
    const JtFeature* feature = findFeatureOfType(plugin, args[0], JtFeature::kTypeLong);
    if (!feature) return nullptr;
    Direction direction;
    Colours c;
    if (!readLook(skin, args, direction, c)) return nullptr;
    // value() passes the location that litNow reads at each draw, so the feature's storage must
    // outlive the meter.
    return new (std::nothrow) JtDefMeter(plugin, feature->value(), direction, c.frame, c.off, c.on);
}

// The value is itself the number of segments: with 10 of them, -3 lights none, 4 lights four and
// 25 lights all ten.
int32_t JtDefMeter::litFor(int32_t value) const {
    if (value < 0) return 0;
    return value > segments() ? segments() : value;
}

int32_t JtDefMeter::litNow() const { return litFor(jt::feature::readLong(location())); }

JtDefFracMeter::JtDefFracMeter(JtPlugin* plugin, const void* value, Direction direction,
                               const JtColour& frame, const JtColour& off, const JtColour& on)
    : JtDrawnMeter(plugin, value, direction, frame, off, on) {}

JtControl* JtDefFracMeter::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, kArgumentCount)) return nullptr;
    // Requires a double, because litNow loads eight bytes from this location; a "long" feature is
    // refused.
    const JtFeature* feature = findFeatureOfType(plugin, args[0], JtFeature::kTypeDouble);
    if (!feature) return nullptr;
    Direction direction;
    Colours c;
    if (!readLook(skin, args, direction, c)) return nullptr;
    return new (std::nothrow) JtDefFracMeter(plugin, feature->value(), direction, c.frame, c.off, c.on);
}

int32_t JtDefFracMeter::litFor(double value) const {
    // Not a number means no reading: nothing lit, whichever end the meter fills from
    // (taken as the most negative integer it would light every segment of a meter
    // filling from the right or the bottom).
    if (!(value == value)) return 0;
    // These limits also take the infinities, which light no segments or all of them.
    if (value < 0.0) value = 0.0;
    if (value > 1.0) value = 1.0;
    // Adding 0.5 rounds to the nearest segment: with 10 segments, 0.34 gives 3.9 and lights 3,
    // while 0.36 gives 4.1 and lights 4.
    return static_cast<int32_t>(value * segments() + 0.5);
}

int32_t JtDefFracMeter::litNow() const { return litFor(jt::feature::readDouble(location())); }
