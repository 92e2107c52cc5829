#pragma once
// Builds small PNG files for the decoder tests: raw scanlines are filtered and
// interlaced here, written as stored, fixed or dynamic deflate blocks by a tiny
// encoder of our own, and wrapped in chunks with real or deliberately wrong CRCs.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace pngtest {

using Bytes = std::vector<unsigned char>;

inline uint32_t crc32(const unsigned char* p, size_t n, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline uint32_t adler32(const Bytes& data) {
    uint32_t a = 1, b = 0;
    for (unsigned char c : data) {
        a = (a + c) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

inline void put32(Bytes& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(v >> s));
}

// LSB-first bit writer, as deflate packs its fields.
class BitWriter {
public:
    void bits(uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            if (used_ == 0) out_.push_back(0);
            if ((value >> i) & 1u) out_.back() = static_cast<unsigned char>(out_.back() | (1u << used_));
            used_ = (used_ + 1) & 7;
        }
    }
    // Huffman codes go most significant bit first.
    void code(uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) bits((code >> i) & 1u, 1);
    }
    void align() { used_ = 0; }
    Bytes& bytes() { return out_; }

private:
    Bytes out_;
    int used_ = 0;
};

enum class Block { Stored, Fixed, Dynamic };

// Fixed code of a literal/length symbol.
inline void fixedSymbol(BitWriter& w, int s) {
    if (s < 144)
        w.code(0x30 + s, 8);
    else if (s < 256)
        w.code(0x190 + (s - 144), 9);
    else if (s < 280)
        w.code(s - 256, 7);
    else
        w.code(0xC0 + (s - 280), 8);
}

// The dynamic block uses one complete code: literals 0-253 in 8 bits, 254-257 in 9
// bits; two distance codes (distances 1 and 2) in 1 bit each; its code lengths are
// sent with symbols 1, 8, 9 and 16, 2 bits each.
inline void dynamicHeader(BitWriter& w) {
    w.bits(258 - 257, 5);  // HLIT
    w.bits(2 - 1, 5);      // HDIST
    w.bits(18 - 4, 4);     // HCLEN: up to symbol 1 in the transmission order
    static const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    for (int i = 0; i < 18; ++i) {
        const int s = order[i];
        w.bits(s == 1 || s == 8 || s == 9 || s == 16 ? 2 : 0, 3);
    }
    // Code-length codes: 1 -> 00, 8 -> 01, 9 -> 10, 16 -> 11.
    auto len8 = [&] { w.code(1, 2); };
    w.code(1, 2);  // literal 0: length 8
    for (int i = 0; i < 42; ++i) {
        w.code(3, 2);  // repeat 6 times
        w.bits(3, 2);
    }
    len8();          // literal 253
    w.code(2, 2);    // 254: length 9
    w.code(3, 2);    // 255, 256, 257: repeat 3 times
    w.bits(0, 2);
    w.code(0, 2);  // distance 0: length 1
    w.code(0, 2);  // distance 1: length 1
}

inline void dynamicSymbol(BitWriter& w, int s) {
    if (s < 254)
        w.code(static_cast<uint32_t>(s), 8);
    else
        w.code(static_cast<uint32_t>(508 + (s - 254)), 9);
}

