/*
 * Shows a held note's cent offset, either as one frame of an image strip or as a row of drawn
 * bars. Each create resolves its skin words to feature locations and resources and refuses the
 * line if one is absent. reset derives the layout from the frame count or the control's size and
 * has to run before draw, which depends on it. prepare saves the background, and draw then reads
 * both features, paints if the result changed or the control is dirty, and remembers what it
 * showed.
 */
#include "controls/display/JtCentDisplay.h"

#include <cstdint>
#include <new>
#include <utility>

#include "controls/display/FeatureRead.h"
#include "gui/JtPrimitives.h"
#include "params/JtFeature.h"
#include "skin/JtControlFactory.h"
#include "skin/JtResource.h"
#include "skin/JtSkinReporter.h"

namespace {

// Gives the address of the value, not a reading, so that each draw can fetch the current one.
const void* findLongLocation(JtPlugin* plugin, const char* name) {
    const JtFeature* feature = JtControl::findFeatureOfType(plugin, name, JtFeature::kTypeLong);
    return feature ? feature->value() : nullptr;
}

// The cast holds because findResourceOfType answers null for a resource of another type.
const JtColourResource* findColour(JtSkin* skin, const char* name) {
    return static_cast<const JtColourResource*>(
        JtControl::findResourceOfType(skin, name, JtColourResource::kTypeName));
}

// Computed in 64 bits: a skin may give any 32-bit size, and the last bar's right
// edge of a width near the 32-bit limit lies just beyond it. Edges are kept within
// the 32-bit range.
int32_t edge(int64_t v) {
    if (v < INT32_MIN) return INT32_MIN;
    if (v > INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(v);
}

// A negative size makes edges cross: at width -220 the first bar runs from 0 to -8 and is stored
// as -8 to 0.
JtRect makeBar(int64_t left, int64_t right, int32_t height) {
    JtRect r;
    r.left = edge(left);
    r.right = edge(right);
    r.top = 0;
    r.bottom = height;
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

}  // namespace

JtImgCentDisplay::JtImgCentDisplay(JtPlugin* plugin, const void* note, const void* cents,
                                   const JtImageResource* image)
    : JtControl(plugin), note_(note), cents_(cents), image_(image) {}

JtControl* JtImgCentDisplay::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, 3)) return nullptr;
    const void* note = findLongLocation(plugin, args[0]);
    const void* cents = findLongLocation(plugin, args[1]);
    if (!note || !cents) return nullptr;
    const auto* image =
        static_cast<const JtImageResource*>(findResourceOfType(skin, args[2], JtImageResource::kTypeName));
    if (!image) return nullptr;
    // The image and both locations are kept as pointers, so they must outlive the control.
    return new (std::nothrow) JtImgCentDisplay(plugin, note, cents, image);
}

void JtImgCentDisplay::reset() {
    // A strip of one frame gives range -1, so every held note asks for frame -1,
    // which drawFrame leaves undrawn: only the background shows.
    idleFrame_ = 0;
    // A strip of 20 frames gives centre 10, range 9 and 0.18 frames per cent. Offsets of -50 to
    // +50 cents then reach frames 1 to 19, leaving frame 0 to the idle state.
    centreFrame_ = image_->frameCount() / 2;
    range_ = centreFrame_ - 1;
    framesPerCent_ = static_cast<double>(range_) * 0.02;
    // lastFrame_ keeps its old value, so the dirty flag is what makes the next draw paint even if
    // the frame is the same.
    markDirty();
}

void JtImgCentDisplay::prepare(JtSurface& surface) { takeSnapshot(surface); }

int32_t JtImgCentDisplay::frameFor(int32_t note, int32_t cents) const {
    if (note < 0) return idleFrame_;
    // Limited before the truncation (the same result for an integer range) so that a
    // strip of very many frames cannot push the product beyond int32.
    double d = static_cast<double>(cents) * framesPerCent_;
    // The order of the two limits matters for range -1: the first may raise d to 1, and the second
    // then brings it to -1. Swapped, they would end at +1.
    if (d < -range_) d = -range_;
    if (d > range_) d = range_;
    // The cast drops the fraction on both sides of the centre. With 20 frames, offsets within 5
    // cents stay on frame 10, while +30 cents gives 5.4 and shows frame 15.
    return centreFrame_ + static_cast<int32_t>(d);
}

