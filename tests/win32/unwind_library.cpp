// A library of ours with nothing but what the test asks of it: it throws and catches
// its own exception, and looks modules up by name the way the runtime's start-up does.
#include <windows.h>

#include <new>
#include <stdexcept>

extern "C" __declspec(dllexport) int catchesItsOwnException(int kind) {
    try {
        if (kind == 0) throw std::runtime_error("thrown in the library");
        if (kind == 1) throw std::bad_alloc();
        throw kind;
    } catch (const std::exception&) {
        return 1;
    } catch (int) {
        return 2;
    }
}

extern "C" __declspec(dllexport) HMODULE moduleHandleByName(const char* name) {
    return GetModuleHandleA(name);
}
