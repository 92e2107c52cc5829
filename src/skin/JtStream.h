#pragma once
// Byte sources for the line reader: the embedded skin text (memory) and the skin
// font description files (disk). All operations run on the thread that loads the
// skin (plug-in creation or the editor's thread); none lock.
#include <cstddef>
#include <cstdint>
#include <vector>

class JtStream {
public:
    virtual ~JtStream() = default;
    // Whether the source can deliver bytes at all.
    virtual bool isOpen() const = 0;
    // Copies up to maxBytes into buffer; 0 at the end or when not open.
    virtual size_t read(void* buffer, size_t maxBytes) = 0;
};

// A stream over memory it does not own (the module's locked resource data).
class JtMemoryStream : public JtStream {
public:
    JtMemoryStream() = default;
    JtMemoryStream(const void* data, size_t size) { assign(data, size); }

    // A null data pointer leaves the stream not open.
    void assign(const void* data, size_t size);

    bool isOpen() const override { return begin_ != nullptr; }
    size_t read(void* buffer, size_t maxBytes) override;

private:
    const unsigned char* begin_ = nullptr;
    const unsigned char* end_ = nullptr;
    const unsigned char* position_ = nullptr;
};

// A stream over a file. The platform seam offers whole-file reads only, so the
// file is read once at construction (bounded by kMaxFileBytes: skin font
// descriptions are a few kilobytes) and then delivered like memory. Allocates.
class JtFileStream : public JtStream {
public:
    static constexpr size_t kMaxFileBytes = size_t{1} << 20;

    explicit JtFileStream(const char* path);

    bool isOpen() const override { return open_; }
    size_t read(void* buffer, size_t maxBytes) override;

private:
    std::vector<unsigned char> bytes_;
    size_t position_ = 0;
    bool open_ = false;
};