// Deflate data of `data` in blocks of the given kinds (the bytes split evenly).
// Huffman blocks use back-references of length 3 wherever a byte repeats the one
// (fixed: distance 1) or two (dynamic: distance 1 or 2) before it three times.
inline Bytes deflate(const Bytes& data, const std::vector<Block>& blocks) {
    BitWriter w;
    const size_t parts = blocks.size();
    for (size_t b = 0; b < parts; ++b) {
        const size_t begin = data.size() * b / parts, end = data.size() * (b + 1) / parts;
        w.bits(b + 1 == parts ? 1 : 0, 1);
        if (blocks[b] == Block::Stored) {
            w.bits(0, 2);
            w.align();
            const uint32_t len = static_cast<uint32_t>(end - begin);
            Bytes& out = w.bytes();
            out.push_back(static_cast<unsigned char>(len));
            out.push_back(static_cast<unsigned char>(len >> 8));
            out.push_back(static_cast<unsigned char>(~len));
            out.push_back(static_cast<unsigned char>(~len >> 8));
            out.insert(out.end(), data.begin() + begin, data.begin() + end);
            continue;
        }
        const bool fixed = blocks[b] == Block::Fixed;
        w.bits(fixed ? 1 : 2, 2);
        if (!fixed) dynamicHeader(w);
        auto symbol = [&](int s) { fixed ? fixedSymbol(w, s) : dynamicSymbol(w, s); };
        for (size_t i = begin; i < end;) {
            int distance = 0;
            for (int d = 1; d <= (fixed ? 1 : 2) && !distance; ++d)
                if (i >= begin + d && i + 3 <= end && data[i] == data[i - d] && data[i + 1] == data[i + 1 - d] &&
                    data[i + 2] == data[i + 2 - d])
                    distance = d;
            if (distance) {
                symbol(257);  // length 3
                if (fixed)
                    w.code(0, 5);
                else
                    w.code(static_cast<uint32_t>(distance - 1), 1);
                i += 3;
            } else {
                symbol(data[i]);
                ++i;
            }
        }
        symbol(256);
    }
    return w.bytes();
}

inline Bytes zlib(const Bytes& data, const std::vector<Block>& blocks, bool goodAdler = true) {
    Bytes out = {0x78, 0x01};
    const Bytes body = deflate(data, blocks);
    out.insert(out.end(), body.begin(), body.end());
    put32(out, adler32(data) ^ (goodAdler ? 0u : 0x01010101u));
    return out;
}

struct Image {
    uint32_t width = 0, height = 0;
    int depth = 8, colourType = 6, interlace = 0;
    int channels() const { return colourType == 0 || colourType == 3 ? 1 : colourType == 2 ? 3 : colourType == 4 ? 2 : 4; }
    int bitsPerPixel() const { return depth * channels(); }
    size_t rowBytes(uint32_t w) const { return (static_cast<size_t>(w) * bitsPerPixel() + 7) / 8; }
};

inline unsigned char paethPredict(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<unsigned char>(a);
    return static_cast<unsigned char>(pb <= pc ? b : c);
}

// Filters packed rows (rowBytes each) with the given filter type per row (cycled).
inline Bytes filterRows(const Bytes& rows, size_t rowBytes, size_t count, int bytesPerPixel, const std::vector<int>& types) {
    Bytes out;
    Bytes zero(rowBytes, 0);
    for (size_t y = 0; y < count; ++y) {
        const unsigned char* row = rows.data() + y * rowBytes;
        const unsigned char* prev = y ? rows.data() + (y - 1) * rowBytes : zero.data();
        const int type = types.empty() ? 0 : types[y % types.size()];
        out.push_back(static_cast<unsigned char>(type));
        for (size_t i = 0; i < rowBytes; ++i) {
            const int a = i >= static_cast<size_t>(bytesPerPixel) ? row[i - bytesPerPixel] : 0;
            const int b = prev[i];
            const int c = i >= static_cast<size_t>(bytesPerPixel) ? prev[i - bytesPerPixel] : 0;
            int predicted = 0;
            switch (type) {
            case 1: predicted = a; break;
            case 2: predicted = b; break;
            case 3: predicted = (a + b) / 2; break;
            case 4: predicted = paethPredict(a, b, c); break;
            default: predicted = 0; break;
            }
            out.push_back(static_cast<unsigned char>(row[i] - predicted));
        }
    }
    return out;
}

