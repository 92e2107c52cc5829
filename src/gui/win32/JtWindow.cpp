#include "gui/win32/JtWindow.h"

#include <array>
#include <atomic>
#include <cstdio>

#include "gui/win32/JtWindowProc.h"
#include "platform/Platform.h"

namespace {
constexpr UINT kUserFirst = 0x0400;  // WM_USER
constexpr UINT kAppFirst = 0x8000;   // WM_APP
constexpr UINT kAppEnd = 0xC000;     // registered messages start here

int signedLow(LPARAM lParam) { return static_cast<short>(static_cast<WORD>(static_cast<DWORD_PTR>(lParam) & 0xFFFF)); }
int signedHigh(LPARAM lParam) {
    return static_cast<short>(static_cast<WORD>((static_cast<DWORD_PTR>(lParam) >> 16) & 0xFFFF));
}
unsigned int unsignedLow(LPARAM lParam) { return static_cast<unsigned int>(static_cast<DWORD_PTR>(lParam) & 0xFFFF); }
unsigned int unsignedHigh(LPARAM lParam) {
    return static_cast<unsigned int>((static_cast<DWORD_PTR>(lParam) >> 16) & 0xFFFF);
}

HINSTANCE module() { return static_cast<HINSTANCE>(jt::platform::moduleHandle()); }

LRESULT dispatch(JtWindow& w, UINT message, WPARAM wParam, LPARAM lParam) {
    const JtWParam wp = static_cast<JtWParam>(wParam);
    const JtLParam lp = static_cast<JtLParam>(lParam);
    const auto hiWord = static_cast<unsigned int>((wp >> 16) & 0xFFFF);
    switch (message) {
        case WM_ACTIVATE: return w.handleActivate(wp, hiWord, lp);
        case WM_CAPTURECHANGED: return w.handleCaptureChanged(lp);
        case WM_CLOSE: return w.handleClose();
        case WM_COMMAND: return w.handleCommand(wp, hiWord, lp);
        case WM_CREATE: return w.handleCreate(lp);
        case WM_CTLCOLOREDIT: return w.handleCtlColorEdit(wp, lp);
        case WM_CTLCOLORSTATIC: return w.handleCtlColorStatic(wp, lp);
        case WM_DEVICECHANGE: return w.handleDeviceChange(wp, lp);
        case WM_DESTROY: return w.handleDestroy();
        case WM_ENABLE: return w.handleEnable(wp);
        case WM_ERASEBKGND: return w.handleEraseBackground(wp);
        case WM_GETDLGCODE: return w.handleGetDlgCode(lp);
        case WM_GETMINMAXINFO: return w.handleGetMinMaxInfo(lp);
        case WM_INITDIALOG: return w.handleInitDialog(wp, lp);
        case WM_KEYDOWN: return w.handleKeyDown(wp, lp);
        case WM_KEYUP: return w.handleKeyUp(wp, lp);
        case WM_KILLFOCUS: return w.handleKillFocus(wp);
        case WM_LBUTTONDOWN: return w.handleLeftButtonDown(wp, signedLow(lParam), signedHigh(lParam));
        case WM_LBUTTONUP: return w.handleLeftButtonUp(wp, signedLow(lParam), signedHigh(lParam));
        case WM_MOUSEMOVE: return w.handleMouseMove(wp, signedLow(lParam), signedHigh(lParam));
        case WM_NCCREATE: return w.handleNcCreate(lp);
        case WM_NOTIFY: return w.handleNotify(wp, lp);
        case WM_PAINT: return w.handlePaint();
        case WM_RBUTTONDOWN: return w.handleRightButtonDown(wp, signedLow(lParam), signedHigh(lParam));
        case WM_RBUTTONUP: return w.handleRightButtonUp(wp, signedLow(lParam), signedHigh(lParam));
        case WM_SETFOCUS: return w.handleSetFocus(wp);
        case WM_SHOWWINDOW: return w.handleShowWindow(wp, lp);
        case WM_SIZE: return w.handleSize(wp, unsignedLow(lParam), unsignedHigh(lParam));
        case WM_SYSCOMMAND: return w.handleSysCommand(wp, unsignedLow(lParam), unsignedHigh(lParam));
        case WM_TIMER: return w.handleTimer(wp, lp);
        default: break;
    }
    if (message >= kUserFirst && message < kAppFirst) return w.handleUserMessage(message, wp, lp);
    if (message >= kAppFirst && message < kAppEnd) return w.handleAppMessage(message, wp, lp);
    return w.defaultProc(message, wp, lp);
}

// Commands and private messages belong to whoever embeds the window.
bool forwardToParent(JtWindowHandle window, UINT message, JtWParam wParam, JtLParam lParam, JtLResult& result) {
    HWND parent = window ? GetParent(window) : nullptr;
    if (!parent || !IsWindow(parent)) return false;
    result = SendMessageA(parent, message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
    return true;
}
}  // namespace

namespace jt {
LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        auto* bound = reinterpret_cast<JtWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (bound) {
            const LRESULT result = dispatch(*bound, message, wParam, lParam);
            // The last message a window gets: the object no longer has a window, and
            // a later create makes a new one instead of trusting a recycled handle.
            if (message == WM_NCDESTROY) {
                SetWindowLongPtrA(window, GWLP_USERDATA, 0);
                bound->setHandle(nullptr);
            }
            return result;
        }
        if (message != WM_NCCREATE) return DefWindowProcA(window, message, wParam, lParam);
        const auto* params = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        auto* object = params ? static_cast<JtWindow*>(params->lpCreateParams) : nullptr;
        if (!object) return -1;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
        object->setHandle(window);
        return dispatch(*object, message, wParam, lParam);
    } catch (...) {
        // Nothing may unwind through the system's message dispatch.
        return -1;
    }
}
}  // namespace jt

