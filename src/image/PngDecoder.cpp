#include "image/PngDecoder.h"

#include <cstring>
#include <new>
#include <vector>

#include "image/Inflater.h"
#include "platform/Platform.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "pixels are assembled as little-endian words"
#endif

namespace {

using jt::image::checkZlibHeader;
using jt::image::inflateBound;
using jt::image::inflateZlibKeeping;
using jt::image::inflateZlibTo;
using jt::image::kInflateSlack;

constexpr uint64_t kMaxPixels = uint64_t{1} << 30;

inline uint32_t be32(const unsigned char* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}
inline uint16_t be16(const unsigned char* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline bool isType(const unsigned char* p, const char* t) { return std::memcmp(p, t, 4) == 0; }

// ---- Stage 1: signature and header ----------------------------------------------

int inspect(const unsigned char* in, size_t size, PngInfo& info) {
    if (size == 0) return kPngEmptyInput;
    if (size < 29) return kPngOk;  // too short for a header: the chunk walk reports it
    static const unsigned char kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (std::memcmp(in, kSignature, 8) != 0) return kPngSignature;
    if (!isType(in + 12, "IHDR")) return kPngFirstChunkNotHeader;
    info.width = be32(in + 16);
    info.height = be32(in + 20);
    info.bitDepth = in[24];
    info.colourType = in[25];
    info.compressionMethod = in[26];
    info.filterMethod = in[27];
    info.interlaceMethod = in[28];
    if (info.compressionMethod != 0) return kPngCompressionMethod;
    if (info.filterMethod != 0) return kPngFilterMethod;
    if (info.interlaceMethod > 1) return kPngInterlaceMethod;
    const int d = info.bitDepth;
    switch (info.colourType) {
        case 0:
            if (d != 1 && d != 2 && d != 4 && d != 8 && d != 16) return kPngBitDepth;
            info.channels = 1;
            break;
        case 3:
            if (d != 1 && d != 2 && d != 4 && d != 8) return kPngBitDepth;
            info.channels = 1;
            break;
        case 2:
        case 4:
        case 6:
            if (d != 8 && d != 16) return kPngBitDepth;
            info.channels = info.colourType == 2 ? 3 : info.colourType == 4 ? 2 : 4;
            break;
        default:
            return kPngColourType;
    }
    info.bitsPerPixel = d * info.channels;
    return kPngOk;
}

// ---- Stage 2: chunk walk; gathers the image data at the start of the buffer ------

int walkChunks(unsigned char* in, size_t size, PngInfo& info, size_t& gathered) {
    gathered = 0;
    size_t p = 33;
    for (;;) {
        if (p >= size || size - p <= 8) return kPngChunkHeaderPastEnd;
        const uint32_t n = be32(in + p);
        const unsigned char* type = in + p + 4;
        if (n > size - p - 8) return kPngChunkDataPastEnd;
        unsigned char* body = in + p + 8;
        if (isType(type, "IDAT")) {
            // The write position never passes the chunk being read, so this is safe.
            std::memmove(in + gathered, body, n);
            gathered += n;
        } else if (isType(type, "IEND")) {
            return kPngOk;
        } else if (isType(type, "PLTE")) {
            const uint32_t entries = n / 3;
            if (entries > 256) return kPngPaletteTooLarge;
            for (uint32_t i = 0; i < entries; ++i) {
                info.palette[4 * i + 0] = body[3 * i + 0];
                info.palette[4 * i + 1] = body[3 * i + 1];
                info.palette[4 * i + 2] = body[3 * i + 2];
                info.palette[4 * i + 3] = 255;
            }
            info.paletteCount = static_cast<int>(entries);
        } else if (isType(type, "tRNS")) {
            if (info.colourType == 3) {
                if (n > static_cast<uint32_t>(info.paletteCount)) return kPngTransparencyPalette;
                for (uint32_t i = 0; i < n; ++i) info.palette[4 * i + 3] = body[i];
            } else if (info.colourType == 0) {
                if (n != 2) return kPngTransparencyGrey;
                info.keyDefined = true;
                info.keyRed = be16(body);
            } else if (info.colourType == 2) {
                if (n != 6) return kPngTransparencyRgb;
                info.keyDefined = true;
                info.keyRed = be16(body);
                info.keyGreen = be16(body + 2);
                info.keyBlue = be16(body + 4);
            } else {
                return kPngTransparencyWithAlpha;
            }
        } else if (isType(type, "bKGD")) {
            if (info.colourType == 3) {
                if (n != 1) return kPngBackgroundPalette;
                info.backgroundRed = body[0];
            } else if (info.colourType == 0 || info.colourType == 4) {
                if (n != 2) return kPngBackgroundGrey;
                info.backgroundRed = be16(body);
            } else {
                if (n != 6) return kPngBackgroundRgb;
                info.backgroundRed = be16(body);
                info.backgroundGreen = be16(body + 2);
                info.backgroundBlue = be16(body + 4);
            }
            info.backgroundDefined = true;
        }
        p += size_t{12} + n;
    }
}

// ---- Geometry --------------------------------------------------------------------

struct Pass {
    uint32_t x0, y0, dx, dy, width, height;
};

int passesOf(const PngInfo& info, Pass* passes) {
    const uint32_t w = info.width, h = info.height;
    if (info.interlaceMethod == 0) {
        passes[0] = {0, 0, 1, 1, w, h};
        return 1;
    }
    // Written to avoid the overflow of w + 7 for the widest headers.
    auto div = [](uint32_t v, uint32_t add, uint32_t by) {
        return static_cast<uint32_t>((static_cast<uint64_t>(v) + add) / by);
    };
    passes[0] = {0, 0, 8, 8, div(w, 7, 8), div(h, 7, 8)};
    passes[1] = {4, 0, 8, 8, div(w, 3, 8), div(h, 7, 8)};
    passes[2] = {0, 4, 4, 8, div(w, 3, 4), div(h, 3, 8)};
    passes[3] = {2, 0, 4, 4, div(w, 1, 4), div(h, 3, 4)};
    passes[4] = {0, 2, 2, 4, div(w, 1, 2), div(h, 1, 4)};
    passes[5] = {1, 0, 2, 2, w / 2, div(h, 1, 2)};
    passes[6] = {0, 1, 1, 2, w, h / 2};
    return 7;
}

inline uint64_t rowBytes(uint32_t width, int bitsPerPixel) {
    return (static_cast<uint64_t>(width) * static_cast<uint64_t>(bitsPerPixel) + 7) / 8;
}

// Bytes of inflated data the scanlines take.
uint64_t scanlineBytes(const PngInfo& info) {
    Pass passes[7];
    const int count = passesOf(info, passes);
    uint64_t total = 0;
    for (int i = 0; i < count; ++i) {
        const Pass& ps = passes[i];
        if (info.interlaceMethod == 1 && (ps.width == 0 || ps.height == 0)) continue;
        total += static_cast<uint64_t>(ps.height) * (1 + rowBytes(ps.width, info.bitsPerPixel));
    }
    return total;
}

// ---- Stage 4: scanline filters ---------------------------------------------------

// Every filter works bytewise with a lag of one whole pixel, so its result for a byte
// depends only on the bytes at the same place in earlier pixels. The unfilters below
// read the filtered bytes from src and write dst, which may be src itself.

inline unsigned char paeth(int a, int b, int c) {
    const int pa = b > c ? b - c : c - b;  // |p - a| with p = a + b - c
    const int pb = a > c ? a - c : c - a;
    const int pcv = a + b - 2 * c;
    const int pc = pcv < 0 ? -pcv : pcv;
    if (pa <= pb && pa <= pc) return static_cast<unsigned char>(a);
    return static_cast<unsigned char>(pb <= pc ? b : c);
}

#if defined(__SSE2__)
// The low byte of x + pred in each 16-bit lane: a sample unfiltered, ready to be the
// next pixel's a.
inline __m128i addBytes16(__m128i x, __m128i pred) {
    return _mm_and_si128(_mm_add_epi16(x, pred), _mm_set1_epi16(0x00FF));
}

// Paeth on eight lanes of 16-bit values, with the same choice as paeth(), split into
// what depends on the left neighbour a and what does not, so that a row's chain from
// one pixel to the next is a few comparisons long. With d = a - c and e = b - c, a is
// chosen unless lo < d < hi, where lo = min(e, -2e) and hi = max(e, -2e). Otherwise b
// is chosen when |d| <= |d + e|: for e > 0 that is a >= c - floor(e / 2), for e < 0
// a <= c + floor(-e / 2) (for e = 0, a is always chosen).
struct PaethBounds {
    __m128i low, high;   // a is chosen unless it lies strictly between these
    __m128i flip;        // all ones where e < 0, which mirrors the comparison for c
    __m128i under;       // then c where (a ^ flip) < under, else b
    __m128i outB, outC;  // the unfiltered bytes that choosing b or c gives
};

// All that does not depend on a: from b, c and the pixel's filtered bytes x.
inline PaethBounds paethBounds(__m128i b, __m128i c, __m128i x) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i e = _mm_sub_epi16(b, c);
    const __m128i minus2e = _mm_sub_epi16(zero, _mm_add_epi16(e, e));
    PaethBounds p;
    p.low = _mm_add_epi16(c, _mm_min_epi16(e, minus2e));
    p.high = _mm_add_epi16(c, _mm_max_epi16(e, minus2e));
    // For e < 0, a > c + floor(-e / 2) is ~a < ~(c - ceil(e / 2)), and ceil(e / 2) is
    // (e + 1) >> 1 there.
    p.flip = _mm_cmpgt_epi16(zero, e);
    p.under = _mm_xor_si128(_mm_sub_epi16(c, _mm_srai_epi16(_mm_sub_epi16(e, p.flip), 1)), p.flip);
    p.outB = addBytes16(x, b);
    p.outC = addBytes16(x, c);
    return p;
}

// The unfiltered bytes: the comparisons with a choose among the three sums, of which
// only x + a waits for a.
inline __m128i paethUnfilter(const PaethBounds& p, __m128i a, __m128i x) {
    const __m128i notA = _mm_and_si128(_mm_cmpgt_epi16(a, p.low), _mm_cmpgt_epi16(p.high, a));
    const __m128i pickC = _mm_cmpgt_epi16(p.under, _mm_xor_si128(a, p.flip));
    const __m128i outBC = _mm_or_si128(_mm_and_si128(pickC, p.outC), _mm_andnot_si128(pickC, p.outB));
    return _mm_or_si128(_mm_and_si128(notA, outBC), _mm_andnot_si128(notA, addBytes16(x, a)));
}

// The truncating average of bytes: the rounding-up one less the lost low bit.
inline __m128i averageDown(__m128i a, __m128i b) {
    return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
}

inline __m128i load32(const unsigned char* p) {
    int v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
}
inline void store32(unsigned char* p, __m128i v) {
    const int x = _mm_cvtsi128_si32(v);
    std::memcpy(p, &x, 4);
}
inline void store24(unsigned char* p, __m128i v) {
    const int x = _mm_cvtsi128_si32(v);
    p[0] = static_cast<unsigned char>(x);
    p[1] = static_cast<unsigned char>(x >> 8);
    p[2] = static_cast<unsigned char>(x >> 16);
}
inline __m128i load64(const unsigned char* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
inline void store64(unsigned char* p, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }
inline __m128i load128(const unsigned char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void store128(unsigned char* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Pixels of 2 to 8 bytes (grey with alpha and 16-bit grey, RGB8, RGBA8, RGB16, RGBA16)
// go through the vector paths one whole pixel per step. Pixels of 2, 3 and 6 bytes are
// loaded as 4, 4 and 8: every source and row buffer has room behind it, and the extra
// lanes are never stored.
template <int B>
constexpr bool kVectorPixel = B == 2 || B == 3 || B == 4 || B == 6 || B == 8;

template <int B>
inline __m128i loadPixel(const unsigned char* p) {
    if constexpr (B == 8 || B == 6) return load64(p);
    return load32(p);
}
template <int B>
inline void storePixel(unsigned char* p, __m128i v) {
    if constexpr (B == 8) {
        store64(p, v);
    } else if constexpr (B == 6) {
        store32(p, v);
        const uint16_t high = static_cast<uint16_t>(_mm_extract_epi16(v, 2));
        std::memcpy(p + 4, &high, 2);
    } else if constexpr (B == 4) {
        store32(p, v);
    } else if constexpr (B == 2) {
        const uint16_t low = static_cast<uint16_t>(_mm_extract_epi16(v, 0));
        std::memcpy(p, &low, 2);
    } else {
        store24(p, v);
    }
}
#endif

// The bytes of the row above added in; it has no lag, so it runs on whole vectors.
inline void unfilterUp(unsigned char* dst, const unsigned char* src, const unsigned char* prev, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) store128(dst + i, _mm_add_epi8(load128(src + i), load128(prev + i)));
#endif
    for (; i < n; ++i) dst[i] = static_cast<unsigned char>(src[i] + prev[i]);
}

template <int B>
void unfilterRow(unsigned char* dst, const unsigned char* src, const unsigned char* prev, size_t n,
                 int type) {
    switch (type) {
        case 0:
            if (dst != src) std::memcpy(dst, src, n);
            return;
        case 1: {
            const size_t head = n < B ? n : B;
            for (size_t i = 0; i < head; ++i) dst[i] = src[i];
            size_t i = B;
#if defined(__SSE2__)
            if constexpr (kVectorPixel<B>) {
                __m128i a = loadPixel<B>(dst);
                for (; i + B <= n; i += B) {
                    a = _mm_add_epi8(a, loadPixel<B>(src + i));
                    storePixel<B>(dst + i, a);
                }
            }
#endif
            for (; i < n; ++i) dst[i] = static_cast<unsigned char>(src[i] + dst[i - B]);
            return;
        }
        case 2:
            unfilterUp(dst, src, prev, n);
            return;
        case 3: {
            const size_t head = n < B ? n : B;
            for (size_t i = 0; i < head; ++i) dst[i] = static_cast<unsigned char>(src[i] + (prev[i] >> 1));
            size_t i = B;
#if defined(__SSE2__)
            if constexpr (kVectorPixel<B>) {
                __m128i a = loadPixel<B>(dst);
                for (; i + B <= n; i += B) {
                    a = _mm_add_epi8(loadPixel<B>(src + i), averageDown(a, loadPixel<B>(prev + i)));
                    storePixel<B>(dst + i, a);
                }
            }
#endif
            for (; i < n; ++i) dst[i] = static_cast<unsigned char>(src[i] + ((dst[i - B] + prev[i]) >> 1));
            return;
        }
        default: {
            const size_t head = n < B ? n : B;
            for (size_t i = 0; i < head; ++i) dst[i] = static_cast<unsigned char>(src[i] + prev[i]);
            size_t i = B;
#if defined(__SSE2__)
            if constexpr (kVectorPixel<B>) {
                // One pixel per step, all its bytes at once (eight 16-bit lanes hold the
                // widest pixel).
                const __m128i zero = _mm_setzero_si128();
                __m128i a = _mm_unpacklo_epi8(loadPixel<B>(dst), zero);
                __m128i c = _mm_unpacklo_epi8(loadPixel<B>(prev), zero);
                for (; i + B <= n; i += B) {
                    const __m128i b = _mm_unpacklo_epi8(loadPixel<B>(prev + i), zero);
                    const __m128i x = _mm_unpacklo_epi8(loadPixel<B>(src + i), zero);
                    a = paethUnfilter(paethBounds(b, c, x), a, x);
                    storePixel<B>(dst + i, _mm_packus_epi16(a, zero));
                    c = b;
                }
            }
#endif
            for (; i < n; ++i)
                dst[i] = static_cast<unsigned char>(src[i] + paeth(dst[i - B], prev[i], prev[i - B]));
            return;
        }
    }
}

// The first scanline of a pass sees a previous scanline of zeros.
template <int B>
void unfilterFirstRow(unsigned char* dst, const unsigned char* src, size_t n, int type) {
    if (dst != src) {
        const size_t head = type == 0 || type == 2 ? n : n < B ? n : B;
        std::memcpy(dst, src, head);
    }
    if (type == 1 || type == 4) {  // Paeth with b = c = 0 always picks a
        for (size_t i = B; i < n; ++i) dst[i] = static_cast<unsigned char>(src[i] + dst[i - B]);
    } else if (type == 3) {
        for (size_t i = B; i < n; ++i) dst[i] = static_cast<unsigned char>(src[i] + (dst[i - B] >> 1));
    }
}

using UnfilterFn = void (*)(unsigned char*, const unsigned char*, const unsigned char*, size_t, int);
using UnfilterFirstFn = void (*)(unsigned char*, const unsigned char*, size_t, int);

void unfilterFns(int bytesPerPixel, UnfilterFn& f, UnfilterFirstFn& first) {
    switch (bytesPerPixel) {
        case 1:
            f = unfilterRow<1>;
            first = unfilterFirstRow<1>;
            break;
        case 2:
            f = unfilterRow<2>;
            first = unfilterFirstRow<2>;
            break;
        case 3:
            f = unfilterRow<3>;
            first = unfilterFirstRow<3>;
            break;
        case 4:
            f = unfilterRow<4>;
            first = unfilterFirstRow<4>;
            break;
        case 6:
            f = unfilterRow<6>;
            first = unfilterFirstRow<6>;
            break;
        default:
            f = unfilterRow<8>;
            first = unfilterFirstRow<8>;
            break;
    }
}

// The high byte of every 16-bit sample, in order: dst[j] = src[2j] for j < n / 2.
void highBytes(unsigned char* dst, const unsigned char* src, size_t n) {
    const size_t half = n / 2;
    size_t j = 0;
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi16(0x00FF);
    for (; j + 16 <= half; j += 16) {
        const __m128i first = _mm_and_si128(load128(src + 2 * j), low);
        const __m128i second = _mm_and_si128(load128(src + 2 * j + 16), low);
        store128(dst + j, _mm_packus_epi16(first, second));
    }
#endif
    for (; j < half; ++j) dst[j] = src[2 * j];
}

#if defined(__SSE2__)
// ---- RGBA scanlines unfiltered straight into the output ---------------------------

// The filtered samples of an RGBA scanline as 8-bit samples in the output's byte
// order, four pixels or one at a time. Because the filters are bytewise with a lag of
// whole pixels, unfiltering commutes with putting each pixel's bytes in another order,
// and with keeping only the high byte of each 16-bit sample (the only byte that
// reaches the output): high bytes are unfiltered from high bytes alone.
template <bool Wide, bool Swap>
struct RgbaSource {
    static constexpr size_t kPixelBytes = Wide ? 8 : 4;

    // Exchanges bytes 0 and 2 of each pixel: RGBA to BGRA.
    static __m128i order(__m128i v) {
        if constexpr (!Swap) return v;
        const __m128i ga = _mm_and_si128(v, _mm_set1_epi32(static_cast<int>(0xFF00FF00u)));
        const __m128i rb = _mm_and_si128(v, _mm_set1_epi32(0x00FF00FF));
        return _mm_or_si128(ga, _mm_or_si128(_mm_slli_epi32(rb, 16), _mm_srli_epi32(rb, 16)));
    }
    static __m128i four(const unsigned char* p) {
        if constexpr (Wide) {
            const __m128i low = _mm_set1_epi16(0x00FF);
            return order(
                _mm_packus_epi16(_mm_and_si128(load128(p), low), _mm_and_si128(load128(p + 16), low)));
        } else {
            return order(load128(p));
        }
    }
    // The pixel in the low four bytes.
    static __m128i one(const unsigned char* p) {
        if constexpr (Wide) {
            const __m128i high = _mm_and_si128(load64(p), _mm_set1_epi16(0x00FF));
            return order(_mm_packus_epi16(high, high));
        } else {
            return order(load32(p));
        }
    }
};

// Unfilters the scanline src of w pixels into the output row dst, against the output
// row above (prev; null for the first row, which sees zeros above it).
template <class Source>
void unfilterRgbaRow(unsigned char* dst, const unsigned char* src, const unsigned char* prev, size_t w,
                     int type) {
    constexpr size_t P = Source::kPixelBytes;
    if (!prev) {
        if (type == 2)
            type = 0;  // zeros above add nothing
        else if (type == 4)
            type = 1;  // Paeth with b = c = 0 always picks a
    }
    const __m128i zero = _mm_setzero_si128();
    size_t k = 0;
    switch (type) {
        case 0:
            for (; k + 4 <= w; k += 4) store128(dst + 4 * k, Source::four(src + P * k));
            for (; k < w; ++k) store32(dst + 4 * k, Source::one(src + P * k));
            return;
        case 1: {
            // Four pixels at once: the sums of the pixels before each, in two steps,
            // plus the last pixel of the group before in every lane.
            __m128i last = zero;
            for (; k + 4 <= w; k += 4) {
                __m128i x = Source::four(src + P * k);
                x = _mm_add_epi8(x, _mm_slli_si128(x, 4));
                x = _mm_add_epi8(x, _mm_slli_si128(x, 8));
                x = _mm_add_epi8(x, last);
                store128(dst + 4 * k, x);
                last = _mm_shuffle_epi32(x, 0xFF);
            }
            for (; k < w; ++k) {
                last = _mm_add_epi8(last, Source::one(src + P * k));
                store32(dst + 4 * k, last);
            }
            return;
        }
        case 2:
            for (; k + 4 <= w; k += 4)
                store128(dst + 4 * k, _mm_add_epi8(Source::four(src + P * k), load128(prev + 4 * k)));
            for (; k < w; ++k)
                store32(dst + 4 * k, _mm_add_epi8(Source::one(src + P * k), load32(prev + 4 * k)));
            return;
        case 3: {
            __m128i a = zero;
            for (; k + 4 <= w; k += 4) {
                __m128i x = Source::four(src + P * k);
                __m128i b = prev ? load128(prev + 4 * k) : zero;
                for (int j = 0; j < 4; ++j) {
                    a = _mm_add_epi8(x, averageDown(a, b));
                    store32(dst + 4 * (k + j), a);
                    x = _mm_srli_si128(x, 4);
                    b = _mm_srli_si128(b, 4);
                }
            }
            for (; k < w; ++k) {
                const __m128i b = prev ? load32(prev + 4 * k) : zero;
                a = _mm_add_epi8(Source::one(src + P * k), averageDown(a, b));
                store32(dst + 4 * k, a);
            }
            return;
        }
        default: {
            // a, b, c and the filtered bytes x in 16-bit lanes, one pixel in the low four.
            __m128i a = zero, c = zero;
            auto step = [&](__m128i x, __m128i b, unsigned char* out) {
                a = paethUnfilter(paethBounds(b, c, x), a, x);
                store32(out, _mm_packus_epi16(a, a));
                c = b;
            };
            for (; k + 4 <= w; k += 4) {
                const __m128i x = Source::four(src + P * k);
                const __m128i b = load128(prev + 4 * k);
                const __m128i x01 = _mm_unpacklo_epi8(x, zero), x23 = _mm_unpackhi_epi8(x, zero);
                const __m128i b01 = _mm_unpacklo_epi8(b, zero), b23 = _mm_unpackhi_epi8(b, zero);
                step(x01, b01, dst + 4 * k);
                step(_mm_srli_si128(x01, 8), _mm_srli_si128(b01, 8), dst + 4 * k + 4);
                step(x23, b23, dst + 4 * k + 8);
                step(_mm_srli_si128(x23, 8), _mm_srli_si128(b23, 8), dst + 4 * k + 12);
            }
            for (; k < w; ++k)
                step(_mm_unpacklo_epi8(Source::one(src + P * k), zero),
                     _mm_unpacklo_epi8(load32(prev + 4 * k), zero), dst + 4 * k);
            return;
        }
    }
}

using RgbaRowFn = void (*)(unsigned char*, const unsigned char*, const unsigned char*, size_t, int);

RgbaRowFn rgbaRowFn(int depth, bool bgra) {
    if (depth == 16)
        return bgra ? unfilterRgbaRow<RgbaSource<true, true>> : unfilterRgbaRow<RgbaSource<true, false>>;
    return bgra ? unfilterRgbaRow<RgbaSource<false, true>> : unfilterRgbaRow<RgbaSource<false, false>>;
}
#endif

// ---- Stage 5: conversion to 8-bit RGBA (or BGRA for the bitmap words) -------------

struct Converter {
    int colourType = 0;
    int depth = 0;
    bool bgra = false;
    bool keyDefined = false;
    uint16_t key[3] = {};
    int paletteCount = 0;
    uint32_t palette[256] = {};  // output pixels in output byte order; unused entries 0
    uint32_t grey[16] = {};      // output pixel of each raw value of a low-depth grey image
    bool badIndex = false;

    explicit Converter(const PngInfo& info, bool toBgra) {
        colourType = info.colourType;
        depth = info.bitDepth;
        bgra = toBgra;
        keyDefined = info.keyDefined;
        key[0] = info.keyRed;
        key[1] = info.keyGreen;
        key[2] = info.keyBlue;
        paletteCount = info.paletteCount;
        for (int i = 0; i < paletteCount; ++i) palette[i] = pack(&info.palette[4 * i]);
        if (colourType == 0 && depth < 8) {
            const unsigned mask = (1u << depth) - 1;
            for (unsigned raw = 0; raw <= mask; ++raw) {
                const unsigned char g = static_cast<unsigned char>(raw * 255 / mask);
                grey[raw] = pack(g, g, g, keyDefined && raw == key[0] ? 0 : 255);
            }
        }
    }

    uint32_t pack(unsigned char r, unsigned char g, unsigned char b, unsigned char a) const {
        unsigned char px[4] = {bgra ? b : r, g, bgra ? r : b, a};
        uint32_t v;
        std::memcpy(&v, px, 4);
        return v;
    }
    uint32_t pack(const unsigned char* rgba) const { return pack(rgba[0], rgba[1], rgba[2], rgba[3]); }

    static inline void put(unsigned char* dst, uint32_t v) { std::memcpy(dst, &v, 4); }

    // Converts count pixels of one unfiltered row to dst, step bytes apart.
    void row(const unsigned char* src, uint32_t count, unsigned char* dst, size_t step) {
        const int ri = bgra ? 2 : 0, bi = bgra ? 0 : 2;
        switch (colourType * 32 + depth) {
            case 6 * 32 + 8:
                if (step == 4 && !bgra) {
                    std::memcpy(dst, src, static_cast<size_t>(count) * 4);
                } else {
                    for (uint32_t i = 0; i < count; ++i, src += 4, dst += step) {
                        dst[ri] = src[0];
                        dst[1] = src[1];
                        dst[bi] = src[2];
                        dst[3] = src[3];
                    }
                }
                return;
            case 6 * 32 + 16:
                for (uint32_t i = 0; i < count; ++i, src += 8, dst += step) {
                    dst[ri] = src[0];
                    dst[1] = src[2];
                    dst[bi] = src[4];
                    dst[3] = src[6];
                }
                return;
            case 2 * 32 + 8:
                if (!keyDefined) {
                    // A pixel read as one word; its fourth byte (the next pixel's first, or
                    // the room behind the row) gives way to the alpha. Shifted up and
                    // byte-swapped, the word holds blue, green, red.
                    uint32_t v;
                    if (bgra) {
                        for (uint32_t i = 0; i < count; ++i, src += 3, dst += step) {
                            std::memcpy(&v, src, 4);
                            put(dst, __builtin_bswap32(v << 8) | 0xFF000000u);
                        }
                    } else {
                        for (uint32_t i = 0; i < count; ++i, src += 3, dst += step) {
                            std::memcpy(&v, src, 4);
                            put(dst, v | 0xFF000000u);
                        }
                    }
                    return;
                }
                for (uint32_t i = 0; i < count; ++i, src += 3, dst += step) {
                    dst[ri] = src[0];
                    dst[1] = src[1];
                    dst[bi] = src[2];
                    dst[3] = keyDefined && src[0] == key[0] && src[1] == key[1] && src[2] == key[2] ? 0 : 255;
                }
                return;
            case 2 * 32 + 16:
                for (uint32_t i = 0; i < count; ++i, src += 6, dst += step) {
                    dst[ri] = src[0];
                    dst[1] = src[2];
                    dst[bi] = src[4];
                    dst[3] = keyDefined && be16(src) == key[0] && be16(src + 2) == key[1] &&
                                     be16(src + 4) == key[2]
                                 ? 0
                                 : 255;
                }
                return;
            case 4 * 32 + 8:
                for (uint32_t i = 0; i < count; ++i, src += 2, dst += step) {
                    dst[0] = dst[1] = dst[2] = src[0];
                    dst[3] = src[1];
                }
                return;
            case 4 * 32 + 16:
                for (uint32_t i = 0; i < count; ++i, src += 4, dst += step) {
                    dst[0] = dst[1] = dst[2] = src[0];
                    dst[3] = src[2];
                }
                return;
            case 0 * 32 + 8:
                for (uint32_t i = 0; i < count; ++i, ++src, dst += step) {
                    dst[0] = dst[1] = dst[2] = src[0];
                    dst[3] = keyDefined && src[0] == key[0] ? 0 : 255;
                }
                return;
            case 0 * 32 + 16:
                for (uint32_t i = 0; i < count; ++i, src += 2, dst += step) {
                    dst[0] = dst[1] = dst[2] = src[0];
                    dst[3] = keyDefined && be16(src) == key[0] ? 0 : 255;
                }
                return;
            case 3 * 32 + 8: {
                unsigned maxIndex = 0;
                for (uint32_t i = 0; i < count; ++i, dst += step) {
                    const unsigned index = src[i];
                    maxIndex = index > maxIndex ? index : maxIndex;
                    put(dst, palette[index]);
                }
                if (count && maxIndex >= static_cast<unsigned>(paletteCount)) badIndex = true;
                return;
            }
            default:
                lowDepth(src, count, dst, step);
                return;
        }
    }

    void lowDepth(const unsigned char* src, uint32_t count, unsigned char* dst, size_t step) {
        const unsigned d = static_cast<unsigned>(depth);
        const unsigned mask = (1u << d) - 1;
        const unsigned perByte = 8 / d;
        const uint32_t* const lut = colourType == 3 ? palette : grey;
        unsigned maxIndex = 0;
        for (uint32_t i = 0; i < count; ++i, dst += step) {
            const unsigned shift = 8 - d - (i % perByte) * d;
            const unsigned raw = (src[i / perByte] >> shift) & mask;
            maxIndex = raw > maxIndex ? raw : maxIndex;
            put(dst, lut[raw]);
        }
        if (colourType == 3 && count && maxIndex >= static_cast<unsigned>(paletteCount)) badIndex = true;
    }
};

// ---- Stage 4 + 5 on the scanlines as they are inflated ---------------------------

// Cuts the inflated bytes into scanlines, pass by pass, and unfilters and converts
// each as soon as it is whole. A scanline that lies whole in the piece handed over is
// read where it lies; only one cut by the end of a piece is gathered first.
// Non-interlaced RGBA goes straight into the output, each row unfiltered against the
// output row above; every other class keeps its current and previous scanline
// unfiltered (16-bit samples as their high bytes alone where no transparency key needs
// the low ones) and converts from there.
// A bad palette index only counts when no scanline has a bad filter type, as if every
// scanline were unfiltered before any pixel was converted; bytes after the last
// scanline are ignored.
class Scanlines final : public jt::image::InflateSink {
public:
    // capacity: the most the stream can give. A scanline longer than that can never be
    // whole, so no buffer is made longer: a huge header over a short stream claims no
    // more memory than the stream could fill.
    // The scanlines handed over never lie inside the output rows still to be written
    // by the direct path: only non-RGBA images are inflated into the output itself.
    // piecewise: the bytes come in pieces that may end inside a scanline (otherwise
    // all of them at once).
    Scanlines(const PngInfo& info, bool bgra, unsigned char* out, uint64_t capacity, bool piecewise)
        : info_(info),
          convert_(reduced(info), bgra),
          out_(out),
          capacity_(capacity),
          convertPixels_(out != nullptr) {
        count_ = passesOf(info, passes_);
        imageStride_ = static_cast<size_t>(info.width) * 4;
#if defined(__SSE2__)
        if (info.colourType == 6 && info.interlaceMethod == 0) direct_ = rgbaRowFn(info.bitDepth, bgra);
#endif
        reduce_ = info.bitDepth == 16 && !info.keyDefined;
        unfilterFns((info.bitsPerPixel / (reduce_ ? 2 : 1) + 7) / 8, unfilter_, unfilterFirst_);
        uint64_t widest = 0;
        for (int i = 0; i < count_; ++i) {
            const uint64_t n = rowBytes(passes_[i].width, info.bitsPerPixel);
            widest = n > widest ? n : widest;
        }
        // Room behind each buffer for the widest vector load.
        const size_t line = static_cast<size_t>(1 + widest < capacity_ ? 1 + widest : capacity_) + 16;
        const size_t cut = piecewise ? line : 0, rows = direct_ ? 0 : line;
        buffers_.reset(new (std::nothrow) unsigned char[cut + 2 * rows]);
        if (!buffers_) return;
        gathered_ = buffers_.get();
        current_ = gathered_ + cut;
        previous_ = current_ + rows;
        nextPass();
    }

    bool ready() const { return buffers_ != nullptr; }

    void take(const unsigned char* data, size_t size) override {
        while (size && !done_) {
            const size_t length = 1 + n_;
            if (filled_ == 0 && size >= length) {
                finishRow(data);
                data += length;
                size -= length;
                continue;
            }
            const size_t k = size < length - filled_ ? size : length - filled_;
            std::memcpy(gathered_ + filled_, data, k);
            filled_ += k;
            data += k;
            size -= k;
            if (filled_ == length) {
                filled_ = 0;
                finishRow(gathered_);
            }
        }
    }

    // Once every scanline was handed over.
    int result() const {
        if (error_) return error_;
        if (convert_.badIndex) return info_.bitDepth == 8 ? kPngPaletteIndex8 : kPngPaletteIndexLow;
        return kPngOk;
    }

private:
    // What the rows held are: the same header with 8-bit samples where only the high
    // bytes are kept.
    static PngInfo reduced(const PngInfo& info) {
        PngInfo r = info;
        if (r.bitDepth == 16 && !r.keyDefined) {
            r.bitDepth = 8;
            r.bitsPerPixel /= 2;
        }
        return r;
    }

    void nextPass() {
        y_ = 0;
        havePrevious_ = false;
        while (++pass_ < count_) {
            const Pass& ps = passes_[pass_];
            if (info_.interlaceMethod == 1 && (ps.width == 0 || ps.height == 0)) continue;
            if (ps.height == 0) continue;
            const uint64_t n = rowBytes(ps.width, info_.bitsPerPixel);
            n_ = static_cast<size_t>(n < capacity_ ? n : capacity_);
            return;
        }
        done_ = true;
    }

    // line: the filter type, then n_ filtered bytes.
    void finishRow(const unsigned char* line) {
        const int type = line[0];
        if (type > 4) {
            error_ = kPngFilterType;
            done_ = true;
            return;
        }
        // Unfiltered bytes only matter for the pixels they give.
        if (convertPixels_) {
            const Pass& ps = passes_[pass_];
            unsigned char* dst =
                out_ + (static_cast<size_t>(ps.y0) + static_cast<size_t>(y_) * ps.dy) * imageStride_ +
                static_cast<size_t>(ps.x0) * 4;
            if (direct_) {
                direct_(dst, line + 1, y_ ? dst - imageStride_ : nullptr, ps.width, type);
            } else {
                const unsigned char* src = line + 1;
                size_t n = n_;
                if (reduce_) {
                    highBytes(current_, src, n);
                    src = current_;
                    n /= 2;
                }
                if (havePrevious_)
                    unfilter_(current_, src, previous_, n, type);
                else
                    unfilterFirst_(current_, src, n, type);
                convert_.row(current_, ps.width, dst, static_cast<size_t>(ps.dx) * 4);
                if (convert_.badIndex) convertPixels_ = false;
                unsigned char* done = previous_;
                previous_ = current_;
                current_ = done;
            }
        }
        havePrevious_ = true;
        if (++y_ == passes_[pass_].height) nextPass();
    }

    const PngInfo& info_;
    Converter convert_;
#if defined(__SSE2__)
    RgbaRowFn direct_ = nullptr;
#else
    void (*direct_)(unsigned char*, const unsigned char*, const unsigned char*, size_t, int) = nullptr;
#endif
    bool reduce_ = false;
    UnfilterFn unfilter_ = nullptr;
    UnfilterFirstFn unfilterFirst_ = nullptr;
    Pass passes_[7];
    int count_ = 0;
    int pass_ = -1;
    uint32_t y_ = 0;
    size_t n_ = 0;       // bytes of a scanline of the pass, after its filter byte
    size_t filled_ = 0;  // bytes of a cut scanline gathered
    std::unique_ptr<unsigned char[]> buffers_;
    unsigned char* gathered_ = nullptr;  // a scanline cut by the end of a piece
    unsigned char* current_ = nullptr;
    unsigned char* previous_ = nullptr;
    bool havePrevious_ = false;
    unsigned char* out_;
    uint64_t capacity_;
    size_t imageStride_ = 0;
    bool convertPixels_;
    int error_ = kPngOk;
    bool done_ = false;
};

// The inflated data passes through a window of this size (or less, when all of it
// fits), used round and round. It is small enough that allocators keep its memory
// when it is freed: a block of a few hundred KB goes back to the system, and the next
// decode pays a page fault for every 4 KB of it again.
constexpr size_t kStreamWindow = size_t{48} << 10;
static_assert(kStreamWindow >= jt::image::kMinInflateWindow, "the window holds a back-reference's reach");
// Scanlines up to this size that fit into the end of the output are inflated whole
// there, costing no memory beyond the output.
constexpr uint64_t kWholeInPlace = uint64_t{256} << 10;

// Output memory: rgba bytes for decodePng, a JtBitmap for the loaders.
struct RgbaTarget {
    std::unique_ptr<unsigned char[]>& rgba;
    unsigned char* allocate(uint32_t w, uint32_t h) {
        rgba.reset(new (std::nothrow) unsigned char[static_cast<size_t>(w) * h * 4]);
        return rgba.get();
    }
    void clear() { rgba.reset(); }
};

struct BitmapTarget {
    JtBitmap& bitmap;
    unsigned char* allocate(uint32_t w, uint32_t h) {
        // The decode writes every pixel before it succeeds, and clears the bitmap when it fails.
        if (!bitmap.allocateForOverwrite(static_cast<int32_t>(w), static_cast<int32_t>(h))) return nullptr;
        return reinterpret_cast<unsigned char*>(bitmap.pixels.get());
    }
    void clear() {
        bitmap.pixels.reset();
        bitmap.width = bitmap.height = 0;
    }
};

template <class Target>
int decode(unsigned char* data, size_t size, PngInfo& info, Target& target, bool bgra) {
    info = PngInfo();
    target.clear();
    int error = inspect(data, size, info);
    if (error) return error;
    size_t gathered = 0;
    if ((error = walkChunks(data, size, info, gathered))) return error;
    if ((error = checkZlibHeader(data, gathered))) return error;

    const uint64_t pixels = static_cast<uint64_t>(info.width) * info.height;
    if (pixels >= kMaxPixels) return kPngTooLarge;
    // With fewer than 2^30 pixels none of these overflows 64 bits.
    const uint64_t w = info.width, h = info.height, bits = static_cast<uint64_t>(info.bitsPerPixel);
    const uint64_t limit = (w * (h * bits + 7)) / 8 + 8 * h;
    const uint64_t needed = scanlineBytes(info);
    // A stream cannot produce more than its bound, so a smaller buffer changes nothing
    // but the memory a short file with a huge header can claim.
    const uint64_t bound = inflateBound(gathered);
    const uint64_t capacity = limit < bound ? limit : bound;
    if (capacity > SIZE_MAX - kInflateSlack) return kPngTooLarge;
    // The scanlines of a small image are inflated whole and cut up afterwards, in
    // place at the end of the output where each scanline is no wider than its row of
    // pixels: converting a row then never reaches a scanline not yet read. Larger ones
    // pass through a window while they are inflated.
    const uint64_t outBytes = pixels * 4, scanline = 1 + rowBytes(info.width, info.bitsPerPixel);
    const uint64_t stored = needed + kInflateSlack;
    const bool fitsInPlace = pixels && info.interlaceMethod == 0 && scanline <= w * 4 && stored <= outBytes &&
                             w * 4 * (h - 1) <= outBytes - stored + (h - 1) * scanline;
    const bool whole =
        needed <= capacity && (needed <= kStreamWindow || (fitsInPlace && needed <= kWholeInPlace));
    std::unique_ptr<unsigned char[]> buffer;
    size_t window = 0;
    if (!whole) {
        window = capacity < kStreamWindow ? static_cast<size_t>(capacity) : kStreamWindow;
        buffer.reset(new (std::nothrow) unsigned char[window + kInflateSlack]);
        if (!buffer) return kPngTooLarge;
    }

    // The pixels are written while the data is inflated, so the output comes first;
    // a stream that cannot give the scanlines the header asks for gets none.
    unsigned char* out = nullptr;
    bool noRoom = false;
    if (pixels && needed <= capacity) {
        out = target.allocate(info.width, info.height);
        noRoom = out == nullptr;
    }
    unsigned char* inflated = nullptr;
    if (whole) {
        if (out && fitsInPlace) {
            inflated = out + (outBytes - stored);
        } else {
            buffer.reset(new (std::nothrow) unsigned char[static_cast<size_t>(stored)]);
            if (!buffer) {
                target.clear();
                return kPngTooLarge;
            }
            inflated = buffer.get();
        }
    }
    Scanlines lines(info, bgra, out, capacity, !whole);
    if (!lines.ready()) {
        target.clear();
        return kPngTooLarge;
    }
    size_t produced = 0;
    if (whole) {
        error = inflateZlibKeeping(data, gathered, inflated, static_cast<size_t>(needed),
                                   static_cast<size_t>(capacity), produced);
        if (!error && produced >= needed) lines.take(inflated, static_cast<size_t>(needed));
    } else {
        error = inflateZlibTo(data, gathered, buffer.get(), window, static_cast<size_t>(capacity), lines,
                              produced);
    }
    if (!error && produced < needed) error = kPngImageDataShort;
    if (!error && noRoom) error = kPngTooLarge;
    if (!error) error = lines.result();
    if (error) target.clear();
    return error;
}

std::unique_ptr<JtBitmap> decodeOwned(unsigned char* data, size_t size, int& error) {
    std::unique_ptr<JtBitmap> bitmap(new (std::nothrow) JtBitmap());
    if (!bitmap) {
        error = kPngTooLarge;
        return nullptr;
    }
    PngInfo info;
    error = decodePngToBitmap(data, size, info, *bitmap);
    if (error == kPngOk && !bitmap->pixels) error = kImageWithoutPixels;
    if (error != kPngOk) return nullptr;
    return bitmap;
}

std::unique_ptr<JtBitmap> refuseImage(int* error, int code) {
    if (error) *error = code;
    return nullptr;
}

}  // namespace

int decodePng(unsigned char* data, size_t size, PngInfo& info, std::unique_ptr<unsigned char[]>& rgba) {
    RgbaTarget target{rgba};
    return decode(data, size, info, target, false);
}

int decodePngToBitmap(unsigned char* data, size_t size, PngInfo& info, JtBitmap& bitmap) {
    BitmapTarget target{bitmap};
    return decode(data, size, info, target, true);
}

std::unique_ptr<JtBitmap> loadImageResource(const char* name, const char* type, int* error) {
    jt::platform::ResourceBytes resource;
    if (!name || !type || !jt::platform::findResource(name, type, resource))
        return refuseImage(error, kImageNotFound);
    if (!resource.data || resource.size == 0) return refuseImage(error, kPngEmptyInput);
    // The decoder scribbles on its input, and resource bytes are read-only.
    std::unique_ptr<unsigned char[]> copy(new (std::nothrow) unsigned char[resource.size]);
    if (!copy) return refuseImage(error, kPngTooLarge);
    std::memcpy(copy.get(), resource.data, resource.size);
    int code = kPngOk;
    std::unique_ptr<JtBitmap> bitmap = decodeOwned(copy.get(), resource.size, code);
    if (error) *error = code;
    return bitmap;
}

std::unique_ptr<JtBitmap> loadImageFile(const char* path, int* error) {
    std::vector<unsigned char> bytes;
    if (!path || !jt::platform::readFile(path, kMaxImageFileSize, bytes))
        return refuseImage(error, kImageNotFound);
    if (bytes.empty()) return refuseImage(error, kPngEmptyInput);
    int code = kPngOk;
    std::unique_ptr<JtBitmap> bitmap = decodeOwned(bytes.data(), bytes.size(), code);
    if (error) *error = code;
    return bitmap;
}
