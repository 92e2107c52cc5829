/*
 * Encodes 32-bit pixels as an RGB PNG in memory and optionally writes it to disk. encodePng first
 * lays out the raw rows, each behind a filter byte, then wraps them in a zlib stream of stored
 * blocks closed by an Adler-32, and finally emits the signature and the IHDR, IDAT and IEND
 * chunks. putChunk frames each chunk and adds its CRC-32. Multi-byte numbers are big-endian,
 * except the stored-block lengths, which deflate wants low byte first.
 */
#include "PngWriter.h"

#include <array>
#include <cstdio>

namespace skintool {
namespace {

constexpr unsigned char kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
// A stored block gives its length in 16 bits.
constexpr size_t kMaxStoredBlock = 65535;
constexpr uint32_t kAdlerModulus = 65521;
constexpr int kColourTypeRgb = 2;

// Entry n is the result of shifting byte n through the reflected polynomial bit by bit. For n =
// 128, seven plain shifts leave 1 and the eighth gives 0xEDB88320.
std::array<uint32_t, 256> makeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

void putBig32(std::vector<unsigned char>& out, uint32_t v) {
    out.push_back(static_cast<unsigned char>(v >> 24));
    out.push_back(static_cast<unsigned char>(v >> 16));
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

// Only four characters of `type` are written; the fifth is the terminator. Empty data is valid and
// gives a length of 0, as for IEND.
void putChunk(std::vector<unsigned char>& out, const char type[5], const std::vector<unsigned char>& data) {
    putBig32(out, static_cast<uint32_t>(data.size()));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the type and the data, not the length.
    putBig32(out, crc32(out.data() + typeAt, out.size() - typeAt));
}

}  // namespace

// The inversions on entry and exit cancel between calls, so passing an earlier result as `crc`
// continues it over the next bytes. Size 0 returns `crc` unchanged.
uint32_t crc32(const unsigned char* data, size_t size, uint32_t crc) {
    static const std::array<uint32_t, 256> table = makeCrcTable();
    uint32_t c = crc ^ 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Reducing at each step keeps both sums within 16 bits. The single byte 97 gives a = 98 and b =
// 98, hence 0x00620062.
uint32_t adler32(const unsigned char* data, size_t size) {
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < size; ++i) {
        a = (a + data[i]) % kAdlerModulus;
        b = (b + a) % kAdlerModulus;
    }
    return (b << 16) | a;
}

bool encodePng(const uint32_t* pixels, int32_t width, int32_t height, std::vector<unsigned char>& out) {
    out.clear();
    if (!pixels || width <= 0 || height <= 0) return false;
    const uint64_t rowBytes = uint64_t{1} + uint64_t(width) * 3;
    const uint64_t rawBytes = rowBytes * uint64_t(height);
    // A chunk length is 32 bits; the stored blocks add 5 bytes per 64 KiB.
    if (rawBytes > (uint64_t{1} << 31)) return false;

    std::vector<unsigned char> raw;
    raw.reserve(static_cast<size_t>(rawBytes));
    for (int32_t y = 0; y < height; ++y) {
        raw.push_back(0);  // filter type None
        const uint32_t* row = pixels + size_t(y) * size_t(width);
        for (int32_t x = 0; x < width; ++x) {
            raw.push_back(static_cast<unsigned char>(row[x] >> 16));
            raw.push_back(static_cast<unsigned char>(row[x] >> 8));
            raw.push_back(static_cast<unsigned char>(row[x]));
        }
    }

    std::vector<unsigned char> zlib;
    zlib.reserve(raw.size() + raw.size() / kMaxStoredBlock * 5 + 16);
    zlib.push_back(0x78);  // deflate, 32 KiB window
    zlib.push_back(0x01);  // check bits: 0x7801 is a multiple of 31
    size_t at = 0;
    // raw is never empty here, so at least one block is written and exactly one is marked last.
    // 70000 bytes become blocks of 65535 and 4465.
    do {
        const size_t n = std::min(kMaxStoredBlock, raw.size() - at);
        const bool last = at + n == raw.size();
        zlib.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00
        zlib.push_back(static_cast<unsigned char>(n));
        zlib.push_back(static_cast<unsigned char>(n >> 8));
        // The length is repeated inverted, as deflate requires: 4465 is 71 11, followed by 8E EE.
        zlib.push_back(static_cast<unsigned char>(~n));
        zlib.push_back(static_cast<unsigned char>(~n >> 8));
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                    raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    putBig32(zlib, adler32(raw.data(), raw.size()));

    std::vector<unsigned char> header;
    putBig32(header, static_cast<uint32_t>(width));
    putBig32(header, static_cast<uint32_t>(height));
    header.push_back(8);  // bits per sample
    header.push_back(kColourTypeRgb);
    header.push_back(0);  // compression: deflate
    header.push_back(0);  // filter method 0
    header.push_back(0);  // no interlace

    out.insert(out.end(), kSignature, kSignature + sizeof kSignature);
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", zlib);
    putChunk(out, "IEND", {});
    return true;
}

// Encoding comes before fopen, so a refused size leaves an existing file alone. fclose runs even
// after a short write, and its result counts because buffered bytes may reach the disk only then.
bool writePngFile(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height) {
    std::vector<unsigned char> bytes;
    if (!encodePng(pixels, width, height, bytes)) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
}

}  // namespace skintool
