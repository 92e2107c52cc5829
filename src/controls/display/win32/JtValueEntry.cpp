// Windows: the editor's text box. The control library sits below the editor, so
// the box is reached through this one file (the library links the editor's).
#include "controls/display/JtValueEntry.h"

#include <new>

#include "editor/JtTextEdit.h"

struct JtValueEntry::Box {
    Box(JtPlugin* plugin, int32_t parameterIndex) : edit(plugin, parameterIndex) {}
    JtTextEdit edit;
};

JtValueEntry::JtValueEntry(JtPlugin* plugin, int32_t parameterIndex)
    : box_(new (std::nothrow) Box(plugin, parameterIndex)) {}

JtValueEntry::~JtValueEntry() {
    if (box_) box_->edit.close();
    delete box_;
}

bool JtValueEntry::valid() const { return box_ != nullptr; }

void JtValueEntry::setView(JtEditorView* view) {
    if (box_) box_->edit.setView(view);
}

void JtValueEntry::setFont(JtFontHandle font) {
    font_ = font;
    if (box_) box_->edit.setFont(font);
}

void JtValueEntry::startEditing(const JtRect& rect) {
    lastRect_ = rect;
    ++openings_;
    if (box_) box_->edit.startEditing(rect);
}

void JtValueEntry::close() {
    if (box_) box_->edit.close();
}

bool JtValueEntry::isOpen() const { return box_ && box_->edit.isOpen(); }
