/*
 * Turns a linear peak into a decibel label for two controls, one of plain text and one of text in
 * a bordered box. Each create looks its feature, fonts and colours up by name and gives up if one
 * is missing. In draw the floored reading goes to beginPaint, and only a paint that goes ahead
 * formats the label and records the value, so the next comparison is against what is on screen. A
 * click writes to the same location that draw reads.
 */
#include "controls/display/JtDefPeak.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "base/JtText.h"
#include "controls/display/DrawnBox.h"
#include "controls/display/FeatureRead.h"
#include "gui/JtPrimitives.h"
#include "params/JtFeature.h"
#include "skin/JtControlFactory.h"
#include "skin/JtFont.h"
#include "skin/JtResource.h"

namespace {

constexpr int32_t kDecimals = 1;

// The controls keep this pointer without owning it, so the font has to outlive them.
JtFont* findFont(JtSkin* skin, const char* name) {
    const auto* resource = static_cast<const JtFontResource*>(
        JtControl::findResourceOfType(skin, name, JtFontResource::kTypeName));
    return resource ? resource->font() : nullptr;
}

const JtColourResource* findColour(JtSkin* skin, const char* name) {
    return static_cast<const JtColourResource*>(
        JtControl::findResourceOfType(skin, name, JtColourResource::kTypeName));
}

// Null stands both for an unknown feature and for one without a value location; create refuses
// either, as a click needs somewhere to write.
void* findPeak(JtPlugin* plugin, const char* name) {
    JtFeature* feature = JtControl::findFeatureOfType(plugin, name, JtFeature::kTypeDouble);
    return feature ? feature->value() : nullptr;
}

// Both kinds reset the same way: the floor level until the publisher stores a new peak.
void resetPeak(JtControl& control, void* value) {
    // The dirty mark matters for quiet peaks: from 0.0005 (-66.0 dB) down to the floor is a move
    // of less than 0.001, which draw would otherwise skip, leaving the old label.
    jt::feature::writeDouble(value, 0.0);
    control.invalidateView();
    control.markDirty();
}

}  // namespace

// NaN fails the comparison and so takes the floor; testing for value < kFloor instead would let it
// through.
double JtPeakLabel::floored(double value) { return value >= kFloor ? value : kFloor; }

bool JtPeakLabel::format(double flooredValue, char (&label)[kLabelSize]) {
    const double level = 20.0 * std::log10(flooredValue);
    char number[kNumberSize];
    // A floored value gives at least -120 dB, so only an infinite peak comes here from draw;
    // "-Inf" needs a direct call with 0.
    if (std::isinf(level)) {
        jtCopyText(number, level < 0.0 ? "-Inf" : "Inf");
    } else {
        char pattern[8];
        // Builds "%.1f" from kDecimals; a value of 0.5 then prints as "-6.0".
        std::snprintf(pattern, sizeof pattern, "%%.%df", kDecimals);
        std::snprintf(number, sizeof number, pattern, level);
    }
    jtCopyText(label, "Peak: ");
    jtAppendText(label, sizeof label, number);
    jtAppendText(label, sizeof label, " dB");
    // Strictly above: exactly 1.0 is 0 dB and keeps the normal look, while 1.001 also prints "0.0"
    // but counts as over.
    return level > 0.0;
}

JtTextPeak::JtTextPeak(JtPlugin* plugin, void* value, JtFont* normal, JtFont* over)
    : JtControl(plugin), value_(value), normalFont_(normal), overFont_(over) {}

JtControl* JtTextPeak::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, 3)) return nullptr;
    void* value = findPeak(plugin, args[0]);
    JtFont* normal = findFont(skin, args[1]);
    JtFont* over = findFont(skin, args[2]);
    if (!value || !normal || !over) return nullptr;
    return new (std::nothrow) JtTextPeak(plugin, value, normal, over);
}

void JtTextPeak::reset() { markDirty(); }

void JtTextPeak::prepare(JtSurface& surface) { takeSnapshot(surface); }

void JtTextPeak::draw(JtSurface& surface) {
    const double v = JtPeakLabel::floored(jt::feature::readDouble(value_));
    if (!beginPaint(surface, std::fabs(v - lastValue_) > JtPeakLabel::kTolerance)) return;
    over_ = JtPeakLabel::format(v, label_);
    (over_ ? overFont_ : normalFont_)->drawText(surface, label_, 0, 0, width(), height(), JtFont::kAlignLeft);
    // Stored only after a paint, so slow drift adds up: steps of 0.0004 are skipped twice and
    // painted at 0.0012.
    lastValue_ = v;
    endPaint();
}

bool JtTextPeak::onLeftDown(bool, bool, int32_t, int32_t) {
    resetPeak(*this, value_);
    return false;
}

JtDefPeak::JtDefPeak(JtPlugin* plugin, void* value, const JtColour& border, const JtColour& normal,
                     const JtColour& over, JtFont* normalFont, JtFont* overFont)
    : JtControl(plugin),
      value_(value),
      border_(border),
      normal_(normal),
      overColour_(over),
      normalFont_(normalFont),
      overFont_(overFont) {}

JtControl* JtDefPeak::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, 6)) return nullptr;
    void* value = findPeak(plugin, args[0]);
    const JtColourResource* border = findColour(skin, args[1]);
    const JtColourResource* normal = findColour(skin, args[2]);
    const JtColourResource* over = findColour(skin, args[3]);
    JtFont* normalFont = findFont(skin, args[4]);
    JtFont* overFont = findFont(skin, args[5]);
    if (!value || !border || !normal || !over || !normalFont || !overFont) return nullptr;
    return new (std::nothrow)
        JtDefPeak(plugin, value, border->colour(), normal->colour(), over->colour(), normalFont, overFont);
}

void JtDefPeak::reset() {
    outer_ = jt::box::normalised(0, 0, width(), height());
    // A 100 x 20 control gets (2, 2, 98, 18). The subtraction is done in 64 bits so that an
    // extreme size cannot overflow.
    inner_ = jt::box::normalised(kBorder, kBorder, int64_t{width()} - kBorder, int64_t{height()} - kBorder);
    markDirty();
}

// Needs the boxes from reset. The fill also covers the inner box and its label, hence the dirty
// mark that makes draw put them back.
void JtDefPeak::prepare(JtSurface& surface) {
    jt::box::fill(surface, outer_, border_);
    markDirty();
}

void JtDefPeak::draw(JtSurface& surface) {
    const double v = JtPeakLabel::floored(jt::feature::readDouble(value_));
    if (!beginPaint(surface, std::fabs(v - lastValue_) > JtPeakLabel::kTolerance)) return;
    over_ = JtPeakLabel::format(v, label_);
    // The label is formatted first because over_ picks the fill colour, and the text comes last
    // because the fill would cover it.
    jt::box::fill(surface, inner_, over_ ? overColour_ : normal_);
    (over_ ? overFont_ : normalFont_)->drawTextInRect(surface, label_, inner_, JtFont::kAlignCentre);
    lastValue_ = v;
    endPaint();
}

bool JtDefPeak::onLeftDown(bool, bool, int32_t, int32_t) {
    resetPeak(*this, value_);
    return false;
}
