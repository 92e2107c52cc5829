#include "skin/JtControlFactory.h"

#include <memory>
#include <new>
#include <utility>

#include "base/JtText.h"
#include "image/JtSharedImages.h"
#include "skin/JtFont.h"
#include "skin/JtLineReader.h"
#include "skin/JtResource.h"
#include "skin/JtSkin.h"
#include "skin/JtSkinFont.h"

namespace {

// The framework's control keywords, in the order createControl tests them.
constexpr const char* kControlKeywords[JtControlFactory::kKeywordCount] = {
    "JtDefPot",      "JtKnob",         "JtField",      "JtDialField",   "JtDefSwitch",    "JtKnobButton",
    "JtTextButton",  "JtTextCommand",  "JtValue",      "JtTextPageSel", "JtTextSwitch",   "JtImgMeter",
    "JtDefPeak",     "JtImgPot",       "JtTextPeak",   "JtImgSwitch",   "JtDefMeter",     "JtWave",
    "JtFeatureText", "JtDefFracMeter", "JtDefPageSel", "JtKnobCommand", "JtImgFracMeter", "JtImgCommand",
    "JtDefRadio",    "JtZoomWave",
};

JtResource* createImage(const JtArray<const char*>& args) {
    std::shared_ptr<const JtBitmap> bitmap = loadSharedImageResource(args[1], args[0]);
    if (!bitmap) return nullptr;
    return new (std::nothrow) JtImageResource(std::move(bitmap), readSkinInteger(args[2]),
                                              readSkinInteger(args[3]), readSkinInteger(args[4]));
}

uint8_t lowByte(const char* token) { return static_cast<uint8_t>(readSkinInteger(token) & 0xFF); }

JtResource* createColour(const JtArray<const char*>& args) {
    JtColour colour;
    colour.red = lowByte(args[0]);
    colour.green = lowByte(args[1]);
    colour.blue = lowByte(args[2]);
    colour.alpha = 255;
    return new (std::nothrow) JtColourResource(colour);
}

JtResource* createFont(std::unique_ptr<JtFont> font) {
    if (!font) return nullptr;
    return new (std::nothrow) JtFontResource(std::move(font));
}

JtResource* createDefFont(JtSkin* skin, const JtArray<const char*>& args) {
    const int32_t size = readSkinInteger(args[0]);
    if (size < 1 || !skin) return nullptr;
    const JtResource* colour = skin->findResource(args[1]);
    if (!isResourceOfType(colour, JtColourResource::kTypeName)) return nullptr;
    return createFont(std::unique_ptr<JtFont>(
        new (std::nothrow) JtDefFont(size, static_cast<const JtColourResource*>(colour)->colour())));
}

JtResource* createSkinFont(const JtArray<const char*>& args) {
    return createFont(JtSkinFont::create(args[0], args[1]));
}

}  // namespace

JtControlFactory::JtControlFactory(JtPlugin* plugin) : plugin_(plugin) {}

JtResource* JtControlFactory::createResource(JtSkin* skin, const char* kind,
                                             const JtArray<const char*>& args) {
    const int32_t n = args.count();
    if (jtEqualsNoCase(kind, "PngResource")) return n == 5 ? createImage(args) : nullptr;
    if (jtEqualsNoCase(kind, "RGBColour")) return n == 3 ? createColour(args) : nullptr;
    if (jtEqualsNoCase(kind, "DefFont")) return n == 2 ? createDefFont(skin, args) : nullptr;
    if (jtEqualsNoCase(kind, "SkinFont")) return n == 2 ? createSkinFont(args) : nullptr;
    return nullptr;
}

JtControl* JtControlFactory::createControl(JtSkin* skin, const char* keyword,
                                           const JtArray<const char*>& args) {
    return createFrom(kControlKeywords, creators_, kKeywordCount, skin, keyword, args);
}

bool JtControlFactory::setCreator(const char* keyword, ControlCreator creator) {
    return setIn(kControlKeywords, creators_, kKeywordCount, keyword, creator);
}

bool JtControlFactory::setCreators(const JtCreatorEntry* entries, int32_t count) {
    bool all = true;
    for (int32_t i = 0; entries && i < count; ++i)
        all = setCreator(entries[i].keyword, entries[i].creator) && all;
    return all;
}

const char* JtControlFactory::keyword(int32_t index) {
    return (index >= 0 && index < kKeywordCount) ? kControlKeywords[index] : nullptr;
}

JtControl* JtControlFactory::createFrom(const char* const* keywords, const ControlCreator* creators,
                                        int32_t count, JtSkin* skin, const char* keyword,
                                        const JtArray<const char*>& args) const {
    for (int32_t i = 0; i < count; ++i) {
        if (jtEqualsNoCase(keywords[i], keyword))
            return creators[i] ? creators[i](plugin_, skin, args) : nullptr;
    }
    return nullptr;
}

bool JtControlFactory::setIn(const char* const* keywords, ControlCreator* creators, int32_t count,
                             const char* keyword, ControlCreator creator) {
    for (int32_t i = 0; i < count; ++i) {
        if (jtEqualsNoCase(keywords[i], keyword)) {
            creators[i] = creator;
            return true;
        }
    }
    return false;
}
