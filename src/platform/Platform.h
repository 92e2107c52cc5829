#pragma once
// The narrow seam to the operating system. win32/ implements it with KERNEL32 for
// the plug-in; portable/ implements it for native builds (resources registered from
// the same files the .rc script embeds, POSIX files, steady_clock).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace jt {
namespace platform {

struct ResourceBytes {
    const unsigned char* data = nullptr;
    size_t size = 0;
};

// Records the module (the plug-in library) whose resources and folder are used.
// On Windows this is the HINSTANCE that DllMain receives; native builds ignore it.
void setModuleHandle(void* module);
void* moduleHandle();

// Finds a named resource of the given type in the plug-in module. The bytes stay
// valid for the life of the module. Missing or empty resources give false.
bool findResource(const char* name, const char* type, ResourceBytes& out);

// Writes the module's own folder, ending in a path separator, into a bounded field.
// Returns false (and an empty text) when the path does not fit.
bool moduleFolder(char* out, size_t size);

// The separator the folder uses ('\\' on Windows, '/' elsewhere).
char pathSeparator();

// Reads a whole file. Files larger than maxSize, unreadable files and allocation
// failures give false with out cleared.
bool readFile(const char* path, size_t maxSize, std::vector<unsigned char>& out);

// Milliseconds from an arbitrary start, wrapping at 2^32 like GetTickCount.
uint32_t tickCount();

#ifndef _WIN32
// Native builds: makes bytes findable by findResource (tests and tools register the
// files the Windows build embeds). The bytes are not copied.
void registerResource(const char* name, const char* type, const unsigned char* data, size_t size);
void clearRegisteredResources();
// Native builds: the registered resources in the order they were registered (a tool
// lists them); false for an index beyond the last.
bool registeredResource(size_t index, const char*& name, const char*& type, ResourceBytes& bytes);
// Native builds: overrides the module folder (tests point it at a fixture folder).
void setModuleFolder(const char* folder);
#endif

}  // namespace platform
}  // namespace jt
