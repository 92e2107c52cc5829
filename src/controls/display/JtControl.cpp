/*
 * Supplies what the controls share: default event handlers, the saved background, the repaint
 * decision, the hit test and the name lookups used by creators. takeSnapshot stores the pixels
 * beneath the control, and beginPaint puts them back before a changed state is painted over them.
 * The lookups report the reason through jtRefuse and answer null or a negative index, which a
 * creator passes on by refusing its line.
 */
#include "controls/display/JtControl.h"

#include "base/JtText.h"
#include "gui/JtPrimitives.h"
#include "gui/JtSurface.h"
#include "params/JtFeature.h"
#include "shell/JtPlugin.h"
#include "skin/JtResource.h"
#include "skin/JtSkin.h"
#include "skin/JtSkinReporter.h"

JtControl::~JtControl() = default;

void JtControl::prepare(JtSurface&) {}

// A false answer neither asks for the capture nor releases it, so a control without mouse handling
// needs no overrides.
bool JtControl::onLeftDown(bool, bool, int32_t, int32_t) { return false; }
bool JtControl::onLeftUp(bool, bool, int32_t, int32_t) { return false; }
bool JtControl::onRightDown(bool, bool, int32_t, int32_t) { return false; }
bool JtControl::onRightUp(bool, bool, int32_t, int32_t) { return false; }
void JtControl::onMouseMove(bool, bool, int32_t, int32_t) {}
void JtControl::onCaptureLost() {}

void JtControl::takeSnapshot(JtSurface& surface) {
    // Dropped before the size test, so the early return cannot leave pixels from an earlier layout
    // behind.
    snapshot_.reset();
    dirty_ = true;
    // A control reaching beyond the back buffer keeps no snapshot: it then paints
    // over its previous pixels instead of restoring them.
    if (width_ > surface.viewportWidth() || height_ > surface.viewportHeight()) return;
    JtRect whole;
    whole.right = width_;
    whole.bottom = height_;
    snapshot_ = copyRegion(surface, whole);
}

void JtControl::restoreBackground(JtSurface& surface) {
    if (!snapshot_) return;
    JtRect whole;
    // The bitmap's own size is used because the geometry may have been set again since it was
    // taken.
    whole.right = snapshot_->width;
    whole.bottom = snapshot_->height;
    blitBitmap(surface, snapshot_.get(), whole, JtPoint{});
}

bool JtControl::contains(int32_t viewX, int32_t viewY) const {
    // Widened to 64 bits so that the difference of two extreme 32-bit coordinates cannot overflow.
    const int64_t dx = int64_t{viewX} - x_;
    const int64_t dy = int64_t{viewY} - y_;
    return dx >= 0 && dx <= width_ && dy >= 0 && dy <= height_;
}

// The dirty flag is not cleared here: a caller that gets true must finish with endPaint, or each
// later draw repaints.
bool JtControl::beginPaint(JtSurface& surface, bool stateChanged) {
    if (!stateChanged && !dirty_) return false;
    restoreBackground(surface);
    return true;
}

JtFeature* JtControl::findFeatureOfType(JtPlugin* plugin, const char* name, const char* typeName) {
    JtFeature* feature = plugin ? plugin->findFeature(name) : nullptr;
    if (!feature) return jtRefuse("unknown feature \"%s\"", name);
    if (!feature->hasType(typeName))
        return jtRefuse("feature \"%s\" is a %s, not a %s", name, feature->typeName(), typeName);
    // Refused here because the readers in FeatureRead.h dereference the location without testing
    // it.
    if (!feature->value()) return jtRefuse("feature \"%s\" has no value", name);
    return feature;
}

JtResource* JtControl::findResourceOfType(JtSkin* skin, const char* name, const char* typeName) {
    JtResource* resource = skin ? skin->findResource(name) : nullptr;
    if (!resource) return jtRefuse("no resource named \"%s\" declared before this line", name);
    if (!isResourceOfType(resource, typeName))
        return jtRefuse("resource \"%s\" is a %s, not a %s", name, resource->typeName(), typeName);
    return resource;
}

int32_t JtControl::findParameter(JtPlugin* plugin, const char* name) {
    const int32_t index = plugin ? plugin->findParameterIndex(name) : -1;
    if (index < 0) jtRefuse("unknown parameter \"%s\"", name);
    return index;
}

int32_t JtControl::findCommand(JtPlugin* plugin, const char* name) {
    const int32_t index = plugin ? plugin->findCommandIndex(name) : -1;
    if (index < 0) jtRefuse("unknown command \"%s\"", name);
    return index;
}

double JtControl::parseRealArgument(const char* text) { return jtReadReal(text); }
