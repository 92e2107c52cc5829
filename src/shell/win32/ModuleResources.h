#pragma once
// The module-resource object: one per loaded library, shared by every effect
// instance. It holds the instance handle DllMain recorded, so that the resource and
// window code find the embedded skin and register their window classes against the
// plug-in library rather than the host executable.
//
// Threads: created on first use and refreshed by createEffectInstance on the host's
// loading thread, without a lock (hosts create effects from one thread). Destroyed at
// process exit.
#include <windows.h>

class ModuleResources {
public:
    // The process-wide object, created on first call.
    static ModuleResources& instance();

    // Stores the handle and hands it to the platform layer, which the resource and
    // window code read it from.
    void setInstanceHandle(HINSTANCE handle);
    HINSTANCE instanceHandle() const { return handle_; }

private:
    ModuleResources() = default;
    ~ModuleResources();
    ModuleResources(const ModuleResources&) = delete;
    ModuleResources& operator=(const ModuleResources&) = delete;

    HINSTANCE handle_ = nullptr;
};
