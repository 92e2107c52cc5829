#pragma once
// A 16-byte text written by one thread at a time (the audio thread, or whoever holds
// the effect's processing ownership for a reset) and read by any number of others,
// never seen half-written.
//
// Protocol. The text lives in one of kDepth buffers; visible_ points at the one last
// published, or at a constant empty text after clear(). A publication fills the
// buffer after the visible one (never the visible one itself), then swings visible_
// with a release store; a sequence counter is odd while a publication is under way.
// - read() is the exact reader: it copies the visible buffer with atomic loads and
//   retries when the counter was odd or moved, so its copy is always a text that was
//   published, and it is free of data races in the C++ sense.
// - location() is the feature location for readers that dereference a "char*"
//   feature directly (the editor's text controls): it holds an atomic text pointer,
//   to be loaded with acquire ordering. The buffer it points at is rewritten only by
//   the kDepth-1'th publication after it (clears use the constant empty text and
//   rewrite nothing), and publications come at most once per update interval (a
//   tenth of a second of audio), so such a reader has that long to copy the text.
//
// publish/clear: writer only, wait-free, no allocation. read/text: any thread, no
// allocation, no lock (read retries while a publication of a few stores is under way).
#include <atomic>
#include <cstddef>
#include <cstdint>

class PublishedText {
public:
    static constexpr size_t kSize = 16;
    static constexpr int kDepth = 4;

    PublishedText();
    PublishedText(const PublishedText&) = delete;
    PublishedText& operator=(const PublishedText&) = delete;

    // Publishes at most kSize - 1 characters of text; an empty or null text clears.
    void publish(const char* text);
    void clear();

    // Copies the last published text into dst (bounded by size, always terminated).
    void read(char* dst, size_t size) const;

    // The location of the visible text pointer, for a "char*" feature.
    const void* location() const { return &visible_; }
    const char* text() const { return visible_.load(std::memory_order_acquire); }
    // True when text is one of this object's buffers or its empty text (test aid).
    bool owns(const char* text) const;

    // Test aid: a function the writer calls with every text it publishes (not with
    // clears), after it became visible. Null (the default) in the product.
    using Observer = void (*)(const PublishedText* source, const char* text);
    static void setObserver(Observer observer) { observer_.store(observer, std::memory_order_release); }

private:
    static constexpr size_t kWords = kSize / 4;
    struct Buffer {
        std::atomic<uint32_t> words[kWords];
    };

    Buffer buffers_[kDepth];
    std::atomic<uint32_t> sequence_{0};
    std::atomic<const char*> visible_;
    int next_ = 0;  // writer only: the buffer the next publication fills
    static std::atomic<Observer> observer_;
};
