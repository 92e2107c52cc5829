#include "skin/JtSkinParser.h"

#include <cstdint>
#include <memory>
#include <new>

#include "base/JtArray.h"
#include "base/JtText.h"
#include "controls/display/JtControl.h"
#include "platform/Platform.h"
#include "skin/JtControlFactory.h"
#include "skin/JtLineReader.h"
#include "skin/JtResource.h"
#include "skin/JtSkin.h"
#include "skin/JtStream.h"

namespace {

// Tokens from index first on, as the argument list a factory call receives.
bool collectArguments(const JtLineReader& reader, int32_t first, JtArray<const char*>& args) {
    args.clear();
    for (int32_t i = first; i < reader.tokenCount(); ++i) {
        if (!args.append(reader.token(i))) return false;
    }
    return true;
}

bool applySet(JtSkin& skin, const JtLineReader& reader) {
    const int32_t n = reader.tokenCount();
    const char* what = reader.token(1);
    if (jtEqualsNoCase(what, "Width")) {
        if (n != 3) return false;
        skin.setWidth(readSkinInteger(reader.token(2)));
        return true;
    }
    if (jtEqualsNoCase(what, "Height")) {
        if (n != 3) return false;
        skin.setHeight(readSkinInteger(reader.token(2)));
        return true;
    }
    if (jtEqualsNoCase(what, "PageCount")) {
        return n == 3 && skin.setPageCount(readSkinInteger(reader.token(2)));
    }
    if (jtEqualsNoCase(what, "BackgroundImage")) {
        if (n != 3) return false;
        JtResource* image = skin.findResource(reader.token(2));
        if (!isResourceOfType(image, JtImageResource::kTypeName)) return false;
        skin.setBackground(static_cast<JtImageResource*>(image));
        return true;
    }
    if (jtEqualsNoCase(what, "PageFrame")) {
        if (n != 4) return false;
        // The text counts frames from 1; the lowest number keeps its value rather
        // than wrapping around (either way no frame of that index is ever drawn).
        const int32_t frame = readSkinInteger(reader.token(3));
        return skin.setPageFrame(readSkinInteger(reader.token(2)), frame == INT32_MIN ? frame : frame - 1);
    }
    if (jtEqualsNoCase(what, "StartPage")) {
        if (n != 3) return false;
        const int32_t page = readSkinInteger(reader.token(2));
        if (page < 1 || page > skin.pageCount()) return false;
        skin.setStartPage(page);
        return true;
    }
    return false;
}

bool addResource(JtSkin& skin, JtControlFactory& factory, const JtLineReader& reader,
                 JtArray<const char*>& args) {
    if (reader.tokenCount() < 3 || !collectArguments(reader, 3, args)) return false;
    JtResource* resource = factory.createResource(&skin, reader.token(2), args);
    if (!resource) return false;
    resource->setName(reader.token(1));
    return skin.addResource(resource);
}

bool addControl(JtSkin& skin, JtControlFactory& factory, const JtLineReader& reader,
                JtArray<const char*>& args) {
    if (reader.tokenCount() < 7 || !collectArguments(reader, 7, args)) return false;
    JtControl* control = factory.createControl(&skin, reader.token(6), args);
    if (!control) return false;
    control->setGeometry(readSkinInteger(reader.token(1)), readSkinInteger(reader.token(2)),
                         readSkinInteger(reader.token(3)), readSkinInteger(reader.token(4)),
                         readSkinInteger(reader.token(5)));
    return skin.addControl(control);
}

bool applyLine(JtSkin& skin, JtControlFactory& factory, const JtLineReader& reader,
               JtArray<const char*>& args) {
    // A line with more words than the tokenizer has slots is not what it appears to
    // be with the extra words dropped, so it is refused as a whole.
    if (reader.overflowed()) return false;
    const char* directive = reader.token(0);
    if (jtEqualsNoCase(directive, "Set")) return reader.tokenCount() >= 2 && applySet(skin, reader);
    if (jtEqualsNoCase(directive, "AddResource")) return addResource(skin, factory, reader, args);
    if (jtEqualsNoCase(directive, "AddControl")) return addControl(skin, factory, reader, args);
    return false;
}

}  // namespace

JtSkin* parseSkin(JtStream* stream, JtControlFactory& factory) {
    JtSkin* skin = new (std::nothrow) JtSkin(factory.plugin());
    std::unique_ptr<JtLineReader> reader(new (std::nothrow) JtLineReader(stream));
    if (!skin || !reader) {
        delete skin;
        return nullptr;
    }
    JtArray<const char*> args;
    bool accepted = reader->start();
    while (accepted && reader->readLine()) {
        reader->tokenize();
        if (reader->tokenCount() == 0 && !reader->overflowed()) continue;
        accepted = applyLine(*skin, factory, *reader, args);
    }
    if (!skin->background() && skin->pageCount() < 1 && skin->height() < 1 && skin->width() < 1 &&
        !accepted) {
        delete skin;
        return nullptr;
    }
    return skin;
}

JtSkin* loadEmbeddedSkin(JtControlFactory& factory) {
    JtMemoryStream stream;
    jt::platform::ResourceBytes bytes;
    if (jt::platform::findResource("VORL_SKIN", "SKIN_FILE", bytes) && bytes.size > 0) {
        stream.assign(bytes.data, bytes.size);
    }
    return parseSkin(&stream, factory);
}
