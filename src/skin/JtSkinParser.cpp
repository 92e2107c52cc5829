/*
 * Turns skin text into a JtSkin, one line at a time. parseSkin reads and splits a line, applyLine
 * picks the directive, and applySet, addResource or addControl changes the skin. Lines take effect
 * at once and in order, so a page count or a resource must come before the lines that refer to it.
 * Each step answers with a bool, and the first false ends the loop. The reason given to jtRefuse
 * is collected in a buffer of parseSkin, from which reportLine builds the message.
 */
#include "skin/JtSkinParser.h"

#include <cstdint>
#include <cstdio>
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
#include "skin/JtSkinReporter.h"
#include "skin/JtStream.h"

namespace {

// Tokens from index first on, as the argument list a factory call receives.
bool collectArguments(const JtLineReader& reader, int32_t first, JtArray<const char*>& args) {
    // One array serves every line of the parse, so what the previous line left must go first. It
    // holds pointers to the reader's tokens, not copies of the text.
    args.clear();
    for (int32_t i = first; i < reader.tokenCount(); ++i) {
        if (!args.append(reader.token(i))) return false;
    }
    return true;
}

// Every Set line but PageFrame has one value after its name.
bool hasValueCount(const JtLineReader& reader, int32_t values) {
    // "Set" and the setting name are not values: "Set PageFrame 2 5" has four tokens and gives 2.
    const int32_t given = reader.tokenCount() - 2;
    if (given == values) return true;
    jtRefuse("Set %s takes %d value%s, got %d", reader.token(1), values, values == 1 ? "" : "s", given);
    return false;
}

bool pageInRange(const JtSkin& skin, int32_t page) {
    if (page >= 1 && page <= skin.pageCount()) return true;
    // With no pages the range would read 1..0, so this case gets a message that names the missing
    // line instead.
    if (skin.pageCount() < 1)
        jtRefuse("page %d, but no pages yet (Set PageCount comes first)", page);
    else
        jtRefuse("page %d outside 1..%d", page, skin.pageCount());
    return false;
}

bool applySet(JtSkin& skin, const JtLineReader& reader) {
    const char* what = reader.token(1);
    if (jtEqualsNoCase(what, "Width")) {
        if (!hasValueCount(reader, 1)) return false;
        skin.setWidth(readSkinInteger(reader.token(2)));
        return true;
    }
    if (jtEqualsNoCase(what, "Height")) {
        if (!hasValueCount(reader, 1)) return false;
        skin.setHeight(readSkinInteger(reader.token(2)));
        return true;
    }
    if (jtEqualsNoCase(what, "PageCount")) {
        if (!hasValueCount(reader, 1)) return false;
        const int32_t count = readSkinInteger(reader.token(2));
        if (skin.setPageCount(count)) return true;
        // setPageCount returns the same false for a count that is too high and for a failed
        // allocation; comparing the count again tells the two apart for the message.
        if (count > JtSkin::kMaxPageCount)
            return jtRefuse("page count %d above %d", count, JtSkin::kMaxPageCount);
        return jtRefuse("no memory for %d pages", count);
    }
    if (jtEqualsNoCase(what, "BackgroundImage")) {
        if (!hasValueCount(reader, 1)) return false;
        JtResource* image = skin.findResource(reader.token(2));
        if (!image) return jtRefuse("no resource named \"%s\" declared before this line", reader.token(2));
        // The static_cast below is valid only for a JtImageResource, so a colour or font of that
        // name has to be refused first.
        if (!isResourceOfType(image, JtImageResource::kTypeName))
            return jtRefuse("resource \"%s\" is a %s, not a %s", reader.token(2), image->typeName(),
                            JtImageResource::kTypeName);
        skin.setBackground(static_cast<JtImageResource*>(image));
        return true;
    }
    if (jtEqualsNoCase(what, "PageFrame")) {
        if (!hasValueCount(reader, 2)) return false;
        // The text counts frames from 1; the lowest number keeps its value rather
        // than wrapping around (either way no frame of that index is ever drawn).
        const int32_t page = readSkinInteger(reader.token(2));
        const int32_t frame = readSkinInteger(reader.token(3));
        if (!pageInRange(skin, page)) return false;
        // Page 2 with frame 5 in the text is stored as frame 4. Subtracting 1 from INT32_MIN would
        // be signed overflow, which is undefined.
        return skin.setPageFrame(page, frame == INT32_MIN ? frame : frame - 1);
    }
    if (jtEqualsNoCase(what, "StartPage")) {
        if (!hasValueCount(reader, 1)) return false;
        const int32_t page = readSkinInteger(reader.token(2));
        // Because the page is checked against the count known so far, StartPage has to follow
        // PageCount. Without a StartPage line the skin keeps page 1.
        if (!pageInRange(skin, page)) return false;
        skin.setStartPage(page);
        return true;
    }
    return jtRefuse(
        "unknown setting \"Set %s\" (Width, Height, PageCount, BackgroundImage, PageFrame or StartPage)",
        what);
}

bool addResource(JtSkin& skin, JtControlFactory& factory, const JtLineReader& reader,
                 JtArray<const char*>& args) {
    // Token 1 is the name and token 2 the kind; whatever follows goes to the factory. A line
    // without further words is allowed and passes an empty list.
    if (reader.tokenCount() < 3) return jtRefuse("AddResource needs a name and a kind");
    if (!collectArguments(reader, 3, args)) return jtRefuse("no memory for the arguments");
    JtResource* resource = factory.createResource(&skin, reader.token(2), args);
    if (!resource) return false;
    // The name has to be set before the skin takes the resource, since a failed skin.addResource
    // destroys it and the pointer must not be used afterwards.
    resource->setName(reader.token(1));
    return skin.addResource(resource) || jtRefuse("no memory for the resource list");
}

bool addControl(JtSkin& skin, JtControlFactory& factory, const JtLineReader& reader,
                JtArray<const char*>& args) {
    // Tokens 1 to 5 are page, x, y, width and height, token 6 is the keyword, and the factory's
    // arguments start at 7.
    if (reader.tokenCount() < 7)
        return jtRefuse("AddControl needs a page, x, y, width, height and a keyword");
    if (!collectArguments(reader, 7, args)) return jtRefuse("no memory for the arguments");
    JtControl* control = factory.createControl(&skin, reader.token(6), args);
    if (!control) return false;
    // Done before the control is handed over, because skin.addControl deletes it when the list
    // cannot grow.
    control->setGeometry(readSkinInteger(reader.token(1)), readSkinInteger(reader.token(2)),
                         readSkinInteger(reader.token(3)), readSkinInteger(reader.token(4)),
                         readSkinInteger(reader.token(5)));
    return skin.addControl(control) || jtRefuse("no memory for the control list");
}

bool applyLine(JtSkin& skin, JtControlFactory& factory, const JtLineReader& reader,
               JtArray<const char*>& args) {
    // A line with more words than the tokenizer has slots is not what it appears to
    // be with the extra words dropped, so it is refused as a whole.
    if (reader.overflowed()) return jtRefuse("more than %d words on one line", JtLineReader::kTokenSlots);
    const char* directive = reader.token(0);
    if (jtEqualsNoCase(directive, "Set")) {
        if (reader.tokenCount() < 2) return jtRefuse("Set needs a setting name and its value");
        return applySet(skin, reader);
    }
    if (jtEqualsNoCase(directive, "AddResource")) return addResource(skin, factory, reader, args);
    if (jtEqualsNoCase(directive, "AddControl")) return addControl(skin, factory, reader, args);
    return jtRefuse("unknown directive \"%s\" (Set, AddResource or AddControl)", directive);
}

// reportLine asks for the kind of accepted lines only, so a line that is neither AddResource nor
// AddControl is a Set line.
JtSkinReporter::LineKind kindOf(const JtLineReader& reader) {
    if (jtEqualsNoCase(reader.token(0), "AddResource")) return JtSkinReporter::LineKind::kResource;
    if (jtEqualsNoCase(reader.token(0), "AddControl")) return JtSkinReporter::LineKind::kControl;
    return JtSkinReporter::LineKind::kSetting;
}

// The word a factory refused the line for: its kind word or control keyword.
const char* factoryWord(const JtLineReader& reader) {
    // Such a line was refused before a factory was asked, so the reason stands without a word in
    // front.
    if (reader.overflowed()) return nullptr;
    if (jtEqualsNoCase(reader.token(0), "AddResource")) return reader.token(2);
    if (jtEqualsNoCase(reader.token(0), "AddControl")) return reader.token(6);
    return nullptr;
}

// Tells the reporter about one line just dispatched. The noted reason of a factory
// line is put after its kind word or keyword, so the author sees which one refused.
void reportLine(JtSkinReporter& reporter, const JtLineReader& reader, const char* text, bool accepted,
                const char* noted) {
    if (accepted) {
        reporter.lineAccepted(reader.lineNumber(), text, kindOf(reader));
        return;
    }
    // The reason takes one of three shapes: word and noted text, word with a stock phrase when
    // nothing was noted, or the noted text alone. snprintf cuts an overlong one to the buffer and
    // still terminates it.
    char reason[JtSkinReporter::kReasonSize];
    const char* word = factoryWord(reader);
    if (word && noted[0] != '\0')
        std::snprintf(reason, sizeof reason, "%s: %s", word, noted);
    else if (word)
        std::snprintf(reason, sizeof reason, "%s: refused its arguments", word);
    else
        std::snprintf(reason, sizeof reason, "%s", noted[0] != '\0' ? noted : "refused");
    reporter.lineRefused(reader.lineNumber(), text, reason);
}

}  // namespace

