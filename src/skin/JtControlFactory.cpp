#include "skin/JtControlFactory.h"

#include <memory>
#include <new>
#include <utility>

#include "base/JtText.h"
#include "image/PngDecoder.h"
#include "skin/JtFont.h"
#include "skin/JtLineReader.h"
#include "skin/JtResource.h"
#include "skin/JtSkin.h"
#include "skin/JtSkinFont.h"
#include "skin/JtSkinReporter.h"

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
    int error = 0;
    std::unique_ptr<JtBitmap> bitmap = loadImageResource(args[1], args[0], &error);
    if (!bitmap) {
        if (error == kImageNotFound) return jtRefuse("no image \"%s\" of type %s", args[1], args[0]);
        if (error == kImageWithoutPixels) return jtRefuse("image \"%s\" has no pixels", args[1]);
        return jtRefuse("image \"%s\" cannot be decoded (decoder error %d)", args[1], error);
    }
    return new (std::nothrow) JtImageResource(std::move(*bitmap), readSkinInteger(args[2]),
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
    if (size < 1) return jtRefuse("size %d below 1", size);
    if (!skin) return nullptr;
    const JtResource* colour = skin->findResource(args[1]);
    if (!colour) return jtRefuse("no resource named \"%s\" declared before this line", args[1]);
    if (!isResourceOfType(colour, JtColourResource::kTypeName))
        return jtRefuse("resource \"%s\" is a %s, not a %s", args[1], colour->typeName(),
                        JtColourResource::kTypeName);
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
    if (jtEqualsNoCase(kind, "PngResource")) return hasArgumentCount(args, 5) ? createImage(args) : nullptr;
    if (jtEqualsNoCase(kind, "RGBColour")) return hasArgumentCount(args, 3) ? createColour(args) : nullptr;
    if (jtEqualsNoCase(kind, "DefFont"))
        return hasArgumentCount(args, 2) ? createDefFont(skin, args) : nullptr;
    if (jtEqualsNoCase(kind, "SkinFont")) return hasArgumentCount(args, 2) ? createSkinFont(args) : nullptr;
    return jtRefuse("unknown resource kind (PngResource, RGBColour, DefFont or SkinFont)");
}

bool JtControlFactory::hasArgumentCount(const JtArray<const char*>& args, int32_t count) {
    if (args.count() == count) return true;
    return jtRefuse("takes %d argument%s, got %d", count, count == 1 ? "" : "s", args.count());
}

JtControl* JtControlFactory::createControl(JtSkin* skin, const char* keyword,
                                           const JtArray<const char*>& args) {
    bool known = false;
    for (const char* k : kControlKeywords) known = known || jtEqualsNoCase(k, keyword);
    if (!known) return jtRefuse("unknown control keyword");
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
            return creators[i] ? creators[i](plugin_, skin, args)
                               : jtRefuse("no control of this kind is built yet");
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
