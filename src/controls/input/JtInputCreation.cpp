/*
 * Looks up skin resources by name and kind, and adds small helpers for captions, fills and pointer
 * angles. The lookups cast only what findResourceOfType returned for the class's own kTypeName. An
 * image that fails the frame checks is answered with a bare null, without a reason.
 */
#include "controls/input/JtInputCreation.h"

#include "controls/display/JtControl.h"
#include "gui/JtPrimitives.h"
#include "params/JtParameter.h"
#include "shell/JtPlugin.h"
#include "skin/JtResource.h"

bool findColour(JtSkin* skin, const char* name, JtColour& out) {
    const auto* resource = static_cast<const JtColourResource*>(
        JtControl::findResourceOfType(skin, name, JtColourResource::kTypeName));
    if (!resource) return false;
    out = resource->colour();
    return true;
}

JtFont* findFont(JtSkin* skin, const char* name) {
    const auto* resource = static_cast<const JtFontResource*>(
        JtControl::findResourceOfType(skin, name, JtFontResource::kTypeName));
    return resource ? resource->font() : nullptr;
}

const JtImageResource* findFramedImage(JtSkin* skin, const char* name, int32_t minFrames) {
    const auto* image = static_cast<const JtImageResource*>(
        JtControl::findResourceOfType(skin, name, JtImageResource::kTypeName));
    if (!image || image->frameCount() < minFrames) return nullptr;
    // A 2 by 3 grid has 6 cells, so 7 declared frames are refused; widening before the
    // multiplication keeps large grids from overflowing.
    if (int64_t{image->rows()} * image->columns() < image->frameCount()) return nullptr;
    return image;
}

const char* parameterDisplayName(JtPlugin* plugin, int32_t index) {
    const JtParameter* parameter = plugin ? plugin->parameter(index) : nullptr;
    if (!parameter) return "";
    return parameter->longName()[0] ? parameter->longName() : parameter->shortName();
}

void fillRectOf(JtSurface& surface, const JtRect& rect, const JtColour& colour) {
    // The edges become a size: left 10 and right 30 give a width of 20.
    fillRect(surface, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, colour);
}

// Value 1 gives 4.712 + 0.785 = 5.498, an eighth of a turn short of a full one.
double pointerAngle(double value) { return value * 4.71238898038469 + 0.785398163397448; }
