#include "analysis/PublishedText.h"

#include <cstring>
#include <thread>

static_assert(sizeof(std::atomic<const char*>) == sizeof(const char*),
              "the feature location is read as a text pointer");
static_assert(sizeof(std::atomic<uint32_t>) == 4, "buffers are read as plain bytes");
static_assert(std::atomic<uint32_t>::is_always_lock_free, "lock-free words");
static_assert(std::atomic<const char*>::is_always_lock_free, "lock-free pointer");

namespace {
const char kEmptyText[PublishedText::kSize] = {};

const char* bufferText(const std::atomic<uint32_t>* words) { return reinterpret_cast<const char*>(words); }
}  // namespace

std::atomic<PublishedText::Observer> PublishedText::observer_{nullptr};

PublishedText::PublishedText() : visible_(kEmptyText) {
    for (Buffer& b : buffers_)
        for (auto& w : b.words) w.store(0, std::memory_order_relaxed);
}

void PublishedText::publish(const char* text) {
    if (!text || !text[0]) {
        clear();
        return;
    }
    unsigned char bytes[kSize] = {};
    for (size_t i = 0; i + 1 < kSize && text[i]; ++i) bytes[i] = static_cast<unsigned char>(text[i]);
    // next_ is always one past the last buffer published, so never the visible one.
    Buffer& target = buffers_[next_];
    // Release stores of the words (rather than a fence, which ThreadSanitizer does not
    // model): a reader that loads a new word also sees the odd count stored before it.
    const uint32_t seq = sequence_.load(std::memory_order_relaxed);
    sequence_.store(seq + 1, std::memory_order_relaxed);
    for (size_t i = 0; i < kWords; ++i) {
        uint32_t word;
        std::memcpy(&word, bytes + 4 * i, 4);
        target.words[i].store(word, std::memory_order_release);
    }
    visible_.store(bufferText(target.words), std::memory_order_release);
    sequence_.store(seq + 2, std::memory_order_release);
    next_ = next_ + 1 == kDepth ? 0 : next_ + 1;
    if (Observer observer = observer_.load(std::memory_order_acquire))
        observer(this, reinterpret_cast<const char*>(bytes));
}

void PublishedText::clear() {
    const uint32_t seq = sequence_.load(std::memory_order_relaxed);
    sequence_.store(seq + 1, std::memory_order_relaxed);
    visible_.store(kEmptyText, std::memory_order_release);
    sequence_.store(seq + 2, std::memory_order_release);
}

bool PublishedText::owns(const char* text) const {
    if (text == kEmptyText) return true;
    for (const Buffer& b : buffers_)
        if (text == bufferText(b.words)) return true;
    return false;
}

void PublishedText::read(char* dst, size_t size) const {
    if (!dst || size == 0) return;
    unsigned char bytes[kSize] = {};
    for (int attempt = 1;; ++attempt) {
        // A publication is a handful of stores; should the writer be descheduled in
        // the middle of one, give it the processor rather than spin through a quantum.
        if (attempt % 64 == 0) std::this_thread::yield();
        const uint32_t before = sequence_.load(std::memory_order_acquire);
        if (before & 1u) continue;
        const char* visible = visible_.load(std::memory_order_acquire);
        const Buffer* source = nullptr;
        for (const Buffer& b : buffers_)
            if (visible == bufferText(b.words)) source = &b;
        for (size_t i = 0; i < kWords; ++i) {
            // Acquire loads keep the second look at the count behind them.
            const uint32_t word = source ? source->words[i].load(std::memory_order_acquire) : 0u;
            std::memcpy(bytes + 4 * i, &word, 4);
        }
        if (sequence_.load(std::memory_order_relaxed) == before) break;
    }
    size_t n = 0;
    while (n + 1 < size && n < kSize && bytes[n]) {
        dst[n] = static_cast<char>(bytes[n]);
        ++n;
    }
    dst[n] = '\0';
}