JtSkin* parseSkin(JtStream* stream, JtControlFactory& factory) { return parseSkin(stream, factory, nullptr); }

JtSkin* parseSkin(JtStream* stream, JtControlFactory& factory, JtSkinReporter* reporter) {
    char noted[JtSkinReporter::kReasonSize];
    char text[JtLineReader::kMaxLineLength + 1];
    // Without a reporter nobody listens, and the parse is the plug-in's silent one.
    JtRefusalScope listening(reporter ? noted : nullptr, reporter ? sizeof noted : 0);
    JtSkin* skin = new (std::nothrow) JtSkin(factory.plugin());
    std::unique_ptr<JtLineReader> reader(new (std::nothrow) JtLineReader(stream));
    // Either allocation may have failed alone. Deleting a null skin does nothing, and the reader
    // frees itself.
    if (!skin || !reader) {
        delete skin;
        return nullptr;
    }
    JtArray<const char*> args;
    // When start fails the loop is skipped with accepted false, and the untouched skin is dropped
    // by the test after the loop.
    bool accepted = reader->start();
    while (accepted && reader->readLine()) {
        // Copied before tokenize, so the reporter gets the line as it was read, whatever splitting
        // does to the reader's buffer.
        if (reporter) jtCopyText(text, reader->line());
        reader->tokenize();
        // Lines without words are passed over and not reported. An overflowed line goes on even
        // with no tokens, so that applyLine can refuse it.
        if (reader->tokenCount() == 0 && !reader->overflowed()) continue;
        // Emptied for each line, so a refusal that notes nothing is not reported with leftover
        // text. reportLine also relies on it being terminated.
        if (reporter) noted[0] = '\0';
        accepted = applyLine(*skin, factory, *reader, args);
        if (reporter) reportLine(*reporter, *reader, text, accepted, noted);
    }
    // Resources and controls do not count here: one good AddResource line followed by a refused
    // line gives null, but the same text without the refused line gives a skin. After "Set Width
    // 400" a refused line still leaves a skin, because the width is above 0.
    if (!skin->background() && skin->pageCount() < 1 && skin->height() < 1 && skin->width() < 1 &&
        !accepted) {
        delete skin;
        return nullptr;
    }
    // The skin is handed over as a raw pointer, and the caller has to delete it.
    return skin;
}

JtSkin* loadEmbeddedSkin(JtControlFactory& factory) {
    JtMemoryStream stream;
    jt::platform::ResourceBytes bytes;
    // If the resource is missing or has no bytes, the stream stays unassigned and is still parsed,
    // so that case takes the same path as an empty text.
    if (jt::platform::findResource("VORL_SKIN", "SKIN_FILE", bytes) && bytes.size > 0) {
        stream.assign(bytes.data, bytes.size);
    }
    return parseSkin(&stream, factory);
}
