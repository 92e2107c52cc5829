#pragma once
// Bounded text fields and the case-insensitive comparisons used for every name
// that comes from a skin or a host.
#include <cstddef>

// Copies at most size - 1 characters of src into dst and always terminates it
// (when size > 0). A null src gives an empty text. Returns dst.
char* jtCopyText(char* dst, size_t size, const char* src);

// Appends src to the text already in dst, bounded by the field size.
char* jtAppendText(char* dst, size_t size, const char* src);

template <size_t N>
inline char* jtCopyText(char (&dst)[N], const char* src) {
    return jtCopyText(dst, N, src);
}

// ASCII case-insensitive equality; null never equals anything.
bool jtEqualsNoCase(const char* a, const char* b);

// Length of text bounded by limit (strnlen that also accepts null).
size_t jtTextLength(const char* text, size_t limit);

// The decimal number at the start of text: leading blanks, optional sign, digits,
// optional point and digits, optional exponent; the rest is ignored (so "0x10" reads
// its 0). No number gives 0 ("nan" and "inf" are not numbers here); overflow gives
// +-infinity. Never NaN, independent of the C locale. Null reads as 0.
double jtReadLeadingDecimal(const char* text);

// A real number as typed values and skin lines write them: "-Inf" and "Inf" (any
// letter case, the whole text) are the infinities, anything else is read by
// jtReadLeadingDecimal.
double jtReadReal(const char* text);
