#include "editor/JtEditor.h"

#include <windows.h>

#include "editor/JtEditorView.h"
#include "platform/Platform.h"
#include "shell/JtPlugin.h"
#include "skin/JtSkin.h"

JtEditor::JtEditor(JtPlugin* plugin) : AEffEditor(plugin), plugin_(plugin) {}

JtEditor::~JtEditor() { deleteView(); }

bool JtEditor::getRect(ERect** rect) {
    if (!rect) return false;
    if (!view_) {
        *rect = nullptr;
        return false;
    }
    rect_.top = 0;
    rect_.left = 0;
    rect_.bottom = static_cast<VstInt16>(view_->viewHeight());
    rect_.right = static_cast<VstInt16>(view_->viewWidth());
    *rect = &rect_;
    return true;
}

bool JtEditor::open(void* parent) {
    if (!view_) return false;
    // Some hosts open again, without a close, into another window: the view moves
    // there rather than staying inside the old one.
    HWND existing = view_->getHandle();
    if (existing && IsWindow(existing) && GetParent(existing) != static_cast<HWND>(parent)) close();
    // A window the system refused (no parent, or one already gone) is not an open
    // editor: the host hears so, and a later open tries again.
    if (!view_->create(static_cast<HWND>(parent))) return false;
    systemWindow_ = parent;
    if (plugin_) plugin_->editorOpened();
    return true;
}

void JtEditor::close() {
    if (view_) {
        HWND window = view_->getHandle();
        if (window && IsWindow(window)) {
            // Wine destroys a focused child without WM_KILLFOCUS, which would drop an
            // open text box's typed value and leave the focus nowhere. Handing the
            // focus to the host's window first makes the box commit, as on Windows.
            HWND focus = GetFocus();
            if (focus && (focus == window || IsChild(window, focus))) SetFocus(GetParent(window));
            DestroyWindow(window);
        }
        view_->setHandle(nullptr);
    }
    systemWindow_ = nullptr;
    if (plugin_) plugin_->editorClosed();
}

void JtEditor::idle() { idleAt(jt::platform::tickCount()); }

void JtEditor::idleAt(uint32_t now) {
    if (updatePending_.load(std::memory_order_relaxed) && updateDue(now, lastUpdateTick_)) {
        update();
        lastUpdateTick_ = now;
    }
}

JtPlugin* JtEditor::getPlugin() { return plugin_; }

void JtEditor::attachSkin(JtSkin* skin) {
    if (!skin) return;
    // A second skin replaces the first view rather than leaking it.
    deleteView();
    view_ = new JtEditorView(plugin_, skin);
    skin->attachView(view_, [](JtEditorView* view, int32_t page) { view->setPage(page); });
}

void JtEditor::deleteView() {
    if (!view_) return;
    // The view destroys its window first: the window must not outlive the object its
    // procedure calls into.
    JtEditorView* view = view_;
    view_ = nullptr;
    delete view;
}

void JtEditor::update() {
    if (view_) view_->invalidate();
    updatePending_.store(false, std::memory_order_relaxed);
}

void JtEditor::requestUpdate() { updatePending_.store(true, std::memory_order_relaxed); }
