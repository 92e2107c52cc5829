/*
 * Measures, copies, appends and compares C strings held in fixed-size fields, and turns the start
 * of a text into a double. Copy and append both measure with jtTextLength, which keeps them inside
 * the field even when a terminator is absent. jtReadReal tries the two infinity words first and
 * passes the rest to jtReadLeadingDecimal, which finds the end of the number by hand before
 * std::from_chars converts it.
 */
#include "base/JtText.h"

#include <charconv>
#include <cstring>
#include <limits>

namespace {
inline char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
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
    // A field of 8 holding "abcde" leaves 3 bytes for the copy, so two more characters fit. A full
    // field leaves 1, which takes only the terminator.
    size_t used = jtTextLength(dst, size - 1);
    jtCopyText(dst + used, size - used, src);
    return dst;
}

bool jtEqualsNoCase(const char* a, const char* b) {
    if (!a || !b) return false;
    for (;; ++a, ++b) {
        if (lowerAscii(*a) != lowerAscii(*b)) return false;
        // The characters already matched, so a terminator in a is one in b too.
        if (*a == '\0') return true;
    }
}

size_t jtTextLength(const char* text, size_t limit) {
    if (!text) return 0;
    size_t n = 0;
    while (n < limit && text[n] != '\0') ++n;
    return n;
}

double jtReadLeadingDecimal(const char* text) {
    if (!text) return 0.0;
    const char* p = text;
    while (isBlank(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    const char* numberStart = p;
    size_t digits = 0;
    while (isDigit(*p)) ++p, ++digits;
    if (*p == '.') {
        ++p;
        while (isDigit(*p)) ++p, ++digits;
    }
    if (digits == 0) return 0.0;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-') ++q;
        // An exponent counts only with a digit behind it: "2e+" stops at the 'e' and reads 2,
        // "2e+3" reads 2000.
        if (isDigit(*q)) {
            while (isDigit(*q)) ++q;
            p = q;
        }
    }
    // from_chars takes no sign '+' and ignores the locale, which a host may have changed.
    double value = 0.0;
    auto result = std::from_chars(numberStart, p, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Either overflow or underflow: tell them apart by the exponent's sign.
        const char* e = numberStart;
        while (e < p && *e != 'e' && *e != 'E') ++e;
        bool tiny = e < p && e[1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (result.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

double jtReadReal(const char* text) {
    if (jtEqualsNoCase(text, "-Inf")) return -std::numeric_limits<double>::infinity();
    if (jtEqualsNoCase(text, "Inf")) return std::numeric_limits<double>::infinity();
    return jtReadLeadingDecimal(text);
}
