/*
 * Creates a window of a system class, stores the object's address in it and swaps in
 * jt::windowProc, keeping the old procedure for defaultProc to call. The destructor undoes both
 * changes if the window still exists.
 */
#include "gui/win32/JtSubclassWindow.h"

#include "gui/win32/JtWindowProc.h"

JtSubclassWindow::JtSubclassWindow() = default;

JtSubclassWindow::~JtSubclassWindow() {
    // The window may outlive its object: give it back its own procedure so that it
    // behaves as a plain window of its system class from now on.
    if (handle && IsWindow(handle)) {
        if (savedWindowProc) SetWindowLongPtrA(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(savedWindowProc));
        // Clears the stored address so that the surviving window holds no pointer to a destroyed
        // object.
        SetWindowLongPtrA(handle, GWLP_USERDATA, 0);
    }
    handle = nullptr;
}

JtWindowHandle JtSubclassWindow::create(JtWindowHandle parent) {
    // A repeated call returns the living window; a stale handle is dropped and a new window made.
    if (handle && IsWindow(handle)) return handle;
    handle = nullptr;
    CREATESTRUCTA params;
    prepareCreateParams(&params, parent);
    fillCreateParams(&params);
    HWND made = CreateWindowExA(params.dwExStyle, getClassName(), params.lpszName, params.style, params.x, params.y,
                                params.cx, params.cy, params.hwndParent, params.hMenu, params.hInstance, nullptr);
    if (!made || !IsWindow(made)) return nullptr;
    handle = made;
    // Stored before the procedure is swapped, so it is in place for the first message
    // jt::windowProc receives. The cast to JtWindow* fixes which base address is stored.
    SetWindowLongPtrA(made, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<JtWindow*>(this)));
    savedWindowProc =
        reinterpret_cast<void*>(SetWindowLongPtrA(made, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&jt::windowProc)));
    afterCreate();
    return made;
}

void JtSubclassWindow::afterCreate() {}

JtLResult JtSubclassWindow::defaultProc(JtMessage message, JtWParam wParam, JtLParam lParam) {
    if (!savedWindowProc) {
        return DefWindowProcA(handle, message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
    }
    // CallWindowProcA is required because the saved value may be a special handle rather than a
    // callable address.
    return CallWindowProcA(reinterpret_cast<WNDPROC>(savedWindowProc), handle, message, static_cast<WPARAM>(wParam),
                           static_cast<LPARAM>(lParam));
}
