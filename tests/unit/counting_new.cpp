/*
 * Replaces the global allocation operators so that a test can count requests and make them fail.
 * The array and nothrow forms all end in the plain operator new, so a request is counted once and
 * spends one unit of the budget.
 */
#include "unit/counting_new.h"

#include <cstdlib>
#include <new>

std::atomic<long> allocations{0};
std::atomic<int> allocationsLeft{-1};

// The replacements pair new with malloc and delete with free on purpose; optimising
// builds would otherwise flag every delete as mismatched.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    ++allocations;
    int left = allocationsLeft.load();
    while (left >= 0) {
        if (left == 0) throw std::bad_alloc();
        // A failed exchange reloads left, so the loop tests the fresh value again and two threads
        // cannot both take the last grant.
        if (allocationsLeft.compare_exchange_weak(left, left - 1)) break;
    }
    // malloc(0) may return null, which would look like exhaustion here, so a zero size asks for
    // one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