JtWindowBase::~JtWindowBase() = default;
void JtWindowBase::setHandle(JtWindowHandle window) { handle = window; }
JtWindowHandle JtWindowBase::getHandle() { return handle; }

JtWindow::JtWindow() = default;
JtWindow::~JtWindow() {
    // Owners destroy the window first; if one did not, its messages must not reach a
    // destroyed object.
    if (handle && IsWindow(handle) &&
        GetWindowLongPtrA(handle, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this)) {
        SetWindowLongPtrA(handle, GWLP_USERDATA, 0);
    }
}

void JtWindow::prepareCreateParams(tagCREATESTRUCTA* params, JtWindowHandle parent) {
    *params = CREATESTRUCTA{};
    params->lpCreateParams = nullptr;
    params->hInstance = module();
    params->hMenu = nullptr;
    params->hwndParent = parent;
    params->cx = CW_USEDEFAULT;
    params->cy = CW_USEDEFAULT;
    params->x = CW_USEDEFAULT;
    params->y = CW_USEDEFAULT;
    params->style = 0;
    params->lpszName = nullptr;
    params->lpszClass = nullptr;
    params->dwExStyle = 0;
}

JtWindowHandle JtWindow::create(JtWindowHandle parent) {
    if (handle && IsWindow(handle)) return handle;
    handle = nullptr;
    CREATESTRUCTA params;
    prepareCreateParams(&params, parent);
    fillCreateParams(&params);
    // windowProc binds the object on WM_NCCREATE, before any other message arrives.
    HWND made = CreateWindowExA(params.dwExStyle, getClassName(), params.lpszName, params.style, params.x, params.y,
                                params.cx, params.cy, params.hwndParent, params.hMenu, params.hInstance, this);
    if (!made) handle = nullptr;  // a window refused after WM_NCCREATE leaves no stale handle
    return made;
}

namespace {
// The module's one class. Registering it is a round trip to the window system and a
// cursor lookup, which every new view of every instance would otherwise repeat; it
// is retried only until it succeeds (or finds the class already there).
std::atomic<bool> classRegistered{false};

const char* moduleClassName() {
    static const auto name = [] {
        std::array<char, 64> text{};
        std::snprintf(text.data(), text.size(), "JtWinClass_%p_%p", static_cast<void*>(module()),
                      reinterpret_cast<void*>(&jt::windowProc));
        return text;
    }();
    return name.data();
}
}  // namespace

const char* JtWindow::getClassName() {
    const char* name = moduleClassName();
    if (classRegistered.load(std::memory_order_acquire)) return name;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(WNDCLASSEXA);
    wc.style = 0;
    wc.lpfnWndProc = &jt::windowProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = module();
    wc.hIcon = nullptr;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = nullptr;  // painting copies the back buffer; nothing to erase
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = name;
    wc.hIconSm = nullptr;
    // The class lives as long as the module; a library loaded again at the same
    // address finds it still there.
    if (RegisterClassExA(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS)
        classRegistered.store(true, std::memory_order_release);
    return name;
}

JtLResult JtWindow::handleAppMessage(JtMessage message, JtWParam wParam, JtLParam lParam) {
    JtLResult result = 0;
    if (forwardToParent(handle, message, wParam, lParam, result)) return result;
    return defaultProc(message, wParam, lParam);
}

JtLResult JtWindow::handleCommand(JtWParam wParam, unsigned int, JtLParam lParam) {
    JtLResult result = 0;
    if (forwardToParent(handle, WM_COMMAND, wParam, lParam, result)) return result;
    return defaultProc(WM_COMMAND, wParam, lParam);
}

JtLResult JtWindow::defaultProc(JtMessage message, JtWParam wParam, JtLParam lParam) {
    return DefWindowProcA(handle, message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}