void JtImgCentDisplay::draw(JtSurface& surface) {
    const int32_t note = jt::feature::readLong(note_);
    const int32_t cents = jt::feature::readLong(cents_);
    const int32_t frame = frameFor(note, cents);
    if (!beginPaint(surface, frame != lastFrame_)) return;
    image_->drawFrame(surface, frame);
    lastFrame_ = frame;
    endPaint();
}

JtCentDisplay::JtCentDisplay(JtPlugin* plugin, const void* note, const void* cents, const JtColour& outline,
                             const JtColour& bar, const JtColour& centre)
    : JtControl(plugin), note_(note), cents_(cents), outline_(outline), barColour_(bar), centre_(centre) {}

JtControl* JtCentDisplay::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, 5)) return nullptr;
    const void* note = findLongLocation(plugin, args[0]);
    const void* cents = findLongLocation(plugin, args[1]);
    if (!note || !cents) return nullptr;
    const JtColourResource* outline = findColour(skin, args[2]);
    const JtColourResource* bar = findColour(skin, args[3]);
    const JtColourResource* centre = findColour(skin, args[4]);
    if (!outline || !bar || !centre) return nullptr;
    // The colours are copied into the control, unlike the feature locations, which stay pointers.
    return new (std::nothrow)
        JtCentDisplay(plugin, note, cents, outline->colour(), bar->colour(), centre->colour());
}

void JtCentDisplay::reset() {
    const int64_t w = width();
    const int32_t h = height();
    // Width 220 gives gap 2, cell 10, side bars 8 wide and a centre bar 20 wide. The left bars
    // start at 0 to 90, the centre covers 100 to 120, and the right bars start at 122 to 212, so
    // the last ends at 220. A positive width under 22 makes the cell 0 and the side bars empty.
    const int64_t gap = w / 110;
    const int64_t cell = w / 22;
    const int64_t barWidth = cell - gap;
    const int64_t wide = w / 11;
    for (int32_t i = 0; i < kCentreBar; ++i) bars_[i] = makeBar(i * cell, i * cell + barWidth, h);
    bars_[kCentreBar] = makeBar(kCentreBar * cell, kCentreBar * cell + wide, h);
    for (int32_t i = kCentreBar + 1; i < kBarCount; ++i) {
        const int64_t left = kCentreBar * cell + wide + gap + (i - (kCentreBar + 1)) * cell;
        bars_[i] = makeBar(left, left + barWidth, h);
    }
    markDirty();
}

void JtCentDisplay::prepare(JtSurface& surface) { takeSnapshot(surface); }

int32_t JtCentDisplay::litBar(int32_t note, int32_t cents) {
    if (note < 0) return -1;
    // Division truncates toward zero, so -4 to 4 cents light the centre bar, 5 lights bar 11 and
    // -50 lights bar 0. At 55 the index is 21, past the last bar, and nothing is lit.
    const int32_t index = cents / 5 + kCentreBar;
    return (index >= 0 && index < kBarCount) ? index : -1;
}

void JtCentDisplay::draw(JtSurface& surface) {
    const int32_t note = jt::feature::readLong(note_);
    const int32_t cents = jt::feature::readLong(cents_);
    // Raw readings are compared, so a change of note repaints even when the same bar stays lit.
    if (!beginPaint(surface, note != lastNote_ || cents != lastCents_)) return;
    const int32_t lit = litBar(note, cents);
    for (int32_t i = 0; i < kBarCount; ++i) {
        const JtRect& r = bars_[i];
        if (i == lit)
            fillRect(surface, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     i == kCentreBar ? centre_ : barColour_);
        // Drawn after the fill, which would otherwise cover the outline.
        drawFrameRect(surface, r, outline_);
    }
    lastNote_ = note;
    lastCents_ = cents;
    endPaint();
}
