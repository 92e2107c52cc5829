#include "base/JtText.h"

#include <cstring>

namespace {
inline char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

char* jtCopyText(char* dst, size_t size, const char* src) {
    if (!dst || size == 0) return dst;
    size_t n = src ? jtTextLength(src, size - 1) : 0;
    if (n) std::memcpy(dst, src, n);
    dst[n] = '\0';
    return dst;
}

char* jtAppendText(char* dst, size_t size, const char* src) {
    if (!dst || size == 0) return dst;
    size_t used = jtTextLength(dst, size - 1);
    jtCopyText(dst + used, size - used, src);
    return dst;
}

bool jtEqualsNoCase(const char* a, const char* b) {
    if (!a || !b) return false;
    for (;; ++a, ++b) {
        if (lowerAscii(*a) != lowerAscii(*b)) return false;
        if (*a == '\0') return true;
    }
}

size_t jtTextLength(const char* text, size_t limit) {
    if (!text) return 0;
    size_t n = 0;
    while (n < limit && text[n] != '\0') ++n;
    return n;
}
