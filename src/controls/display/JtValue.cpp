/*
 * Draws two kinds of changing text, a parameter's value and a feature's string, each repainted
 * only when it differs from what was last drawn. JtValue compares the number and fetches the text
 * once a paint is certain, while JtFeatureText has only the string to compare and so copies it on
 * every draw. Clicks on JtValue are handed to its JtValueEntry, which needs the view, a font and a
 * rectangle from the control.
 */
#include "controls/display/JtValue.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "controls/display/FeatureRead.h"
#include "params/JtFeature.h"
#include "params/JtParameter.h"
#include "shell/JtPlugin.h"
#include "skin/JtControlFactory.h"
#include "skin/JtFont.h"
#include "skin/JtResource.h"
#include "skin/JtSkinReporter.h"

namespace {

JtFont* findFont(JtSkin* skin, const char* name) {
    const auto* resource = static_cast<const JtFontResource*>(
        JtControl::findResourceOfType(skin, name, JtFontResource::kTypeName));
    return resource ? resource->font() : nullptr;
}

}  // namespace

// entry_ is declared before parameter_ and so is built first; it must take the argument, not the
// member, which is not yet set.
JtValue::JtValue(JtPlugin* plugin, int32_t parameter, JtFont* font)
    : JtControl(plugin), entry_(plugin, parameter), parameter_(parameter), font_(font) {}

// Closing in the body ends the editing while the control's members and base still exist.
JtValue::~JtValue() { entry_.close(); }

JtControl* JtValue::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, 2) || !plugin) return nullptr;
    const int32_t index = findParameter(plugin, args[0]);
    if (index < 0) return nullptr;
    JtFont* font = findFont(skin, args[1]);
    if (!font) return nullptr;
    auto* control = new (std::nothrow) JtValue(plugin, index, font);
    // The entry allocates its own box, which can fail although the control was made. The delete
    // runs the destructor, so close is also called on an entry without a box.
    if (control && !control->entry_.valid()) {
        delete control;
        return nullptr;
    }
    return control;
}

void JtValue::setView(JtEditorView* view) {
    JtControl::setView(view);
    entry_.setView(view);
}

void JtValue::reset() { markDirty(); }

void JtValue::prepare(JtSurface& surface) { takeSnapshot(surface); }

void JtValue::draw(JtSurface& surface) {
    const double v = plugin()->readQuantised(parameter_);
    // NaN never compares as moved; only a forced redraw shows it.
    if (!beginPaint(surface, std::fabs(v - lastValue_) > kTolerance)) return;
    char text[kTextSize];
    // Fetched after beginPaint, so an unmoved value costs no formatting.
    plugin()->copyParameterTextWithUnit(parameter_, text, sizeof text);
    font_->drawText(surface, text, 0, 0, width(), height(), JtFont::kAlignCentre);
    lastValue_ = v;
    endPaint();
}

bool JtValue::onLeftDown(bool, bool, int32_t, int32_t) {
    JtParameter* parameter = plugin()->parameter(parameter_);
    if (!parameter || !parameter->acceptsText()) return false;
    // startEditing takes no font, so it has to be set beforehand.
    entry_.setFont(font_->getHandle());
    // The far edges in 64 bits, kept within range: a skin may place a control
    // anywhere.
    auto farEdge = [](int32_t start, int32_t size) {
        // A start of 2147483600 with a size of 100 would overflow 32 bits; here it stops at
        // 2147483647.
        const int64_t v = int64_t{start} + size;
        return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
    };
    JtRect rect;
    // The box is placed in view coordinates, hence x() and y(), whereas draw works from the
    // control's own 0, 0.
    rect.left = x();
    rect.top = y();
    rect.right = farEdge(x(), width());
    rect.bottom = farEdge(y(), height());
    entry_.startEditing(rect);
    // No capture: the box must get the keystrokes that follow.
    return false;
}

JtFeatureText::JtFeatureText(JtPlugin* plugin, const void* text, JtFont* font)
    : JtControl(plugin), text_(text), font_(font) {}

JtControl* JtFeatureText::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, 2)) return nullptr;
    const JtFeature* feature = findFeatureOfType(plugin, args[0], JtFeature::kTypeText);
    if (!feature) return nullptr;
    JtFont* font = findFont(skin, args[1]);
    if (!font) return nullptr;
    return new (std::nothrow) JtFeatureText(plugin, feature->value(), font);
}

void JtFeatureText::reset() { markDirty(); }

void JtFeatureText::prepare(JtSurface& surface) { takeSnapshot(surface); }

void JtFeatureText::draw(JtSurface& surface) {
    // One copy of the text serves the comparison and the drawing, whatever the
    // publisher writes meanwhile.
    jt::feature::copyText(jt::feature::readTextPointer(text_), currentText_, sizeof currentText_);
    // Both buffers start empty, so a text that is empty from the start is painted only through the
    // dirty mark set by reset.
    if (!beginPaint(surface, std::strcmp(currentText_, lastText_) != 0)) return;
    font_->drawText(surface, currentText_, 0, 0, width(), height(), JtFont::kAlignCentre);
    // The arrays have the same size, so copying the whole of one brings the terminator along.
    std::memcpy(lastText_, currentText_, sizeof lastText_);
    endPaint();
}
