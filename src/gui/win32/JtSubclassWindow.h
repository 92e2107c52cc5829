#pragma once
// A framework window over a window of a system class (for example "Edit"): the
// system class creates the window, then its procedure is replaced by the framework's
// and every message the object does not handle goes on to the saved procedure.
// Messages sent during creation (WM_NCCREATE, WM_CREATE) reach only the system
// class. Destroying the object while the window lives puts the saved procedure back.
//
// Thread: as JtWindow.
#include "gui/win32/JtWindow.h"

class JtSubclassWindow : public JtWindow {
public:
    JtSubclassWindow();
    ~JtSubclassWindow() override;

    JtWindowHandle create(JtWindowHandle parent) override;
    // Names the system class.
    const char* getClassName() override = 0;
    // Called once the window exists and is subclassed.
    virtual void afterCreate();

    JtLResult defaultProc(JtMessage message, JtWParam wParam, JtLParam lParam) override;

protected:
    // The procedure the system class had before subclassing; null when none.
    void* savedWindowProc = nullptr;
};
