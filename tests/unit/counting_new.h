#pragma once
// The global operator new of a test binary linking counting_new.cpp: it counts every
// allocation and can be told to refuse them, by throwing std::bad_alloc (or answering
// null to the nothrow forms), once a number of further allocations has been granted.
#include <atomic>

extern std::atomic<long> allocations;
// How many more allocations succeed; negative: all.
extern std::atomic<int> allocationsLeft;

// The allocations one call of fn makes with nothing refused.
template <typename Fn>
long countAllocations(Fn fn) {
    const long before = allocations.load();
    fn();
    return allocations.load() - before;
}
