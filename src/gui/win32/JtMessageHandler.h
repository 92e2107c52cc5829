#pragma once
// Every window message of the framework's windows becomes a call of one of these
// handlers. The header stays free of <windows.h> so that portable code (controls,
// skin) can name the editor's windows; the handle and message types below are the
// same as the Win32 ones on Windows (HWND is a pointer to struct HWND__ there).
//
// Thread: every handler runs on the thread that created the window, inside the
// system's message dispatch. Handlers may allocate; nothing here locks.
#include <cstdint>

struct HWND__;
using JtWindowHandle = HWND__*;  // HWND
using JtWParam = std::uintptr_t;  // WPARAM
using JtLParam = std::intptr_t;   // LPARAM
using JtLResult = std::intptr_t;  // LRESULT
using JtMessage = std::uint32_t;  // UINT

// Unless a class overrides a handler, the handler packs its arguments back into the
// message they came from and passes it to defaultProc.
class JtMessageHandler {
public:
    virtual ~JtMessageHandler();
    virtual JtLResult handleActivate(JtWParam wParam, unsigned int minimized, JtLParam lParam);
    virtual JtLResult handleAppMessage(JtMessage message, JtWParam wParam, JtLParam lParam);
    virtual JtLResult handleCaptureChanged(JtLParam gainingWindow);
    virtual JtLResult handleClose();
    virtual JtLResult handleCommand(JtWParam wParam, unsigned int notifyCode, JtLParam lParam);
    virtual JtLResult handleCreate(JtLParam createStruct);
    virtual JtLResult handleCtlColorEdit(JtWParam deviceContext, JtLParam control);
    virtual JtLResult handleCtlColorStatic(JtWParam deviceContext, JtLParam control);
    virtual JtLResult handleDeviceChange(JtWParam wParam, JtLParam lParam);
    virtual JtLResult handleDestroy();
    virtual JtLResult handleEnable(JtWParam enabled);
    virtual JtLResult handleEraseBackground(JtWParam deviceContext);
    virtual JtLResult handleGetDlgCode(JtLParam lParam);
    virtual JtLResult handleGetMinMaxInfo(JtLParam lParam);
    virtual JtLResult handleInitDialog(JtWParam wParam, JtLParam lParam);
    virtual JtLResult handleKeyDown(JtWParam key, JtLParam lParam);
    virtual JtLResult handleKeyUp(JtWParam key, JtLParam lParam);
    virtual JtLResult handleKillFocus(JtWParam gainingWindow);
    virtual JtLResult handleLeftButtonDown(JtWParam keyFlags, int x, int y);
    virtual JtLResult handleLeftButtonUp(JtWParam keyFlags, int x, int y);
    virtual JtLResult handleMouseMove(JtWParam keyFlags, int x, int y);
    virtual JtLResult handleNcCreate(JtLParam createStruct);
    virtual JtLResult handleNotify(JtWParam wParam, JtLParam lParam);
    virtual JtLResult handlePaint();
    virtual JtLResult handleRightButtonDown(JtWParam keyFlags, int x, int y);
    virtual JtLResult handleRightButtonUp(JtWParam keyFlags, int x, int y);
    virtual JtLResult handleSetFocus(JtWParam losingWindow);
    virtual JtLResult handleShowWindow(JtWParam wParam, JtLParam lParam);
    virtual JtLResult handleSize(JtWParam wParam, unsigned int width, unsigned int height);
    virtual JtLResult handleSysCommand(JtWParam wParam, unsigned int x, unsigned int y);
    virtual JtLResult handleTimer(JtWParam wParam, JtLParam lParam);
    virtual JtLResult handleUserMessage(JtMessage message, JtWParam wParam, JtLParam lParam);
    virtual JtLResult defaultProc(JtMessage message, JtWParam wParam, JtLParam lParam) = 0;
};
