#pragma once
// The two published number formats, written without the C library's printf so that
// the audio thread neither allocates nor depends on the host's locale: the results are
// byte for byte those of snprintf(dst, size, "%.2fHz", v) and snprintf(dst, size,
// "%+ld", n) in the "C" locale, cut to the bound. Any thread; no allocation.
#include <cstddef>
#include <cstdint>

// Fixed-point with two decimals, correctly rounded (exact halves to even, as the C
// library does for the exact binary value), followed by "Hz".
void formatFrequencyText(char* dst, size_t size, double hz);

// The integer with its sign always shown.
void formatCentText(char* dst, size_t size, int32_t cents);
