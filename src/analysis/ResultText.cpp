#include "analysis/ResultText.h"

#include <cmath>
#include <cstring>

namespace {

// Decimal digits of an unsigned integer given as base-1e9 limbs, least significant
// first; returns the number of digits written to out (most significant first).
size_t limbDigits(const uint32_t* limbs, int count, char* out) {
    size_t n = 0;
    while (count > 1 && limbs[count - 1] == 0) --count;
    char tmp[10];
    for (int i = count - 1; i >= 0; --i) {
        uint32_t v = limbs[i];
        int len = 0;
        do {
            tmp[len++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v);
        if (i != count - 1)
            while (len < 9) tmp[len++] = '0';
        while (len) out[n++] = tmp[--len];
    }
    return n;
}

void copyBounded(char* dst, size_t size, const char* src, size_t len) {
    if (!dst || size == 0) return;
    size_t n = len < size - 1 ? len : size - 1;
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

}  // namespace

void formatFrequencyText(char* dst, size_t size, double hz) {
    // Largest double: 309 integer digits, two decimals, point, sign and unit.
    char text[330];
    size_t len = 0;
    if (std::signbit(hz) && !std::isnan(hz)) text[len++] = '-';
    if (std::isnan(hz) || std::isinf(hz)) {
        const char* word = std::isnan(hz) ? "nan" : "inf";
        std::memcpy(text + len, word, 3);
        len += 3;
    } else {
        // |hz| = mantissa x 2^exponent with an integer mantissa below 2^53, so
        // |hz| x 100 = mantissa x 100 x 2^exponent exactly.
        int exponent = 0;
        double fraction = std::frexp(std::fabs(hz), &exponent);
        uint64_t mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
        exponent -= 53;
        uint64_t scaled = mantissa * 100u;  // below 2^60
        // Hundredths as base-1e9 limbs.
        uint32_t limbs[40] = {};
        int count = 0;
        if (exponent < 0) {
            const int shift = -exponent;
            uint64_t q = 0;
            if (shift < 64) {
                q = scaled >> shift;
                const uint64_t rest = scaled & ((uint64_t{1} << shift) - 1);
                const uint64_t half = uint64_t{1} << (shift - 1);
                if (rest > half || (rest == half && (q & 1u))) ++q;
            }  // else the value is below 1/16 of a hundredth and rounds to 0
            limbs[0] = static_cast<uint32_t>(q % 1000000000u);
            limbs[1] = static_cast<uint32_t>((q / 1000000000u) % 1000000000u);
            limbs[2] = static_cast<uint32_t>(q / 1000000000000000000u);
            count = 3;
        } else {
            limbs[0] = static_cast<uint32_t>(scaled % 1000000000u);
            limbs[1] = static_cast<uint32_t>((scaled / 1000000000u) % 1000000000u);
            limbs[2] = static_cast<uint32_t>(scaled / 1000000000000000000u);
            count = 3;
            int left = exponent;
            while (left > 0) {
                const int step = left < 29 ? left : 29;
                left -= step;
                uint64_t carry = 0;
                for (int i = 0; i < count; ++i) {
                    const uint64_t v = (static_cast<uint64_t>(limbs[i]) << step) + carry;
                    limbs[i] = static_cast<uint32_t>(v % 1000000000u);
                    carry = v / 1000000000u;
                }
                if (carry) limbs[count++] = static_cast<uint32_t>(carry);
            }
        }
        char digits[320];
        size_t n = limbDigits(limbs, count, digits);
        // At least one integer digit before the two decimals.
        char padded[324];
        size_t pad = n < 3 ? 3 - n : 0;
        std::memset(padded, '0', pad);
        std::memcpy(padded + pad, digits, n);
        n += pad;
        std::memcpy(text + len, padded, n - 2);
        len += n - 2;
        text[len++] = '.';
        text[len++] = padded[n - 2];
        text[len++] = padded[n - 1];
    }
    text[len++] = 'H';
    text[len++] = 'z';
    copyBounded(dst, size, text, len);
}

void formatCentText(char* dst, size_t size, int32_t cents) {
    char text[16];
    size_t len = 0;
    text[len++] = cents < 0 ? '-' : '+';
    // Magnitude in unsigned arithmetic, so INT32_MIN has one too.
    uint32_t magnitude = cents < 0 ? 0u - static_cast<uint32_t>(cents) : static_cast<uint32_t>(cents);
    char tmp[10];
    int k = 0;
    do {
        tmp[k++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    while (k) text[len++] = tmp[--k];
    copyBounded(dst, size, text, len);
}
