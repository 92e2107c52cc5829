#pragma once
// A ring of value pairs a plug-in publishes as a "JtHistory" feature: each entry is
// two strokes (first low/high, second low/high) as amplitudes, 0 the centre, +1 the
// top, -1 the bottom of whatever draws them. One writer (normally the audio thread)
// appends entries; any number of readers (the editor) copy them.
//
// What a reader may rely on, whenever it looks:
// - size() is the number of entries in the ring, 0 ... capacity(); the arrays behind
//   it always hold capacity() entries, so no index a reader derives from size() and
//   writePosition() leaves them, even when the writer resized between the two loads
//   (readNewest clamps that case).
// - writePosition() is the entry written next; the one before it (cyclically) is the
//   newest, and it was complete before the position moved past it (release store).
// - changeCounter() moves with every write (push, clear, setSize); equal counters at
//   two looks mean nothing was written in between (up to 2^32 writes).
// - An entry is never torn: each carries a sequence number that is odd while the
//   writer fills it, and entry() retries until it copied one whole entry as written.
//
// Writer: push, clear, setSize - wait-free, no allocation, no lock. requestClear may
// be called on any thread: the writer applies it at its next push (a reset asked for
// by the editor is handed to the audio thread instead of racing with it).
// Readers: any thread, no allocation, no lock; entry() gives up after a few retries
// while the writer keeps rewriting that very entry, and says so.
#include <atomic>
#include <cstdint>
#include <memory>

struct JtHistoryEntry {
    double firstLow = 0.0;
    double firstHigh = 0.0;
    double secondLow = 0.0;
    double secondHigh = 0.0;
};

class JtHistory {
public:
    // Allocates capacity entries (negative, or no memory, gives none), all at the
    // centre; size = capacity, write position 0, counter 0. Not on the audio thread.
    explicit JtHistory(int32_t capacity);
    JtHistory(const JtHistory&) = delete;
    JtHistory& operator=(const JtHistory&) = delete;

    // ---- writer
    // Appends one entry at the write position and moves the position on.
    void push(const JtHistoryEntry& entry);
    // Every entry back to the centre, write position 0.
    void clear();
    // The number of entries the ring uses, limited to 0 ... capacity; clears.
    void setSize(int32_t entries);

    // ---- any thread
    void requestClear() { clearRequested_.store(true, std::memory_order_release); }

    // ---- readers
    int32_t capacity() const { return capacity_; }
    int32_t size() const { return size_.load(std::memory_order_acquire); }
    int32_t writePosition() const { return position_.load(std::memory_order_acquire); }
    int32_t changeCounter() const { return static_cast<int32_t>(counter_.load(std::memory_order_acquire)); }
    // Copies entry index (0 ... capacity - 1) whole; false for an index outside the
    // arrays, or when the writer kept rewriting it through every retry (out is then
    // left alone).
    bool entry(int32_t index, JtHistoryEntry& out) const;

    // Size and write position loaded once, as a reader walks them: the size limited to
    // 0 ... capacity and the position brought into 0 ... size - 1 (0 for an empty
    // ring), whatever the writer did between the two loads.
    struct Ring {
        int32_t size = 0;
        int32_t position = 0;
        // The entry age steps before the newest (age 0 is the newest); age must be
        // in 0 ... size - 1.
        int32_t indexOf(int32_t age) const {
            const int32_t k = position - age - 1;
            return k < 0 ? k + size : k;
        }
    };
    Ring ring() const;

    static constexpr int kReadTries = 8;

private:
    void write(int32_t index, const JtHistoryEntry& entry);
    void bump() { counter_.store(counter_.load(std::memory_order_relaxed) + 1u, std::memory_order_release); }

    int32_t capacity_ = 0;
    // The four value arrays in the order first low, first high, second low, second
    // high, capacity_ each, then the per-entry sequence numbers.
    std::unique_ptr<std::atomic<double>[]> values_;
    std::unique_ptr<std::atomic<uint32_t>[]> sequence_;
    std::atomic<int32_t> size_;
    std::atomic<int32_t> position_{0};
    std::atomic<uint32_t> counter_{0};
    std::atomic<bool> clearRequested_{false};
};
