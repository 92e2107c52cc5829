// Where the 32-bit library's unwind tables are registered when it loads.
//
// The 32-bit runtime unwinds with DWARF tables, which its start-up code registers when
// the library loads. Before registering, it asks the system whether the toolchain's
// shared runtime (libgcc_s_dw2-1.dll) is loaded in the process, and if so registers
// the tables with that one instead. Both are wrong for a library that carries its own
// runtime, as ours does:
// - the unwinder that runs when our code throws is our own copy, and it only looks in
//   its own registry: in a host that has the shared runtime loaded (hosts built with
//   the same toolchain often do), every exception in the plug-in, even one it catches
//   itself, ends the host's process;
// - under Wine the question alone costs a search of every directory on the search path
//   for that file, each time the library is loaded.
// So the start-up code's one lookup by name gets "not loaded" for that name, and the
// tables always go to our own unwinder. Every other lookup answers as the system does.
// The start-up code's import slot for GetModuleHandleA is defined here, which the
// linker takes instead of the system library's; any other call through it gets the
// system's answer.
#if defined(__i386__)
#include <windows.h>

namespace {

bool isSharedRuntimeName(LPCSTR name) {
    static const char kSharedRuntime[] = "libgcc_s_dw2-1.dll";
    for (size_t i = 0;; ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kSharedRuntime[i]) return false;
        if (c == '\0') return true;
    }
}

HMODULE WINAPI moduleHandleByName(LPCSTR name) {
    if (name && isSharedRuntimeName(name)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    HMODULE module = nullptr;
    return GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, name, &module) ? module : nullptr;
}

}  // namespace

// The import slot's own name, which the start-up code's call goes through.
extern "C" HMODULE(WINAPI* const gModuleHandleSlot)(LPCSTR) __asm__("__imp__GetModuleHandleA@4");
extern "C" HMODULE(WINAPI* const gModuleHandleSlot)(LPCSTR) = moduleHandleByName;
#endif
