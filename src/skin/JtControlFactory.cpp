/*
 * Turns the tokens of a skin line into a resource or a control. For a resource, the kind is
 * matched first and the argument count checked next, so the create functions index args without
 * testing it again. For a control, creatorFor finds a creator in the tables given to the
 * constructor, and createControl calls it with the plug-in, the skin and the arguments. Refusals
 * return through jtRefuse, which supplies the null or false result; a failed allocation of a
 * resource object gives null with no message.
 */
#include "skin/JtControlFactory.h"

#include <memory>
#include <new>
#include <utility>

#include "base/JtText.h"
#include "image/JtSharedImages.h"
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

// args holds the image type, its name and three integers; the loader takes the name first, hence
// the swapped order.
JtResource* createImage(const JtArray<const char*>& args) {
    int error = 0;
    std::shared_ptr<const JtBitmap> bitmap = loadSharedImageResource(args[1], args[0], &error);
    if (!bitmap) {
        if (error == kImageNotFound) return jtRefuse("no image \"%s\" of type %s", args[1], args[0]);
        if (error == kImageWithoutPixels) return jtRefuse("image \"%s\" has no pixels", args[1]);
        return jtRefuse("image \"%s\" cannot be decoded (decoder error %d)", args[1], error);
    }
    return new (std::nothrow) JtImageResource(std::move(bitmap), readSkinInteger(args[2]),
                                              readSkinInteger(args[3]), readSkinInteger(args[4]));
}

// Keeps the low eight bits instead of clamping: 300 becomes 44 and -1 becomes 255.
uint8_t lowByte(const char* token) { return static_cast<uint8_t>(readSkinInteger(token) & 0xFF); }

JtResource* createColour(const JtArray<const char*>& args) {
    JtColour colour;
    colour.red = lowByte(args[0]);
    colour.green = lowByte(args[1]);
    colour.blue = lowByte(args[2]);
    colour.alpha = 255;
    return new (std::nothrow) JtColourResource(colour);
}

// Takes ownership of the font, which is freed with its pointer when the wrapper cannot be
// allocated. A null font gives null, so callers can pass on a failed creation untested.
JtResource* createFont(std::unique_ptr<JtFont> font) {
    if (!font) return nullptr;
    return new (std::nothrow) JtFontResource(std::move(font));
}

// The colour is copied into the font, so the font does not need the colour resource after this
// call.
JtResource* createDefFont(JtSkin* skin, const JtArray<const char*>& args) {
    const int32_t size = readSkinInteger(args[0]);
    if (size < 1) return jtRefuse("size %d below 1", size);
    if (!skin) return nullptr;
    const JtResource* colour = skin->findResource(args[1]);
    if (!colour) return jtRefuse("no resource named \"%s\" declared before this line", args[1]);
    // The static_cast below relies on this test, since the name may belong to another kind of
    // resource.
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

namespace {
// Linear search in which the first of duplicate keywords wins. A default table has a count of 0,
// so its null entries pointer is never read.
ControlCreator findIn(const JtCreatorTable& table, const char* keyword) {
    for (int32_t i = 0; i < table.count; ++i) {
        if (jtEqualsNoCase(table.entries[i].keyword, keyword)) return table.entries[i].creator;
    }
    return nullptr;
}
}  // namespace

JtControlFactory::JtControlFactory(JtPlugin* plugin, JtCreatorTables libraries, JtCreatorTable effectControls)
    : plugin_(plugin), libraries_(libraries), effectControls_(effectControls) {}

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
    const ControlCreator creator = creatorFor(keyword);
    if (creator) return creator(plugin_, skin, args);
    // A general keyword without a creator gets its own message, which tells it apart from a
    // misspelt one.
    if (keywordIndex(keyword) >= 0) return jtRefuse("no control of this kind is built yet");
    return jtRefuse("unknown control keyword");
}

ControlCreator JtControlFactory::creatorFor(const char* keyword) const {
    if (!keyword) return nullptr;
    // Searched before the general list, so an effect can replace the creator of a general keyword
    // as well as add keywords.
    if (ControlCreator own = findIn(effectControls_, keyword)) return own;
    const int32_t index = keywordIndex(keyword);
    if (index < 0) return nullptr;
    for (int32_t t = 0; t < libraries_.count; ++t) {
        // Tables are searched in list order by the general table's spelling, and the first match
        // wins.
        if (ControlCreator creator = findIn(*libraries_.tables[t], kControlKeywords[index])) return creator;
    }
    return nullptr;
}

const char* JtControlFactory::keyword(int32_t index) {
    return (index >= 0 && index < kKeywordCount) ? kControlKeywords[index] : nullptr;
}

// Testing keyword in the loop condition makes null return -1 without a comparison; "jtknob" gives
// 1.
int32_t JtControlFactory::keywordIndex(const char* keyword) {
    for (int32_t i = 0; keyword && i < kKeywordCount; ++i) {
        if (jtEqualsNoCase(kControlKeywords[i], keyword)) return i;
    }
    return -1;
}
