#pragma once
// Two benchmark processes that cannot share one process (the native build and the
// 32-bit build under Wine) taking turns, repetition by repetition, through a file both
// map: the native side runs its repetition and leaves its times in the file, then the
// 32-bit side runs the same repetition and sets its own times against them, so a load
// that comes and goes falls on both alike. Both must run the same benchmarks with the
// same repetitions; a side that waits a minute for the other stops taking turns.
//
// The file (ORVANE_PAIRING) is made by run-benchmarks.sh, at least sizeof(Exchange)
// bytes of zeros; without it nothing waits.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace pairing {

constexpr int kMaxRepetitions = 4096;  // per benchmark

struct Exchange {
    // 2g: the native side's repetition g (counted over the whole run); 2g + 1: the
    // other side's.
    std::atomic<int64_t> turn;
    std::atomic<uint32_t> benchmark;  // the native side's current benchmark
    // The native side's times of each repetition of its current benchmark, in seconds.
    double tuner[kMaxRepetitions];
    double peer[kMaxRepetitions];
};
static_assert(std::atomic<int64_t>::is_always_lock_free, "the turn is shared between processes");

class Pairing {
public:
    // native: this process takes the even turns.
    explicit Pairing(bool native) : native_(native) {
        const char* path = std::getenv("ORVANE_PAIRING");
        if (path && *path) exchange_ = map(path);
    }
    Pairing(const Pairing&) = delete;
    Pairing& operator=(const Pairing&) = delete;

    bool active() const { return exchange_ != nullptr && !broken_; }
    Exchange* exchange() const { return exchange_; }

    // Waits for this side's turn of the next repetition. False when pairing is off or
    // the other side has stopped coming.
    bool begin() {
        if (!active()) return false;
        const int64_t want = 2 * next_ + (native_ ? 0 : 1);
        const auto start = std::chrono::steady_clock::now();
        // Asleep, not spinning, and waking as seldom on both sides: the two may share a
        // CPU, and a waiting side must not take the time of the one measuring.
        while (exchange_->turn.load(std::memory_order_acquire) != want) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) {
                broken_ = true;
                return false;
            }
        }
        return true;
    }
    // Hands the turn to the other side; everything written before is visible to it.
    void end() {
        if (!active()) return;
        exchange_->turn.store(2 * next_ + (native_ ? 1 : 2), std::memory_order_release);
        ++next_;
    }

private:
    static Exchange* map(const char* path) {
#if defined(_WIN32)
        const HANDLE file =
            CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return nullptr;
        LARGE_INTEGER size{};
        HANDLE mapping = nullptr;
        if (GetFileSizeEx(file, &size) && size.QuadPart >= static_cast<LONGLONG>(sizeof(Exchange)))
            mapping = CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, sizeof(Exchange), nullptr);
        CloseHandle(file);
        if (!mapping) return nullptr;
        void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(Exchange));
        CloseHandle(mapping);
        return static_cast<Exchange*>(view);
#else
        const int fd = open(path, O_RDWR);
        if (fd < 0) return nullptr;
        struct stat st {};
        void* view = MAP_FAILED;
        if (fstat(fd, &st) == 0 && st.st_size >= static_cast<off_t>(sizeof(Exchange)))
            view = mmap(nullptr, sizeof(Exchange), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        return view == MAP_FAILED ? nullptr : static_cast<Exchange*>(view);
#endif
    }

    const bool native_;
    Exchange* exchange_ = nullptr;
    bool broken_ = false;
    int64_t next_ = 0;
};

}  // namespace pairing
