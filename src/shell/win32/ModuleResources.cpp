#ifndef _WIN32
#error "the module-resource object belongs to the Windows library"
#endif
#include "shell/win32/ModuleResources.h"

#include "platform/Platform.h"

ModuleResources& ModuleResources::instance() {
    static ModuleResources object;
    return object;
}

void ModuleResources::setInstanceHandle(HINSTANCE handle) {
    handle_ = handle;
    jt::platform::setModuleHandle(handle);
}

ModuleResources::~ModuleResources() {
    // Code that runs after us at exit must not find a handle of an unloaded module.
    jt::platform::setModuleHandle(nullptr);
}
