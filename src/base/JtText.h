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
inline char* jtCopyText(char (&dst)[N], const char* src) { return jtCopyText(dst, N, src); }

// ASCII case-insensitive equality; null never equals anything.
bool jtEqualsNoCase(const char* a, const char* b);

// Length of text bounded by limit (strnlen that also accepts null).
size_t jtTextLength(const char* text, size_t limit);
