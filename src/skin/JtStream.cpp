/*
 * Both streams copy from one contiguous range and advance a position, so repeated reads deliver
 * consecutive pieces until 0.
 */
#include "skin/JtStream.h"

#include <cstring>

#include "platform/Platform.h"

void JtMemoryStream::assign(const void* data, size_t size) {
    begin_ = static_cast<const unsigned char*>(data);
    end_ = begin_ ? begin_ + size : nullptr;
    position_ = begin_;
}

size_t JtMemoryStream::read(void* buffer, size_t maxBytes) {
    if (!isOpen() || !buffer) return 0;
    const size_t left = static_cast<size_t>(end_ - position_);
    // With 10 bytes left, reads of 4 return 4, 4, 2, then 0.
    const size_t n = maxBytes < left ? maxBytes : left;
    if (n) std::memcpy(buffer, position_, n);
    position_ += n;
    return n;
}

JtFileStream::JtFileStream(const char* path) {
    open_ = path && jt::platform::readFile(path, kMaxFileBytes, bytes_);
}

size_t JtFileStream::read(void* buffer, size_t maxBytes) {
    if (!open_ || !buffer) return 0;
    const size_t left = bytes_.size() - position_;
    const size_t n = maxBytes < left ? maxBytes : left;
    // An empty vector's data() may be null, which memcpy must not get even for zero bytes.
    if (n) std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
}
