#pragma once
// The in-place text box of value displays: a borderless "Edit" child of the editor
// view placed exactly over the control, pre-filled with the parameter's value text and
// fully selected. Enter or any loss of focus (a click elsewhere) commits, Escape
// cancels; either way the box's window is destroyed. While a box is open a keyboard
// hook on the view's thread hands every keystroke to the focused window and keeps it
// from the host, and the view does not repaint until the box closes.
//
// The owning control embeds the box as a member and destroys its window (close)
// before the box itself goes.
//
// Threads: everything runs on the thread that owns the view window. The hook handle is
// one per loaded library, shared by every box: the first box to open installs it, the
// first to close removes it. Opening allocates a system window; nothing locks.
#include <cstdint>

#include "gui/JtTextGdi.h"
#include "gui/win32/JtSubclassWindow.h"

struct JtRect;
class JtEditorView;
class JtPlugin;

class JtTextEdit : public JtSubclassWindow {
public:
    static constexpr int32_t kTextSize = 256;

    explicit JtTextEdit(JtPlugin* plugin = nullptr, int32_t parameterIndex = -1);
    ~JtTextEdit() override;

    void setPlugin(JtPlugin* plugin) { plugin_ = plugin; }
    void setView(JtEditorView* view) { view_ = view; }
    void setParameterIndex(int32_t index) { parameterIndex_ = index; }
    // The GDI font of the box's text; the owner sets it before each opening.
    void setFont(JtFontHandle font) { font_ = font; }

    // Opens the box over rect (view window coordinates, right and bottom exclusive).
    void startEditing(const JtRect& rect);
    // Reads the box's text and hands it to the parameter, announced to the host before
    // and after the change.
    void commitText();
    // Destroys the box's window if it exists (the owner calls this before it goes).
    void close();
    bool isOpen();

    const char* getClassName() override { return "Edit"; }
    void fillCreateParams(tagCREATESTRUCTA* params) override;
    JtLResult handleDestroy() override;
    JtLResult handleKeyDown(JtWParam key, JtLParam lParam) override;
    JtLResult handleKillFocus(JtWParam gainingWindow) override;

    const char* text() const { return text_; }
    bool cancelled() const { return cancelled_; }
    int32_t parameterIndex() const { return parameterIndex_; }
    // Whether the shared keyboard hook is installed (tests).
    static bool keyboardHookInstalled();

private:
    void destroyBox();

    JtPlugin* plugin_;
    JtEditorView* view_ = nullptr;
    int32_t parameterIndex_;
    JtFontHandle font_ = nullptr;
    char text_[kTextSize] = {};
    bool cancelled_ = false;
    bool destroying_ = false;
};
