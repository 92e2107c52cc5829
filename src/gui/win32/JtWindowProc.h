#pragma once
// The single window procedure of the framework's class, also installed on
// subclassed system windows. Windows only.
#ifndef _WIN32
#error "the window layer needs Windows"
#endif
#include <windows.h>

namespace jt {
LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
}
