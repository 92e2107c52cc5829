#include "controls/input/JtInputArgs.h"

#include "controls/display/JtControl.h"
#include "controls/input/JtLayout.h"
#include "gui/JtPrimitives.h"
#include "skin/JtResource.h"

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

bool findColour(JtSkin* skin, const char* name, JtColour& out) {
    const auto* r = static_cast<const JtColourResource*>(
        JtControl::findResourceOfType(skin, name, JtColourResource::kTypeName));
    if (!r) return false;
    out = r->colour();
    return true;
}

void fillRect(JtSurface& surface, const JtRect& rect, const JtColour& colour) {
    ::fillRect(surface, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, colour);
}

void fillThreeBands(JtSurface& surface, const JtThreeBands& layout, const JtColour& bands,
                    const JtColour& captions) {
    fillRect(surface, layout.headerBand, bands);
    fillRect(surface, layout.footerBand, bands);
    fillRect(surface, layout.headerCaption, captions);
    fillRect(surface, layout.footerCaption, captions);
}

}  // namespace jt::input
