/*
 * Gives each window message handler a default that rebuilds the message's wParam and lParam from
 * the handler's arguments and hands them to the virtual defaultProc, whose result is returned
 * unchanged. Handlers that received raw parameters pass them straight on, while mouse, size and
 * system command handlers go through the packing helpers first. An override that still wants the
 * default behaviour calls the base handler with its own arguments.
 */
#ifndef _WIN32
#error "the window layer needs Windows"
#endif
#include "gui/win32/JtMessageHandler.h"

#include <windows.h>

namespace {
// Mouse handlers get the key flags and signed coordinates; the message carried the
// flags in the low word of wParam and x, y in the two words of lParam.
JtWParam packFlags(JtWParam keyFlags) { return keyFlags & 0xFFFFu; }

// The cast to 16 bits keeps the two's complement pattern of negative coordinates, which occur
// while the mouse is captured or on a monitor left of or above the primary one. For x = -1 and y =
// 5 the words are 0xFFFF and 0x0005, giving 0x0005FFFF; without the cast the sign bits of x would
// overwrite y.
JtLParam packPoint(int x, int y) {
    const auto low = static_cast<std::uint32_t>(static_cast<std::uint16_t>(x));
    const auto high = static_cast<std::uint32_t>(static_cast<std::uint16_t>(y));
    // Zero-extended like MAKELPARAM, so a 64-bit build hands on the lParam it was given.
    return static_cast<JtLParam>(static_cast<std::uintptr_t>(low | (high << 16)));
}

// For unsigned words: the masks keep the values within 0 to 65535, so passing through int loses
// nothing. A width of 640 and a height of 480 become 0x01E00280.
JtLParam packWords(unsigned int low, unsigned int high) {
    return packPoint(static_cast<int>(low & 0xFFFFu), static_cast<int>(high & 0xFFFFu));
}
}  // namespace

JtMessageHandler::~JtMessageHandler() = default;

