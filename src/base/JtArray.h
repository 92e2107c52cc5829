#pragma once
// Growable array of pointers or 32-bit integers used throughout the framework.
// It grows in steps of 32 and never destroys its elements: owning arrays do that
// explicitly. Allocation failure leaves the array unchanged and is reported.
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

template <typename T>
class JtArray {
    static_assert(std::is_trivially_copyable<T>::value, "JtArray holds pointers or integers");

public:
    static constexpr int32_t kGrowthStep = 32;

    JtArray() = default;
    ~JtArray() { delete[] items_; }
    JtArray(const JtArray&) = delete;
    JtArray& operator=(const JtArray&) = delete;

    int32_t count() const { return count_; }
    int32_t capacity() const { return capacity_; }
    bool inRange(int32_t i) const { return i >= 0 && i < count_; }

    // Unchecked access for loops over [0, count); use at() for indices from outside.
    T& operator[](int32_t i) { return items_[i]; }
    const T& operator[](int32_t i) const { return items_[i]; }

    // Returns the element or a value-initialised T for an index outside the array.
    T at(int32_t i) const { return inRange(i) ? items_[i] : T(); }

    bool append(T value) {
        if (count_ == capacity_ && !reallocate(capacity_ + kGrowthStep, count_)) return false;
        items_[count_++] = value;
        return true;
    }

    // Sets the count to n and zeroes all n elements (page tables start out as zeros).
    bool resize(int32_t n) {
        if (n < 0) return false;
        if (capacity_ < n && !reallocate(n, 0)) return false;
        if (n > 0) std::memset(static_cast<void*>(items_), 0, sizeof(T) * static_cast<size_t>(n));
        count_ = n;
        return true;
    }

    void clear() { count_ = 0; }

    T* begin() { return items_; }
    T* end() { return items_ + count_; }
    const T* begin() const { return items_; }
    const T* end() const { return items_ + count_; }

private:
    bool reallocate(int32_t newCapacity, int32_t keep) {
        T* fresh = new (std::nothrow) T[static_cast<size_t>(newCapacity)];
        if (!fresh) return false;
        if (keep > 0) std::memcpy(static_cast<void*>(fresh), items_, sizeof(T) * static_cast<size_t>(keep));
        delete[] items_;
        items_ = fresh;
        capacity_ = newCapacity;
        return true;
    }

    T* items_ = nullptr;
    int32_t capacity_ = 0;
    int32_t count_ = 0;
};