// Reads / writes one pixel's packed sample bits (any depth) of a packed row.
inline uint64_t getPixel(const unsigned char* row, size_t x, int bpp) {
    uint64_t v = 0;
    for (int k = 0; k < bpp; ++k) {
        const size_t bit = x * bpp + k;
        v = (v << 1) | ((row[bit / 8] >> (7 - bit % 8)) & 1u);
    }
    return v;
}
inline void setPixel(unsigned char* row, size_t x, int bpp, uint64_t v) {
    for (int k = 0; k < bpp; ++k) {
        const size_t bit = x * bpp + k;
        const unsigned mask = 1u << (7 - bit % 8);
        if ((v >> (bpp - 1 - k)) & 1u)
            row[bit / 8] = static_cast<unsigned char>(row[bit / 8] | mask);
        else
            row[bit / 8] = static_cast<unsigned char>(row[bit / 8] & ~mask);
    }
}

// The filtered scanlines of an image whose packed rows are `rows` (rowBytes(width)
// each), split into Adam7 passes when interlaced.
inline Bytes scanlines(const Image& im, const Bytes& rows, const std::vector<int>& types = {0}) {
    const int bpp = im.bitsPerPixel();
    const int filterBpp = (bpp + 7) / 8;
    if (!im.interlace) return filterRows(rows, im.rowBytes(im.width), im.height, filterBpp, types);
    static const int pass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                   {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    Bytes out;
    for (const auto& p : pass) {
        const uint32_t pw = im.width > static_cast<uint32_t>(p[0]) ? (im.width - p[0] + p[2] - 1) / p[2] : 0;
        const uint32_t ph = im.height > static_cast<uint32_t>(p[1]) ? (im.height - p[1] + p[3] - 1) / p[3] : 0;
        if (!pw || !ph) continue;
        const size_t rb = im.rowBytes(pw);
        Bytes sub(rb * ph, 0);
        for (uint32_t y = 0; y < ph; ++y)
            for (uint32_t x = 0; x < pw; ++x)
                setPixel(&sub[y * rb], x, bpp,
                         getPixel(&rows[(p[1] + y * p[3]) * im.rowBytes(im.width)], p[0] + x * p[2], bpp));
        const Bytes f = filterRows(sub, rb, ph, filterBpp, types);
        out.insert(out.end(), f.begin(), f.end());
    }
    return out;
}

inline Bytes chunk(const char* type, const Bytes& data, bool goodCrc = true) {
    Bytes out;
    put32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(out.data() + 4, data.size() + 4) ^ (goodCrc ? 0u : 0xFFu));
    return out;
}

inline Bytes header(const Image& im, int compression = 0, int filter = 0) {
    Bytes h;
    put32(h, im.width);
    put32(h, im.height);
    h.push_back(static_cast<unsigned char>(im.depth));
    h.push_back(static_cast<unsigned char>(im.colourType));
    h.push_back(static_cast<unsigned char>(compression));
    h.push_back(static_cast<unsigned char>(filter));
    h.push_back(static_cast<unsigned char>(im.interlace));
    return h;
}

inline Bytes signature() { return {137, 80, 78, 71, 13, 10, 26, 10}; }

// A whole file: signature, IHDR, the given chunks (already encoded), IEND.
inline Bytes file(const Image& im, const std::vector<Bytes>& chunks) {
    Bytes out = signature();
    const Bytes h = chunk("IHDR", header(im));
    out.insert(out.end(), h.begin(), h.end());
    for (const Bytes& c : chunks) out.insert(out.end(), c.begin(), c.end());
    const Bytes e = chunk("IEND", {});
    out.insert(out.end(), e.begin(), e.end());
    return out;
}

// Splits a zlib stream over `parts` IDAT chunks.
inline std::vector<Bytes> idat(const Bytes& stream, size_t parts = 1) {
    std::vector<Bytes> out;
    for (size_t i = 0; i < parts; ++i) {
        const size_t b = stream.size() * i / parts, e = stream.size() * (i + 1) / parts;
        out.push_back(chunk("IDAT", Bytes(stream.begin() + b, stream.begin() + e)));
    }
    return out;
}

inline Bytes concat(std::vector<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace pngtest
