#include "image/JtSharedImages.h"

#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

#include "image/PngDecoder.h"
#include "platform/Platform.h"

namespace {

// Keyed by the resource's bytes in the module: the same bytes are the same image,
// however the name was spelled to find them.
struct Entry {
    const void* data;
    size_t size;
    std::weak_ptr<const JtBitmap> image;
};

std::mutex& cacheLock() {
    static std::mutex lock;
    return lock;
}

std::vector<Entry>& cache() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

std::shared_ptr<const JtBitmap> loadSharedImageResource(const char* name, const char* type, int* error) {
    if (error) *error = kPngOk;
    jt::platform::ResourceBytes resource;
    // What is not there or empty the loader names as it always does.
    if (!name || !type || !jt::platform::findResource(name, type, resource) || !resource.data ||
        resource.size == 0)
        return std::shared_ptr<const JtBitmap>(loadImageResource(name, type, error));
    std::lock_guard<std::mutex> hold(cacheLock());
    std::vector<Entry>& entries = cache();
    Entry* slot = nullptr;
    for (Entry& e : entries) {
        if (e.data == resource.data && e.size == resource.size) {
            if (std::shared_ptr<const JtBitmap> image = e.image.lock()) return image;
            slot = &e;
            break;
        }
        if (!slot && e.image.expired()) slot = &e;
    }
    std::unique_ptr<JtBitmap> decoded = loadImageResource(name, type, error);
    if (!decoded) return nullptr;
    std::shared_ptr<const JtBitmap> image;
    try {
        image = std::shared_ptr<const JtBitmap>(decoded.release());
        if (slot)
            *slot = Entry{resource.data, resource.size, image};
        else
            entries.push_back(Entry{resource.data, resource.size, image});
    } catch (const std::bad_alloc&) {
        // Without room to remember it the image is still good, just not shared.
    }
    return image;
}
