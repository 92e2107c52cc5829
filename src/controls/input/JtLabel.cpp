/*
 * Keeps a bounded copy of a caption and draws it centred during prepare; reset and draw have
 * nothing to do.
 */
#include "controls/input/JtLabel.h"

#include <new>

#include "base/JtText.h"
#include "skin/JtFont.h"

std::unique_ptr<char[]> copyCaption(const char* text) {
    // A 300-character text gives length 255 and a 256-byte buffer; null gives one byte for the
    // terminator.
    const size_t length = text ? jtTextLength(text, kMaxCaption) : 0;
    std::unique_ptr<char[]> copy(new (std::nothrow) char[length + 1]);
    if (copy) jtCopyText(copy.get(), length + 1, text ? text : "");
    return copy;
}

JtLabel::JtLabel(JtPlugin* plugin, const char* text, JtFont* font)
    : JtControl(plugin), text_(copyCaption(text)), font_(font) {}

void JtLabel::reset() {}

void JtLabel::prepare(JtSurface& surface) {
    if (font_ && text_) font_->drawText(surface, text_.get(), 0, 0, width(), height(), JtFont::kAlignCentre);
}

void JtLabel::draw(JtSurface&) {}
