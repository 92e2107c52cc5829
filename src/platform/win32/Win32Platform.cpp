/*
 * Serves the platform functions through Win32 calls. Resource lookups and the folder query both
 * ask moduleHandle which module they concern, so setModuleHandle has to come first when the
 * resources sit in another module than this code. File reads are independent of the module and
 * report each failure as false with an empty result.
 */
#ifndef _WIN32
#error "win32 platform needs Windows; native builds use platform/portable"
#endif
#include <windows.h>

#include "base/JtText.h"
#include "platform/Platform.h"

namespace jt {
namespace platform {
namespace {
HMODULE gModule = nullptr;
}

void setModuleHandle(void* module) { gModule = static_cast<HMODULE>(module); }

void* moduleHandle() {
    if (gModule) return gModule;
    // Static builds (tests, tools) have no DllMain: use the module this code is in.
    HMODULE self = nullptr;
    // FROM_ADDRESS makes the second argument an address inside the wanted module instead of a
    // name. UNCHANGED_REFCOUNT takes no reference, so no FreeLibrary is owed.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&moduleHandle), &self);
    return self;
}

bool findResource(const char* name, const char* type, ResourceBytes& out) {
    out = ResourceBytes{};
    if (!name || !type) return false;
    HMODULE module = static_cast<HMODULE>(moduleHandle());
    HRSRC info = FindResourceA(module, name, type);
    if (!info) return false;
    DWORD size = SizeofResource(module, info);
    HGLOBAL handle = LoadResource(module, info);
    const void* data = handle ? LockResource(handle) : nullptr;
    if (!data || size == 0) return false;
    out.data = static_cast<const unsigned char*>(data);
    out.size = size;
    return true;
}

bool moduleFolder(char* out, size_t size) {
    if (!out || size == 0) return false;
    out[0] = '\0';
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(static_cast<HMODULE>(moduleHandle()), path, MAX_PATH);
    // A path that does not fit is cut and reported as MAX_PATH, hence the upper test.
    if (n == 0 || n >= MAX_PATH) return false;
    // cut ends just behind the last separator: "C:\fx\a.dll" has n = 11 and cut = 6, leaving
    // "C:\fx\", which needs 7 bytes in out.
    DWORD cut = n;
    while (cut > 0 && path[cut - 1] != '\\' && path[cut - 1] != '/') --cut;
    if (cut == 0 || cut + 1 > size) return false;
    path[cut] = '\0';
    jtCopyText(out, size, path);
    return true;
}

char pathSeparator() { return '\\'; }

bool readFile(const char* path, size_t maxSize, std::vector<unsigned char>& out) {
    out.clear();
    if (!path) return false;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = false;
    LARGE_INTEGER size;
    if (GetFileSizeEx(file, &size) && size.QuadPart >= 0 &&
        static_cast<unsigned long long>(size.QuadPart) <= maxSize) {
        // Catching a failed resize here lets control reach CloseHandle.
        try {
            out.resize(static_cast<size_t>(size.QuadPart));
            DWORD got = 0;
            // An empty file succeeds without a read. ReadFile can report success with fewer bytes
            // than asked for, so the count is compared too.
            ok = out.empty() || (ReadFile(file, out.data(), static_cast<DWORD>(out.size()), &got, nullptr) &&
                                 got == out.size());
        } catch (...) {
            ok = false;
        }
    }
    CloseHandle(file);
    if (!ok) out.clear();
    return ok;
}

// Unsigned subtraction stays right across the wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
uint32_t tickCount() { return GetTickCount(); }

}  // namespace platform
}  // namespace jt
