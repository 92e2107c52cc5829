#pragma once
// A thin object over a Win32 window. The object and its window know each other
// through two links only: the window's GWLP_USERDATA slot holds the object, and the
// object holds the window handle. The object exists before its window and may
// outlive it; whoever owns the window destroys it (DestroyWindow) before the object.
//
// Thread: create, the handlers and destruction run on the thread that owns (or will
// own) the window. Nothing locks; the only process-wide state is the registered class
// (and whether it is registered).
#include "gui/win32/JtMessageHandler.h"

struct tagCREATESTRUCTA;  // CREATESTRUCTA

// The window-handle group of a framework window.
class JtWindowBase {
public:
    virtual ~JtWindowBase();
    virtual void setHandle(JtWindowHandle window);
    virtual JtWindowHandle getHandle();
    // Creates the window as a child of parent (or returns the existing one).
    // Returns the window, or null when the system refused it; a later call retries.
    virtual JtWindowHandle create(JtWindowHandle parent) = 0;
    virtual const char* getClassName() = 0;
    // The concrete window sets style, size and anything else it needs.
    virtual void fillCreateParams(tagCREATESTRUCTA* params) = 0;

protected:
    JtWindowHandle handle = nullptr;
};

class JtWindow : public JtWindowBase, public JtMessageHandler {
public:
    JtWindow();
    ~JtWindow() override;
    JtWindow(const JtWindow&) = delete;
    JtWindow& operator=(const JtWindow&) = delete;

    JtWindowHandle create(JtWindowHandle parent) override;
    // Registers the module's window class on first use ("JtWinClass_<module>_<proc>").
    const char* getClassName() override;

    // Forwarded to the parent window when there is one, so that the host (or an
    // enclosing framework window) sees its own commands and private messages.
    JtLResult handleAppMessage(JtMessage message, JtWParam wParam, JtLParam lParam) override;
    JtLResult handleCommand(JtWParam wParam, unsigned int notifyCode, JtLParam lParam) override;
    JtLResult defaultProc(JtMessage message, JtWParam wParam, JtLParam lParam) override;

    // Creation parameters start from these before fillCreateParams adjusts them.
    static void prepareCreateParams(tagCREATESTRUCTA* params, JtWindowHandle parent);
};
