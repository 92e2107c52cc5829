#include "editor/JtTextEdit.h"

#include <windows.h>

#include <cstdlib>

#include "base/JtGeometry.h"
#include "editor/JtEditorView.h"
#include "shell/JtPlugin.h"

namespace {

// One hook per loaded library, shared by every open box: the first box to open
// installs it, the first to close removes it.
HHOOK gKeyboardHook = nullptr;

constexpr LPARAM kMenuModeBit = LPARAM(1) << 28;  // KF_MENUMODE in the high word
constexpr DWORD kReleasedBit = DWORD(1) << 31;    // transition state: key going up

// Every keystroke of the thread goes to the focused window (the box) and is kept
// from the host, whose accelerators would otherwise take the typed digits.
LRESULT CALLBACK keyboardHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code != HC_ACTION || (lParam & kMenuModeBit) != 0)
        return CallNextHookEx(gKeyboardHook, code, wParam, lParam);
    HWND target = GetFocus();
    const UINT message = (static_cast<DWORD>(lParam) & kReleasedBit) != 0 ? WM_KEYUP : WM_KEYDOWN;
    SendMessageA(target, message, wParam, lParam);
    MSG msg{};
    msg.hwnd = target;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    // Character keys also become WM_CHAR for the box.
    TranslateMessage(&msg);
    return 1;
}

void removeHook() {
    if (!gKeyboardHook) return;
    UnhookWindowsHookEx(gKeyboardHook);
    gKeyboardHook = nullptr;
}

}  // namespace

JtTextEdit::JtTextEdit(JtPlugin* plugin, int32_t parameterIndex)
    : plugin_(plugin), parameterIndex_(parameterIndex) {}

JtTextEdit::~JtTextEdit() {
    // Owners close the box first; if one did not, its hook must not outlive it.
    if (isOpen()) removeHook();
}

bool JtTextEdit::keyboardHookInstalled() { return gKeyboardHook != nullptr; }

bool JtTextEdit::isOpen() { return handle && IsWindow(handle); }

void JtTextEdit::fillCreateParams(tagCREATESTRUCTA* params) { params->style |= WS_CHILD | ES_CENTER; }

void JtTextEdit::startEditing(const JtRect& rect) {
    if (!isOpen()) create(view_ ? view_->getHandle() : nullptr);
    // Without a box nothing may be suspended or hooked: the view would never repaint
    // again and the host would lose its keyboard.
    if (!isOpen()) return;
    SendMessageA(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    SetWindowPos(handle, nullptr, rect.left, rect.top, std::abs(rect.right - rect.left),
                 std::abs(rect.bottom - rect.top), SWP_NOZORDER);
    if (parameterIndex_ >= 0 && plugin_) {
        char value[kTextSize];
        plugin_->copyParameterText(parameterIndex_, value, sizeof value);
        SetWindowTextA(handle, value);
    }
    SendMessageA(handle, EM_SETSEL, 0, -1);
    if (view_) view_->setRepaintSuspended(true);
    ShowWindow(handle, SW_SHOW);
    SetFocus(handle);
    if (!gKeyboardHook)
        gKeyboardHook = SetWindowsHookExA(WH_KEYBOARD, keyboardHookProc, nullptr,
                                          GetWindowThreadProcessId(handle, nullptr));
    cancelled_ = false;
}

void JtTextEdit::commitText() {
    text_[0] = 0;
    if (handle) GetWindowTextA(handle, text_, kTextSize);
    text_[kTextSize - 1] = 0;
    if (parameterIndex_ < 0 || !plugin_) return;
    // The host hears the value before and after, as around any gesture.
    plugin_->announceParameter(parameterIndex_);
    plugin_->setParameterFromText(parameterIndex_, text_);
    plugin_->announceParameter(parameterIndex_);
}

void JtTextEdit::destroyBox() {
    if (destroying_) return;
    if (handle && IsWindow(handle)) {
        destroying_ = true;
        DestroyWindow(handle);
        destroying_ = false;
    }
    handle = nullptr;
}

void JtTextEdit::close() { destroyBox(); }

JtLResult JtTextEdit::handleKeyDown(JtWParam key, JtLParam lParam) {
    switch (key) {
        case VK_RETURN:
            // The commit happens on the loss of focus the destruction causes.
            destroyBox();
            return 0;
        case VK_ESCAPE:
            cancelled_ = true;
            destroyBox();
            return 0;
        default:
            return defaultProc(WM_KEYDOWN, key, lParam);
    }
}

JtLResult JtTextEdit::handleKillFocus(JtWParam gainingWindow) {
    HWND window = handle;
    // A box that goes with its view (the editor or the whole effect being destroyed)
    // is dropped: the parameter's owner may already be half destroyed.
    if (!cancelled_ && !(view_ && view_->tearingDown())) commitText();
    destroyBox();
    // Gone now unless this focus loss is part of a destruction already under way.
    if (!window || !IsWindow(window) || handle != window) return 0;
    return defaultProc(WM_KILLFOCUS, gainingWindow, 0);
}

JtLResult JtTextEdit::handleDestroy() {
    removeHook();
    if (view_) view_->setRepaintSuspended(false);
    return defaultProc(WM_DESTROY, 0, 0);
}
