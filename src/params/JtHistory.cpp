#include "params/JtHistory.h"

#include <new>

// Entry protocol (one writer): the entry's sequence number goes odd, the four values
// are stored with release ordering (so a reader that sees any of them also sees the
// odd number), then the number goes even again with a release store. A reader loads
// the number and the values with acquire ordering and the number once more; equal
// even numbers mean the values are one whole write. On x86 every one of these is a
// plain move.

JtHistory::JtHistory(int32_t capacity) : size_(0) {
    if (capacity > 0) {
        const auto count = static_cast<size_t>(capacity);
        values_.reset(new (std::nothrow) std::atomic<double>[4 * count]);
        sequence_.reset(new (std::nothrow) std::atomic<uint32_t>[count]);
        if (values_ && sequence_) {
            capacity_ = capacity;
            for (size_t i = 0; i < 4 * count; ++i) values_[i].store(0.0, std::memory_order_relaxed);
            for (size_t i = 0; i < count; ++i) sequence_[i].store(0, std::memory_order_relaxed);
        } else {
            values_.reset();
            sequence_.reset();
        }
    }
    size_.store(capacity_, std::memory_order_release);
}

void JtHistory::write(int32_t index, const JtHistoryEntry& entry) {
    std::atomic<uint32_t>& sequence = sequence_[index];
    const uint32_t s = sequence.load(std::memory_order_relaxed);
    sequence.store(s + 1u, std::memory_order_relaxed);
    values_[index].store(entry.firstLow, std::memory_order_release);
    values_[capacity_ + index].store(entry.firstHigh, std::memory_order_release);
    values_[2 * capacity_ + index].store(entry.secondLow, std::memory_order_release);
    values_[3 * capacity_ + index].store(entry.secondHigh, std::memory_order_release);
    sequence.store(s + 2u, std::memory_order_release);
}

void JtHistory::push(const JtHistoryEntry& entry) {
    if (clearRequested_.exchange(false, std::memory_order_acq_rel)) clear();
    const int32_t size = size_.load(std::memory_order_relaxed);
    if (size <= 0) return;
    const int32_t position = position_.load(std::memory_order_relaxed);
    write(position, entry);
    position_.store(position + 1 < size ? position + 1 : 0, std::memory_order_release);
    bump();
}

void JtHistory::clear() {
    const JtHistoryEntry centre;
    for (int32_t i = 0; i < capacity_; ++i) write(i, centre);
    position_.store(0, std::memory_order_release);
    bump();
}

void JtHistory::setSize(int32_t entries) {
    if (entries < 0) entries = 0;
    if (entries > capacity_) entries = capacity_;
    // The position first: a reader that still sees the old size then walks a ring
    // starting at 0, which is in range for either size.
    position_.store(0, std::memory_order_release);
    size_.store(entries, std::memory_order_release);
    clear();
}

bool JtHistory::entry(int32_t index, JtHistoryEntry& out) const {
    if (index < 0 || index >= capacity_) return false;
    const std::atomic<uint32_t>& sequence = sequence_[index];
    for (int tries = 0; tries < kReadTries; ++tries) {
        const uint32_t before = sequence.load(std::memory_order_acquire);
        if (before & 1u) continue;
        JtHistoryEntry copy;
        copy.firstLow = values_[index].load(std::memory_order_acquire);
        copy.firstHigh = values_[capacity_ + index].load(std::memory_order_acquire);
        copy.secondLow = values_[2 * capacity_ + index].load(std::memory_order_acquire);
        copy.secondHigh = values_[3 * capacity_ + index].load(std::memory_order_acquire);
        if (sequence.load(std::memory_order_relaxed) == before) {
            out = copy;
            return true;
        }
    }
    return false;
}

JtHistory::Ring JtHistory::ring() const {
    Ring r;
    const int32_t size = size_.load(std::memory_order_acquire);
    if (size <= 0) return r;
    int32_t position = position_.load(std::memory_order_acquire);
    // A ring grown between the two loads can show a position beyond the size read.
    if (position < 0 || position >= size) position = 0;
    r.size = size;
    r.position = position;
    return r;
}
