#pragma once
// Reading a feature's value behind its location, once per draw. The publisher (the
// audio thread for the tuner) may store the value while the editor reads it, and a
// publisher may keep it in a std::atomic of the same size or in a plain variable:
// the compiler's atomic loads serve both without tearing and without a data race.
#include <cstddef>
#include <cstdint>

namespace jt::feature {

inline int32_t readLong(const void* location) {
    return __atomic_load_n(static_cast<const int32_t*>(location), __ATOMIC_RELAXED);
}

inline double readDouble(const void* location) {
    double value = 0.0;
    __atomic_load(static_cast<const double*>(location), &value, __ATOMIC_RELAXED);
    return value;
}

// A control that resets what it shows (a peak display's click) stores into the
// publisher's variable; the publisher may store at the same time, and the last
// store wins.
inline void writeDouble(void* location, double value) {
    __atomic_store(static_cast<double*>(location), &value, __ATOMIC_RELAXED);
}

// The text pointer of a "char*" feature, loaded with acquire ordering so the
// characters published before the pointer are visible.
inline const char* readTextPointer(const void* location) {
    return __atomic_load_n(static_cast<const char* const*>(location), __ATOMIC_ACQUIRE);
}

// Copies at most size - 1 characters of text into out, always terminated; a null
// text gives "". The characters are loaded one by one atomically because the
// publisher may be rewriting an older buffer while a slow reader still copies.
inline void copyText(const char* text, char* out, size_t size) {
    if (size == 0) return;
    size_t n = 0;
    if (text) {
        while (n + 1 < size) {
            const char c = __atomic_load_n(text + n, __ATOMIC_RELAXED);
            if (c == '\0') break;
            out[n++] = c;
        }
    }
    out[n] = '\0';
}

}  // namespace jt::feature
