/*
 * Serves the platform functions from the C and C++ standard libraries. registerResource appends to
 * a table that findResource searches by name and type, and moduleFolder hands out the text
 * setModuleFolder last stored. Table and folder live in function-local statics, built at first use
 * and changed without a lock, so registering must not overlap lookups on another thread.
 */
#ifdef _WIN32
#error "portable platform is for native builds; Windows uses platform/win32"
#endif
#include <chrono>
#include <cstdio>
#include <string>

#include "base/JtText.h"
#include "platform/Platform.h"

namespace jt {
namespace platform {
namespace {

struct Registered {
    std::string name;
    std::string type;
    ResourceBytes bytes;
};

std::vector<Registered>& registry() {
    static std::vector<Registered> table;
    return table;
}

std::string& folderOverride() {
    static std::string folder = "./";
    return folder;
}

void* gModule = nullptr;

}  // namespace

void setModuleHandle(void* module) { gModule = module; }
void* moduleHandle() { return gModule; }

void registerResource(const char* name, const char* type, const unsigned char* data, size_t size) {
    registry().push_back(Registered{name, type, ResourceBytes{data, size}});
}

void clearRegisteredResources() { registry().clear(); }

// The returned name and type point into the table's own strings, so use them before the next
// registerResource or clearRegisteredResources, either of which may invalidate them.
bool registeredResource(size_t index, const char*& name, const char*& type, ResourceBytes& bytes) {
    if (index >= registry().size()) return false;
    const Registered& entry = registry()[index];
    name = entry.name.c_str();
    type = entry.type.c_str();
    bytes = entry.bytes;
    return true;
}

// The search runs from the newest entry back, so a later registration hides an earlier one of the
// same name and type, even when the later one is empty.
bool findResource(const char* name, const char* type, ResourceBytes& out) {
    out = ResourceBytes{};
    // Windows resource names and types are case-insensitive; so are ours.
    for (auto it = registry().rbegin(); it != registry().rend(); ++it) {
        if (jtEqualsNoCase(it->name.c_str(), name) && jtEqualsNoCase(it->type.c_str(), type)) {
            if (!it->bytes.data || it->bytes.size == 0) return false;
            out = it->bytes;
            return true;
        }
    }
    return false;
}

void setModuleFolder(const char* folder) {
    std::string f = folder ? folder : "";
    if (f.empty() || f.back() != '/') f += '/';
    folderOverride() = f;
}

bool moduleFolder(char* out, size_t size) {
    const std::string& f = folderOverride();
    if (!out || size == 0) return false;
    // The extra byte is the closing zero: "./" needs size 3.
    if (f.size() + 1 > size) {
        out[0] = '\0';
        return false;
    }
    jtCopyText(out, size, f.c_str());
    return true;
}

char pathSeparator() { return '/'; }

bool readFile(const char* path, size_t maxSize, std::vector<unsigned char>& out) {
    out.clear();
    if (!path) return false;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    bool ok = false;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long end = std::ftell(f);
        // ftell answers -1 on failure, so the sign is tested before the unsigned cast. The limit
        // is applied before any memory is requested.
        if (end >= 0 && static_cast<unsigned long>(end) <= maxSize && std::fseek(f, 0, SEEK_SET) == 0) {
            try {
                out.resize(static_cast<size_t>(end));
                // An empty file succeeds, as 0 bytes read equals size 0; a short read fails.
                ok = std::fread(out.data(), 1, out.size(), f) == out.size();
            } catch (...) {
                ok = false;
            }
        }
    }
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}

uint32_t tickCount() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace platform
}  // namespace jt
