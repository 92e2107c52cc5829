// Native builds have no windows: the box is only a record of its opening, so a
// click on a value control behaves the same up to the point where a window would
// appear.
#include "controls/display/JtValueEntry.h"

#include <new>

struct JtValueEntry::Box {
    bool open = false;
};

JtValueEntry::JtValueEntry(JtPlugin*, int32_t) : box_(new (std::nothrow) Box) {}

JtValueEntry::~JtValueEntry() { delete box_; }

bool JtValueEntry::valid() const { return box_ != nullptr; }

void JtValueEntry::setView(JtEditorView*) {}

void JtValueEntry::setFont(JtFontHandle font) { font_ = font; }

void JtValueEntry::startEditing(const JtRect& rect) {
    lastRect_ = rect;
    ++openings_;
    if (box_) box_->open = true;
}

void JtValueEntry::close() {
    if (box_) box_->open = false;
}

bool JtValueEntry::isOpen() const { return box_ && box_->open; }