// The minimized argument is unnamed because wParam is passed whole and still holds that state in
// its high word.
JtLResult JtMessageHandler::handleActivate(JtWParam wParam, unsigned int, JtLParam lParam) {
    return defaultProc(WM_ACTIVATE, wParam, lParam);
}
// The message number is an argument here, as in handleUserMessage, because one handler serves a
// range of messages; the number must be passed on unchanged.
JtLResult JtMessageHandler::handleAppMessage(JtMessage message, JtWParam wParam, JtLParam lParam) {
    return defaultProc(message, wParam, lParam);
}
JtLResult JtMessageHandler::handleCaptureChanged(JtLParam gainingWindow) {
    return defaultProc(WM_CAPTURECHANGED, 0, gainingWindow);
}
JtLResult JtMessageHandler::handleClose() { return defaultProc(WM_CLOSE, 0, 0); }
// As with handleActivate, the unnamed notification code is already in the high word of wParam.
JtLResult JtMessageHandler::handleCommand(JtWParam wParam, unsigned int, JtLParam lParam) {
    return defaultProc(WM_COMMAND, wParam, lParam);
}
// createStruct is the address of a CREATESTRUCT. An override that returns -1 makes the window
// creation fail.
JtLResult JtMessageHandler::handleCreate(JtLParam createStruct) { return defaultProc(WM_CREATE, 0, createStruct); }
JtLResult JtMessageHandler::handleCtlColorEdit(JtWParam deviceContext, JtLParam control) {
    return defaultProc(WM_CTLCOLOREDIT, deviceContext, control);
}
JtLResult JtMessageHandler::handleCtlColorStatic(JtWParam deviceContext, JtLParam control) {
    return defaultProc(WM_CTLCOLORSTATIC, deviceContext, control);
}
JtLResult JtMessageHandler::handleDeviceChange(JtWParam wParam, JtLParam lParam) {
    return defaultProc(WM_DEVICECHANGE, wParam, lParam);
}
JtLResult JtMessageHandler::handleDestroy() { return defaultProc(WM_DESTROY, 0, 0); }
JtLResult JtMessageHandler::handleEnable(JtWParam enabled) { return defaultProc(WM_ENABLE, enabled, 0); }
// A nonzero result tells the system that the background has been erased; zero leaves it marked for
// erasing.
JtLResult JtMessageHandler::handleEraseBackground(JtWParam deviceContext) {
    return defaultProc(WM_ERASEBKGND, deviceContext, 0);
}
JtLResult JtMessageHandler::handleGetDlgCode(JtLParam lParam) { return defaultProc(WM_GETDLGCODE, 0, lParam); }
JtLResult JtMessageHandler::handleGetMinMaxInfo(JtLParam lParam) { return defaultProc(WM_GETMINMAXINFO, 0, lParam); }
JtLResult JtMessageHandler::handleInitDialog(JtWParam wParam, JtLParam lParam) {
    return defaultProc(WM_INITDIALOG, wParam, lParam);
}
JtLResult JtMessageHandler::handleKeyDown(JtWParam key, JtLParam lParam) { return defaultProc(WM_KEYDOWN, key, lParam); }
JtLResult JtMessageHandler::handleKeyUp(JtWParam key, JtLParam lParam) { return defaultProc(WM_KEYUP, key, lParam); }
JtLResult JtMessageHandler::handleKillFocus(JtWParam gainingWindow) { return defaultProc(WM_KILLFOCUS, gainingWindow, 0); }
// The coordinates are relative to the client area and go back as signed words, as in the other
// mouse handlers.
JtLResult JtMessageHandler::handleLeftButtonDown(JtWParam keyFlags, int x, int y) {
    return defaultProc(WM_LBUTTONDOWN, packFlags(keyFlags), packPoint(x, y));
}
JtLResult JtMessageHandler::handleLeftButtonUp(JtWParam keyFlags, int x, int y) {
    return defaultProc(WM_LBUTTONUP, packFlags(keyFlags), packPoint(x, y));
}
JtLResult JtMessageHandler::handleMouseMove(JtWParam keyFlags, int x, int y) {
    return defaultProc(WM_MOUSEMOVE, packFlags(keyFlags), packPoint(x, y));
}
// Here zero, not -1, stops the creation of the window, so an override must not reuse the result
// convention of handleCreate.
JtLResult JtMessageHandler::handleNcCreate(JtLParam createStruct) { return defaultProc(WM_NCCREATE, 0, createStruct); }
JtLResult JtMessageHandler::handleNotify(JtWParam wParam, JtLParam lParam) { return defaultProc(WM_NOTIFY, wParam, lParam); }
// WM_PAINT keeps coming while the window has an update region. An override that does not call this
// default must validate the region itself, for example with BeginPaint and EndPaint.
JtLResult JtMessageHandler::handlePaint() { return defaultProc(WM_PAINT, 0, 0); }
JtLResult JtMessageHandler::handleRightButtonDown(JtWParam keyFlags, int x, int y) {
    return defaultProc(WM_RBUTTONDOWN, packFlags(keyFlags), packPoint(x, y));
}
JtLResult JtMessageHandler::handleRightButtonUp(JtWParam keyFlags, int x, int y) {
    return defaultProc(WM_RBUTTONUP, packFlags(keyFlags), packPoint(x, y));
}
JtLResult JtMessageHandler::handleSetFocus(JtWParam losingWindow) { return defaultProc(WM_SETFOCUS, losingWindow, 0); }
JtLResult JtMessageHandler::handleShowWindow(JtWParam wParam, JtLParam lParam) {
    return defaultProc(WM_SHOWWINDOW, wParam, lParam);
}
// wParam tells how the window was resized, such as minimized or maximized; the new client size
// travels in lParam, width in the low word.
JtLResult JtMessageHandler::handleSize(JtWParam wParam, unsigned int width, unsigned int height) {
    return defaultProc(WM_SIZE, wParam, packWords(width, height));
}
// wParam is passed unmasked, since the system uses its low four bits internally and the default
// procedure expects them intact.
JtLResult JtMessageHandler::handleSysCommand(JtWParam wParam, unsigned int x, unsigned int y) {
    return defaultProc(WM_SYSCOMMAND, wParam, packWords(x, y));
}
JtLResult JtMessageHandler::handleTimer(JtWParam wParam, JtLParam lParam) { return defaultProc(WM_TIMER, wParam, lParam); }
JtLResult JtMessageHandler::handleUserMessage(JtMessage message, JtWParam wParam, JtLParam lParam) {
    return defaultProc(message, wParam, lParam);
}
