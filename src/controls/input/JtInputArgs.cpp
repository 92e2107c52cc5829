/*
 * Turns skin names into typed resources and holds helpers for building and painting input
 * controls. The lookups share one pattern: findResourceOfType is asked for a name and a kind, and
 * its answer is cast to the class whose kTypeName was passed. findFramedImage adds frame checks on
 * top of findImage, while newLabel and newValue fold a failed allocation and an invalid object
 * into the same null.
 */
#include "controls/input/JtInputArgs.h"

#include <new>

#include "controls/display/DrawnBox.h"
#include "controls/display/JtControl.h"
#include "controls/display/JtValue.h"
#include "controls/input/JtLabel.h"
#include "controls/input/JtLayout.h"
#include "params/JtParameter.h"
#include "shell/JtPlugin.h"
#include "skin/JtResource.h"
#include "skin/JtSkinReporter.h"

namespace jt::input {

JtFont* findFont(JtSkin* skin, const char* name) {
    const auto* r = static_cast<const JtFontResource*>(
        JtControl::findResourceOfType(skin, name, JtFontResource::kTypeName));
    return r ? r->font() : nullptr;
}

JtImageResource* findImage(JtSkin* skin, const char* name) {
    return static_cast<JtImageResource*>(
        JtControl::findResourceOfType(skin, name, JtImageResource::kTypeName));
}

// out is written only on success, so a failed lookup leaves the caller's colour as it was.
bool findColour(JtSkin* skin, const char* name, JtColour& out) {
    const auto* r = static_cast<const JtColourResource*>(
        JtControl::findResourceOfType(skin, name, JtColourResource::kTypeName));
    if (!r) return false;
    out = r->colour();
    return true;
}

const JtImageResource* findFramedImage(JtSkin* skin, const char* name, int32_t minFrames) {
    const JtImageResource* image = findImage(skin, name);
    if (!image) return nullptr;
    if (image->frameCount() < minFrames)
        return jtRefuse("image \"%s\" has %d frame%s, needs at least %d", name, image->frameCount(),
                        image->frameCount() == 1 ? "" : "s", minFrames);
    // Fewer cells than frames, so the count fits the 32 bits it is printed with.
    const int64_t cells = int64_t{image->rows()} * image->columns();
    // The product is taken in 64 bits because 65536 rows by 65536 columns would overflow 32.
    if (cells < image->frameCount())
        return jtRefuse("image \"%s\" holds only %d of its %d frames", name, static_cast<int>(cells),
                        image->frameCount());
    return image;
}

const char* parameterDisplayName(JtPlugin* plugin, int32_t index) {
    const JtParameter* parameter = plugin ? plugin->parameter(index) : nullptr;
    if (!parameter) return "";
    return parameter->longName()[0] ? parameter->longName() : parameter->shortName();
}

// The factor is three quarters of a turn and the offset an eighth: 0.5 gives 2.356 + 0.785 =
// 3.142, half a turn from straight down.
double pointerAngle(double value) { return value * 4.71238898038469 + 0.785398163397448; }

JtLabel* newLabel(JtPlugin* plugin, const char* text, JtFont* font) {
    auto* label = new (std::nothrow) JtLabel(plugin, text, font);
    // A label that lacks its text copy is deleted here, so the caller has only null to test.
    if (label && !label->valid()) {
        delete label;
        return nullptr;
    }
    return label;
}

JtValue* newValue(JtPlugin* plugin, int32_t parameter, JtFont* font) {
    auto* value = new (std::nothrow) JtValue(plugin, parameter, font);
    if (value && !value->entry().valid()) {
        delete value;
        return nullptr;
    }
    return value;
}

void fillThreeBands(JtSurface& surface, const JtThreeBands& layout, const JtColour& bands,
                    const JtColour& captions) {
    // Bands go first: the caption panels lie inside them and would be painted over otherwise.
    jt::box::fill(surface, layout.headerBand, bands);
    jt::box::fill(surface, layout.footerBand, bands);
    jt::box::fill(surface, layout.headerCaption, captions);
    jt::box::fill(surface, layout.footerCaption, captions);
}

}  // namespace jt::input
