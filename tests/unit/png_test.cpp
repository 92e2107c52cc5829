// The PNG decoder on files built here (so every rule can be hit on purpose) and on
// small suite files for the mutation loop. Runs natively and under Wine.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#ifndef _WIN32
#include <thread>
#endif

#include "image/Inflater.h"
#include "image/PngDecoder.h"
#include "platform/Platform.h"
#include "unit/png_builder.h"
#include "unit/png_reference_inflate.h"

using namespace pngtest;

namespace {

// code stays at -1 until decodePng has answered. rgba is empty after a failure and also after a
// successful decode of an image without pixels.
struct Decoded {
    int code = -1;
    PngInfo info;
    Bytes rgba;  // width x height x 4 on success
};

// The file is taken by value, so whatever the decoder does to the buffer it is given stays inside
// this call and callers can decode the same bytes again.
Decoded decode(Bytes file) {
    Decoded d;
    std::unique_ptr<unsigned char[]> rgba;
    d.code = decodePng(file.data(), file.size(), d.info, rgba);
    const size_t n = static_cast<size_t>(d.info.width) * d.info.height * 4;
    // The pixel count comes from the header fields in info, so it is used for a successful decode
    // alone. A null buffer is accepted there and leaves rgba empty.
    if (d.code == kPngOk && rgba) d.rgba.assign(rgba.get(), rgba.get() + n);
    if (d.code != kPngOk) {
        EXPECT_EQ(rgba, nullptr) << "a failed decode leaves no pixels";
    }
    return d;
}

// Deterministic bytes that give every filter something to predict.
Bytes noise(size_t n, uint32_t seed) {
    // In each group of seven bytes the first three follow the ramp i * 3 modulo 256 and the other
    // four take the top byte of a xorshift state. Bytes 7, 8 and 9 are 21, 24 and 27 whatever the
    // seed. The state advances on the ramp bytes too, and the same n and seed give the same bytes
    // on each run.
    Bytes out(n);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = static_cast<unsigned char>((i % 7 < 3) ? (i * 3) & 0xFF : x >> 24);
    }
    return out;
}

// Fills in a description without checking it, so tests can ask for sizes, colour types or depths
// that the decoder has to refuse.
Image image(uint32_t w, uint32_t h, int colourType, int depth, int interlace = 0) {
    Image im;
    im.width = w;
    im.height = h;
    im.colourType = colourType;
    im.depth = depth;
    im.interlace = interlace;
    return im;
}

// Entry i is (10i, 20i, 255 - i), each value cut to a byte: entry 2 is (20, 40, 253) and entry 30
// is (44, 88, 225). The expected pixels of the palette cases are worked out from this formula. The
// count is not limited, so 257 entries can be asked for.
Bytes palette(int entries) {
    Bytes p;
    for (int i = 0; i < entries; ++i) {
        p.push_back(static_cast<unsigned char>(i * 10));
        p.push_back(static_cast<unsigned char>(i * 20));
        p.push_back(static_cast<unsigned char>(255 - i));
    }
    return p;
}

// A file holding the given raw rows, with extra chunks before the image data.
Bytes build(const Image& im, const Bytes& rows, std::vector<Bytes> before = {},
            std::vector<Block> blocks = {Block::Dynamic}, std::vector<int> filters = {0}) {
    // The extra chunks keep their given order and all stand before the image data, which lets a
    // test put tRNS ahead of PLTE or place two faulty chunks in a chosen order.
    std::vector<Bytes> chunks = before;
    for (Bytes& c : idat(zlib(scanlines(im, rows, filters), blocks))) chunks.push_back(c);
    return file(im, chunks);
}

// A file whose image data is the zlib header followed by the given deflate bytes.
Bytes withDeflate(const Image& im, const Bytes& deflateBytes) {
    // 78 01 passes the header check (30721 = 31 * 991), so a failure has to come from the bytes
    // that follow. No checksum is added: a test stream ends exactly where the caller's bytes end,
    // which the cut-short cases depend on, and the streams expected to decode succeed without one.
    Bytes stream = {0x78, 0x01};
    stream.insert(stream.end(), deflateBytes.begin(), deflateBytes.end());
    return file(im, {chunk("IDAT", stream)});
}

const Image kTiny = image(1, 1, 6, 8);  // 5 bytes of scanline, an output limit of 12

Bytes setByte(Bytes f, size_t at, unsigned char v) {
    // at() throws on an offset outside the file, so a wrong offset fails the test. The chunk's CRC
    // is left as it was, so these edits reach the intended check only because the decoder does not
    // verify CRCs, which IntegrityChecksAreNotVerified holds in place.
    f.at(at) = v;
    return f;
}

// Dynamic block header whose code-length code gives symbols 0, 1, 2, 8, 9, 16, 17
// and 18 three bits each (codes 000 ... 111 in that order).
void precodeHeader(BitWriter& w, int hlit, int hdist) {
    // Final block, type 2. The three count fields are then sent less their minimums of 257, 1 and
    // 4.
    w.bits(1, 1);
    w.bits(2, 2);
    w.bits(static_cast<uint32_t>(hlit - 257), 5);
    w.bits(static_cast<uint32_t>(hdist - 1), 5);
    // Eighteen of the nineteen lengths are sent. The one left out belongs to symbol 15, which
    // therefore has no code.
    w.bits(18 - 4, 4);
    static const int order[18] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1};
    // Eight codes of three bits fill the three-bit space exactly, so the code is complete and each
    // three-bit group that follows is a valid symbol.
    for (int s : order) w.bits(s == 0 || s == 1 || s == 2 || s == 8 || s == 9 || s >= 16 ? 3 : 0, 3);
}
void lengthSymbol(BitWriter& w, int s) {
    // Maps a symbol to its place in the canonical order. Only 0, 1, 2, 8, 9, 16, 17 and 18 may be
    // passed: the zeros for the others would write the code of symbol 0.
    static const int code[19] = {0, 1, 2, 0, 0, 0, 0, 0, 3, 4, 0, 0, 0, 0, 0, 0, 5, 6, 7};
    w.code(static_cast<uint32_t>(code[s]), 3);
}
void zeros(BitWriter& w, int n) {  // n >= 11 zero lengths through code 18
    while (n > 0) {
        // One code 18 covers 11 to 138 zeros, so 255 goes out as 138 + 117 with extra values 127
        // and 106. What is left after runs of 138 must be nothing or at least 11; n = 140 would
        // leave 2, which code 18 cannot express.
        const int run = n > 138 ? 138 : n;
        lengthSymbol(w, 18);
        w.bits(static_cast<uint32_t>(run - 11), 7);
        n -= run;
    }
}
// Literal code {0: "00", 256: "01"} (incomplete: "1x" is no code), one distance code.
void incompleteTables(BitWriter& w) {
    // Sends 257 literal lengths and 1 distance length, 258 in all: a 2 for symbol 0, zeros for 1
    // to 255, a 2 for symbol 256 and a 1 for the distance. Two codes of two bits use half of the
    // bit space.
    precodeHeader(w, 257, 1);
    lengthSymbol(w, 2);
    zeros(w, 255);
    lengthSymbol(w, 2);
    lengthSymbol(w, 1);
}

// make builds the file when the test loop reaches the case. The lambdas may hold references to
// locals of the test because they are called before it returns.
struct ErrorCase {
    const char* name;
    std::function<Bytes()> make;
    int expected;
};

TEST(PngDecoder, EveryRuleFailsWithItsCode) {
    const Image rgb = image(2, 2, 2, 8), grey = image(2, 2, 0, 8), pal = image(2, 2, 3, 8);
    const Bytes rgbRows = noise(12, 1), greyRows = noise(4, 2), palRows = {0, 1, 1, 0};
    // The intact file that the header cases damage one or two bytes at a time.
    const Bytes good = build(rgb, rgbRows);
    // Offsets into the file: 0 to 7 signature, 12 to 15 the header's type, 24 bit depth, 25 colour
    // type, 26 compression, 27 filter method, 28 interlace. The header chunk ends at 33, and byte
    // 33 is the top byte of the next chunk's length.
    auto header = [&](size_t at, unsigned char v) { return [=] { return setByte(good, at, v); }; };
    // Wraps a bit-writing function into a case that makes a whole file from it. write and im are
    // copied into the inner lambda, which outlives this call.
    auto deflateOf = [](std::function<void(BitWriter&)> write, Image im = kTiny) {
        return [=] {
            BitWriter w;
            write(w);
            return withDeflate(im, w.bytes());
        };
    };
    auto fixedLiterals = [](BitWriter& w, int n) {
        for (int i = 0; i < n; ++i) fixedSymbol(w, 'a');
    };
    // The cases named "checked before" carry two faults at once and expect the code of the one
    // that must be found first. Reordering checks in the decoder shows up here even though each
    // single-fault case still passes.
    const std::vector<ErrorCase> cases = {
        {"empty input", [] { return Bytes(); }, kPngEmptyInput},
        {"signature", header(0, 0x88), kPngSignature},
        {"signature, last byte", header(7, 0), kPngSignature},
        {"first chunk is not IHDR", header(15, 'X'), kPngFirstChunkNotHeader},
        {"shorter than a header", [&] { return Bytes(good.begin(), good.begin() + 28); },
         kPngChunkHeaderPastEnd},
        {"nothing after the header", [&] { return Bytes(good.begin(), good.begin() + 41); },
         kPngChunkHeaderPastEnd},
        {"compression method", header(26, 1), kPngCompressionMethod},
        {"filter method", header(27, 1), kPngFilterMethod},
        {"interlace method", header(28, 2), kPngInterlaceMethod},
        {"compression checked before colour type", [&] { return setByte(setByte(good, 25, 5), 26, 1); },
         kPngCompressionMethod},
        {"signature checked before the header type", [&] { return setByte(setByte(good, 0, 0), 15, 'X'); },
         kPngSignature},
        {"header type checked before its fields", [&] { return setByte(setByte(good, 15, 'X'), 26, 1); },
         kPngFirstChunkNotHeader},
        {"filter method checked before interlace", [&] { return setByte(setByte(good, 27, 1), 28, 2); },
         kPngFilterMethod},
        {"interlace checked before colour type", [&] { return setByte(setByte(good, 28, 2), 25, 5); },
         kPngInterlaceMethod},
        {"colour type checked before bit depth", [&] { return setByte(setByte(good, 25, 5), 24, 3); },
         kPngColourType},
        {"colour type 1", header(25, 1), kPngColourType},
        {"colour type 5", header(25, 5), kPngColourType},
        {"colour type 7", header(25, 7), kPngColourType},
        {"grey depth 3", [&] { return setByte(setByte(good, 25, 0), 24, 3); }, kPngBitDepth},
        {"palette depth 16", [&] { return setByte(setByte(good, 25, 3), 24, 16); }, kPngBitDepth},
        {"RGB depth 4", header(24, 4), kPngBitDepth},
        {"grey-alpha depth 2", [&] { return setByte(setByte(good, 25, 4), 24, 2); }, kPngBitDepth},
        {"RGBA depth 1", [&] { return setByte(setByte(good, 25, 6), 24, 1); }, kPngBitDepth},
        {"chunk data past the end", [&] { return setByte(good, 33, 0x7F); }, kPngChunkDataPastEnd},
        {"no IEND", [&] { return Bytes(good.begin(), good.end() - 12); }, kPngChunkHeaderPastEnd},
        {"IEND without its CRC is cut too short", [&] { return Bytes(good.begin(), good.end() - 4); },
         kPngChunkHeaderPastEnd},
        {"257 palette entries", [&] { return build(pal, palRows, {chunk("PLTE", palette(257))}); },
         kPngPaletteTooLarge},
        {"tRNS longer than the palette",
         [&] {
             // Four alpha values for three palette entries.
             return build(pal, palRows, {chunk("PLTE", palette(3)), chunk("tRNS", Bytes(4, 0))});
         },
         kPngTransparencyPalette},
        {"tRNS before PLTE",
         [&] {
             // PLTE has not been seen when tRNS arrives, so even a single alpha value is more than
             // the palette holds at that point.
             return build(pal, palRows, {chunk("tRNS", Bytes(1, 0)), chunk("PLTE", palette(3))});
         },
         kPngTransparencyPalette},
        {"grey tRNS of 3 bytes", [&] { return build(grey, greyRows, {chunk("tRNS", Bytes(3, 0))}); },
         kPngTransparencyGrey},
        {"RGB tRNS of 2 bytes", [&] { return build(rgb, rgbRows, {chunk("tRNS", Bytes(2, 0))}); },
         kPngTransparencyRgb},
        {"tRNS in RGBA", [] { return build(image(1, 1, 6, 8), Bytes(4, 9), {chunk("tRNS", Bytes(6, 0))}); },
         kPngTransparencyWithAlpha},
        {"tRNS in grey-alpha",
         [] { return build(image(1, 1, 4, 8), Bytes(2, 9), {chunk("tRNS", Bytes(2, 0))}); },
         kPngTransparencyWithAlpha},
        {"palette bKGD of 2 bytes",
         [&] {
             // A palette image names its background by a one-byte index, so two bytes are the
             // wrong size.
             return build(pal, palRows, {chunk("PLTE", palette(3)), chunk("bKGD", Bytes(2, 0))});
         },
         kPngBackgroundPalette},
        {"grey bKGD of 1 byte", [&] { return build(grey, greyRows, {chunk("bKGD", Bytes(1, 0))}); },
         kPngBackgroundGrey},
        {"grey-alpha bKGD of 6 bytes",
         [] { return build(image(1, 1, 4, 8), Bytes(2, 9), {chunk("bKGD", Bytes(6, 0))}); },
         kPngBackgroundGrey},
        {"RGB bKGD of 2 bytes", [&] { return build(rgb, rgbRows, {chunk("bKGD", Bytes(2, 0))}); },
         kPngBackgroundRgb},
        {"RGBA bKGD of 1 byte",
         [] { return build(image(1, 1, 6, 8), Bytes(4, 9), {chunk("bKGD", Bytes(1, 0))}); },
         kPngBackgroundRgb},
        {"filter type 5",
         [&] {
             Bytes lines = scanlines(rgb, rgbRows);
             // A row is one filter byte and 2 * 3 bytes of pixels, 7 in all, so index 7 is the
             // filter byte of the second row.
             lines[7] = 5;
             return file(rgb, idat(zlib(lines, {Block::Stored})));
         },
         kPngFilterType},
        {"8-bit palette index past the palette",
         [&] {
             // Two entries allow the indices 0 and 1, so 2 is the first one that must fail.
             return build(pal, {0, 1, 2, 0}, {chunk("PLTE", palette(2))});
         },
         kPngPaletteIndex8},
        {"4-bit palette index past the palette",
         [] {
             // The nibbles read 0, 1, 5 and a padding 0 that lies outside the three pixels. Index
             // 5 is past the two entries.
             return build(image(3, 1, 3, 4), {0x01, 0x50}, {chunk("PLTE", palette(2))});
         },
         kPngPaletteIndexLow},
        {"a bad filter after a bad index reports the filter",
         [&] {
             // Index 9 sits in the first row and the bad filter in the second, at offset 3 as a
             // row takes 1 + 2 bytes. The filter code is expected although it comes later in the
             // data, so the second row's filter has to be judged before the first row's indices
             // are.
             Bytes lines = scanlines(pal, {0, 9, 0, 0});
             lines[3] = 7;
             return file(pal, {chunk("PLTE", palette(2)), idat(zlib(lines, {Block::Stored}))[0]});
         },
         kPngFilterType},
        {"no IDAT", [&] { return file(rgb, {}); }, kPngZlibCheck},
        {"the first faulty chunk decides",
         [&] {
             // Both chunks have a wrong size; bKGD stands first in the file and so decides.
             return build(grey, greyRows, {chunk("bKGD", Bytes(1, 0)), chunk("tRNS", Bytes(3, 0))});
         },
         kPngBackgroundGrey},
        {"chunk faults come before the image data", [&] { return file(rgb, {chunk("tRNS", Bytes(2, 0))}); },
         kPngTransparencyRgb},
        {"zlib check value checked before the method",
         [&] {
             // 77 00 is 30464, which leaves 22 when divided by 31, and its method nibble is 7 as
             // well. The five bytes behind it are a final, empty stored block (LEN 0, NLEN 65535),
             // so in this and the next cases the faults are all in the header.
             return file(rgb, {chunk("IDAT", {0x77, 0x00, 1, 0, 0, 0xFF, 0xFF})});
         },
         kPngZlibCheck},
        {"zlib method checked before the dictionary flag",
         [&] {
             // 77 28 is 30504 = 31 * 984, so the check value passes. The method nibble 7 and the
             // dictionary bit 0x20 are both wrong, and the method must win.
             return file(rgb, {chunk("IDAT", {0x77, 0x28, 1, 0, 0, 0xFF, 0xFF})});
         },
         kPngZlibMethod},
        {"zlib check value",
         [&] {
             // 78 02 is one more than 78 01, so the division by 31 leaves 1.
             return file(rgb, {chunk("IDAT", {0x78, 0x02, 1, 0, 0, 0xFF, 0xFF})});
         },
         kPngZlibCheck},
        {"zlib method 7",
         [&] {
             // 77 09 is 30473 = 31 * 983: a good check value over method 7.
             return file(rgb, {chunk("IDAT", {0x77, 0x09, 1, 0, 0, 0xFF, 0xFF})});
         },
         kPngZlibMethod},
        {"zlib window 8",
         [&] {
             // 88 1C is 34844 = 31 * 1124 with method 8, but the upper nibble is 8 and 7 is the
             // largest allowed.
             return file(rgb, {chunk("IDAT", {0x88, 0x1C, 1, 0, 0, 0xFF, 0xFF})});
         },
         kPngZlibMethod},
        {"zlib preset dictionary",
         [&] {
             // 78 20 is 30752 = 31 * 992. Check value, method and window all pass, which leaves
             // the dictionary bit as the fault.
             return file(rgb, {chunk("IDAT", {0x78, 0x20, 1, 0, 0, 0xFF, 0xFF})});
         },
         kPngZlibDictionary},
        {"block type 3", deflateOf([](BitWriter& w) { w.bits(7, 3); }), kPngBlockType3},
        {"stored LEN and NLEN disagree", deflateOf([](BitWriter& w) {
             // The value 1 in three bits is the final flag followed by type 0, a stored block.
             w.bits(1, 3);
             w.align();
             // LEN is 1 and NLEN is 0; their sum has to be 65535.
             for (int b : {1, 0, 0, 0}) w.bits(static_cast<uint32_t>(b), 8);
         }),
         kPngStoredLength},
        {"stored block past the output limit", deflateOf([](BitWriter& w) {
             w.bits(1, 3);
             w.align();
             // LEN 13 and NLEN 65522 agree, and all 13 bytes are present, but the tiny image
             // allows 12.
             for (int b : {13, 0, 0xF2, 0xFF}) w.bits(static_cast<uint32_t>(b), 8);
             for (int i = 0; i < 13; ++i) w.bits(0, 8);
         }),
         kPngStoredWritePastLimit},
        {"stored block past the input", deflateOf([](BitWriter& w) {
             w.bits(1, 3);
             w.align();
             // LEN 10 and NLEN 65525 agree, yet five data bytes follow. Ten bytes would fit the
             // limit of 12, so the input is what runs out.
             for (int b : {10, 0, 0xF5, 0xFF, 0, 0, 0, 0, 0}) w.bits(static_cast<uint32_t>(b), 8);
         }),
         kPngStoredReadPastEnd},
        {"stored block header cut short", deflateOf([](BitWriter& w) {
             w.bits(1, 3);
             w.align();
             // Three of the four length bytes.
             for (int b : {5, 0, 0xFA}) w.bits(static_cast<uint32_t>(b), 8);
         }),
         kPngStoredReadPastEnd},
        {"literal past the output limit", deflateOf([&](BitWriter& w) {
             // The value 3 in three bits is the final flag followed by type 1, the fixed codes.
             // Thirteen literals then go one past the limit of 12.
             w.bits(3, 3);
             fixedLiterals(w, 13);
             fixedSymbol(w, 256);
         }),
         kPngLiteralPastLimit},
        {"copy past the output limit", deflateOf([&](BitWriter& w) {
             w.bits(3, 3);
             fixedLiterals(w, 1);
             // One literal and four copies of three bytes make 13, so the last copy crosses the
             // limit of 12 on its final byte. Distance symbol 0 means one byte back.
             for (int i = 0; i < 4; ++i) {
                 fixedSymbol(w, 257);
                 w.code(0, 5);
             }
             fixedSymbol(w, 256);
         }),
         kPngCopyPastLimit},
        {"distance symbol 30", deflateOf([&](BitWriter& w) {
             w.bits(3, 3);
             fixedLiterals(w, 1);
             fixedSymbol(w, 257);
             // The five-bit fixed code can spell 30, but distances end at symbol 29.
             w.code(30, 5);
         }),
         kPngDistanceSymbol},
        {"distance before the start", deflateOf([&](BitWriter& w) {
             w.bits(3, 3);
             fixedLiterals(w, 1);
             fixedSymbol(w, 257);
             w.code(1, 5);  // distance 2 with one byte out
         }),
         kPngDistanceBeforeStart},
        {"repeat before any length", deflateOf([](BitWriter& w) {
             precodeHeader(w, 257, 1);
             // Code 16 repeats the previous length, and here it is the very first symbol.
             lengthSymbol(w, 16);
             w.bits(0, 2);
         }),
         kPngRepeatWithoutLength},
        {"code 16 repeats past the lengths", deflateOf([](BitWriter& w) {
             precodeHeader(w, 257, 1);
             zeros(w, 255);
             // 255 zeros and two ones make 257 of the 258 lengths. The shortest repeat, 3, would
             // end at 260.
             lengthSymbol(w, 1);
             lengthSymbol(w, 1);
             lengthSymbol(w, 16);
             w.bits(0, 2);
         }),
         kPngRepeatPastEnd16},
        {"code 17 repeats past the lengths", deflateOf([](BitWriter& w) {
             precodeHeader(w, 257, 1);
             zeros(w, 255);
             lengthSymbol(w, 17);
             // Extra value 1 repeats four times: 255 + 4 = 259, one past the 258 lengths. Extra
             // value 0 would have fitted exactly.
             w.bits(1, 3);
         }),
         kPngRepeatPastEnd17},
        {"code 18 repeats past the lengths", deflateOf([](BitWriter& w) {
             precodeHeader(w, 257, 1);
             zeros(w, 138);
             lengthSymbol(w, 18);
             // 138 + 121 = 259, again one past the end.
             w.bits(121 - 11, 7);
         }),
         kPngRepeatPastEnd18},
        {"bit string that is no code", deflateOf([](BitWriter& w) {
             incompleteTables(w);
             // Literal 0 decodes first, which shows the tables themselves were accepted. The bits
             // 10 after it start no code.
             w.code(0, 2);
             w.code(2, 2);
         }),
         kPngHuffmanNoCode},
        {"data ends inside a code", deflateOf([](BitWriter& w) {
             // A 9-bit literal leaves four zero bits in the last byte: a prefix of
             // the 7-bit codes, so the data ends inside a code.
             w.bits(3, 3);
             fixedSymbol(w, 200);
         }),
         kPngHuffmanEndOfData},
        {"data ends in a block header", deflateOf([](BitWriter&) {}), kPngBitsEndOfData},
        {"data ends in extra bits",
         deflateOf(
             [](BitWriter& w) {
                 // 3 + 6 x 9 + 7 bits end on a byte boundary, right before the extra
                 // bit that length symbol 265 needs.
                 w.bits(3, 3);
                 for (int i = 0; i < 6; ++i) fixedSymbol(w, 200);
                 fixedSymbol(w, 265);
             },
             image(8, 8, 6, 8)),
         kPngBitsEndOfData},
        {"oversubscribed code lengths", deflateOf([](BitWriter& w) {
             // The value 5 in three bits is the final flag followed by type 2. Zero counts mean
             // 257, 1 and 4, and the four code-length codes of one bit each need twice the two
             // strings that exist.
             w.bits(5, 3);
             w.bits(0, 5);
             w.bits(0, 5);
             w.bits(0, 4);
             for (int i = 0; i < 4; ++i) w.bits(1, 3);
         }),
         kPngOversubscribedCode},
        {"image data shorter than the scanlines",
         [] {
             const Image im = image(4, 4, 6, 8);
             Bytes lines = scanlines(im, noise(64, 3));
             // Four rows of 1 + 16 bytes make 68; the stream holds 67 and is otherwise whole.
             lines.pop_back();
             return file(im, idat(zlib(lines, {Block::Fixed})));
         },
         kPngImageDataShort},
        {"2^30 pixels", [] { return file(image(65536, 16384, 0, 1), idat(zlib({0}, {Block::Stored}))); },
         kPngTooLarge},
        {"a huge header over a tiny stream claims no huge buffer",
         [] { return file(image(32768, 32767, 6, 16), idat(zlib({0}, {Block::Stored}))); },
         kPngImageDataShort},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.make()).code, c.expected);
    }
}

// An incomplete code decodes until a bit string outside it turns up; the zero bits
// that pad the last byte are input like any other.
TEST(PngDecoder, IncompleteCodesDecodeUntilAMissingCode) {
    // The stream decodes to no bytes at all, which is enough for an image of 0 x 0, so success
    // here depends on the tables and the end-of-block code alone.
    BitWriter w;
    incompleteTables(w);
    w.code(1, 2);  // end of block: valid stream, padding afterwards is ignored
    const Bytes ok = withDeflate(image(0, 0, 6, 8), w.bytes());
    EXPECT_EQ(decode(ok).code, kPngOk);
    BitWriter bad;
    incompleteTables(bad);
    bad.bits(1, 1);  // "1" then zero padding reads as "10": no code
    EXPECT_EQ(decode(withDeflate(kTiny, bad.bytes())).code, kPngHuffmanNoCode);
}

// rows holds packed, unfiltered rows as the format stores them, with the leftmost pixel in the
// highest bits. before holds the chunks that stand ahead of the image data.
struct PixelCase {
    const char* name;
    Image im;
    Bytes rows;
    std::vector<Bytes> before;
    Bytes expected;  // RGBA
};

// Low grey depths are stretched to the full range: a 2-bit value is multiplied by 85 and a 4-bit
// value by 17, so 7 becomes 119. Of 16-bit samples the high byte is kept. The transparency key is
// compared with the sample as stored, which is why 0x1234 and 0x1235 both give 0x12 but differ in
// alpha.
TEST(PngDecoder, ConvertsEveryColourTypeAndDepth) {
    // The four entries are (0, 0, 255), (10, 20, 254), (20, 40, 253) and (30, 60, 252). For
    // example 0xE4 holds the 2-bit indices 3, 2, 1 and a spare 0. Entries without a tRNS value are
    // opaque.
    const Bytes pal = palette(4);
    const std::vector<PixelCase> cases = {
        {"grey 1", image(3, 1, 0, 1), {0xA0}, {}, {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
        {"grey 2", image(3, 1, 0, 2), {0x1B}, {}, {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255}},
        {"grey 4 with a key",
         image(2, 1, 0, 4),
         {0x7F},
         {chunk("tRNS", {0, 7})},
         {119, 119, 119, 0, 255, 255, 255, 255}},
        {"grey 8 with a key",
         image(2, 1, 0, 8),
         {9, 10},
         {chunk("tRNS", {0, 10})},
         {9, 9, 9, 255, 10, 10, 10, 0}},
        {"grey 8, a key above 255 matches nothing",
         image(1, 1, 0, 8),
         {10},
         {chunk("tRNS", {1, 10})},
         {10, 10, 10, 255}},
        {"grey 16 key compares all 16 bits",
         image(3, 1, 0, 16),
         {0x12, 0x34, 0x12, 0x35, 0x12, 0x34},
         {chunk("tRNS", {0x12, 0x34})},
         {0x12, 0x12, 0x12, 0, 0x12, 0x12, 0x12, 255, 0x12, 0x12, 0x12, 0}},
        {"RGB 8 with a key",
         image(2, 1, 2, 8),
         {1, 2, 3, 1, 2, 4},
         {chunk("tRNS", {0, 1, 0, 2, 0, 3})},
         {1, 2, 3, 0, 1, 2, 4, 255}},
        {"RGB 16 key compares all 16 bits",
         image(2, 1, 2, 16),
         {1, 9, 2, 9, 3, 9, 1, 9, 2, 9, 3, 8},
         {chunk("tRNS", {1, 9, 2, 9, 3, 9})},
         {1, 2, 3, 0, 1, 2, 3, 255}},
        {"palette 8 with tRNS",
         image(3, 1, 3, 8),
         {0, 1, 3},
         {chunk("PLTE", pal), chunk("tRNS", {7, 8})},
         {0, 0, 255, 7, 10, 20, 254, 8, 30, 60, 252, 255}},
        {"palette 1", image(2, 1, 3, 1), {0x40}, {chunk("PLTE", pal)}, {0, 0, 255, 255, 10, 20, 254, 255}},
        {"palette 2",
         image(3, 1, 3, 2),
         {0xE4},
         {chunk("PLTE", pal)},
         {30, 60, 252, 255, 20, 40, 253, 255, 10, 20, 254, 255}},
        {"palette 4", image(2, 1, 3, 4), {0x21}, {chunk("PLTE", pal)}, {20, 40, 253, 255, 10, 20, 254, 255}},
        {"grey-alpha 8", image(1, 1, 4, 8), {200, 100}, {}, {200, 200, 200, 100}},
        {"grey-alpha 16", image(1, 1, 4, 16), {200, 1, 100, 2}, {}, {200, 200, 200, 100}},
        {"RGBA 8", image(1, 1, 6, 8), {1, 2, 3, 4}, {}, {1, 2, 3, 4}},
        {"RGBA 16", image(1, 1, 6, 16), {1, 9, 2, 9, 3, 9, 4, 9}, {}, {1, 2, 3, 4}},
        {"rows do not share bits", image(3, 2, 0, 1), {0x20, 0xC0}, {}, {0,   0,   0,   255, 0,   0,
                                                                         0,   255, 255, 255, 255, 255,
                                                                         255, 255, 255, 255, 255, 255,
                                                                         255, 255, 0,   0,   0,   255}},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = decode(build(c.im, c.rows, c.before));
        // A wrong code ends the whole test, while wrong pixels are noted and the remaining cases
        // still run.
        ASSERT_EQ(d.code, kPngOk);
        EXPECT_EQ(d.rgba, c.expected);
    }
}

// Every filter type and Adam7 must give back the pixels of the plain image, for
// every bytes-per-pixel the filters know and for odd sizes that leave passes empty.
TEST(PngDecoder, FiltersAndInterlacingGiveThePlainPixels) {
    // Pairs of colour type and bit depth. Filters look back by whole pixels, at least one byte,
    // and these kinds give all the distances there are: 1, 2, 3, 4, 6 and 8 bytes.
    const int kinds[][2] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
                            {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};
    // In a 1 x 1 image the first interlace pass has the one pixel and the other six are empty; the
    // narrow and flat sizes leave some passes without columns or rows.
    const uint32_t sizes[][2] = {{13, 11}, {1, 1}, {2, 9}, {9, 2}, {5, 5}};
    // The last set mixes all five filter types within one image, so a row is predicted from a
    // neighbour that was itself filtered differently.
    const std::vector<std::vector<int>> filterSets = {{0}, {1}, {2}, {3}, {4}, {4, 3, 2, 1, 0}};
    for (const auto& kind : kinds) {
        for (const auto& size : sizes) {
            Image plain = image(size[0], size[1], kind[0], kind[1]);
            Bytes rows = noise(plain.rowBytes(plain.width) * plain.height, size[0] * 31 + kind[1]);
            std::vector<Bytes> before;
            if (kind[0] == 3) {
                const int entries = 1 << kind[1];
                // Indices must stay inside the palette. At depth 8 the mask keeps them below 128,
                // matching the palette of 128 entries made next; at lower depths the palette has
                // an entry for each possible index.
                for (unsigned char& b : rows)
                    b = static_cast<unsigned char>(b & (kind[1] == 8 ? 0x7F : 0xFF));
                before.push_back(chunk("PLTE", palette(entries > 128 ? 128 : entries)));
            }
            // The yardstick uses stored blocks, filter 0 and no interlacing, so it takes the
            // simplest way through the decoder. ConvertsEveryColourTypeAndDepth checks that way
            // against pixels written out by hand.
            const Decoded reference = decode(build(plain, rows, before, {Block::Stored}));
            SCOPED_TRACE(testing::Message() << "colour type " << kind[0] << " depth " << kind[1] << " size "
                                            << size[0] << "x" << size[1]);
            ASSERT_EQ(reference.code, kPngOk);
            // Interlace 0 is included so that a filter fault can be told from an interlacing fault
            // by the trace.
            for (int interlace : {0, 1}) {
                for (const auto& filters : filterSets) {
                    SCOPED_TRACE(testing::Message()
                                 << "interlace " << interlace << " first filter " << filters[0]);
                    Image im = plain;
                    im.interlace = interlace;
                    const Decoded d = decode(build(im, rows, before, {Block::Dynamic}, filters));
                    ASSERT_EQ(d.code, kPngOk);
                    EXPECT_EQ(d.rgba, reference.rgba);
                }
            }
        }
    }
}

TEST(PngDecoder, StoredFixedAndDynamicBlocksInOneStream) {
    // At 8 bits RGBA the decoded pixels equal the raw rows, so both streams are compared with rows
    // directly and not just with each other.
    const Image im = image(16, 8, 6, 8);
    Bytes rows = noise(16 * 8 * 4, 5);
    // Bytes 104 to 111 are all 13, and so on in runs of eight.
    for (size_t i = 100; i < 300; ++i) rows[i] = static_cast<unsigned char>(i / 8);  // runs to copy
    const Decoded stored = decode(build(im, rows, {}, {Block::Stored}));
    ASSERT_EQ(stored.code, kPngOk);
    EXPECT_EQ(stored.rgba, rows);
    // The output has to carry on unbroken from one kind of block to the next within a single
    // stream.
    const Decoded mixed =
        decode(build(im, rows, {}, {Block::Stored, Block::Fixed, Block::Dynamic, Block::Stored}));
    ASSERT_EQ(mixed.code, kPngOk);
    EXPECT_EQ(mixed.rgba, rows);
}

TEST(PngDecoder, LengthSymbols286And287AreIgnored) {
    const Image im = image(8, 8, 6, 8);
    const Bytes rows = noise(256, 13);
    const Bytes lines = scanlines(im, rows);
    // Early in the stream (plenty of input and output left) and again near its end.
    BitWriter w;
    // Final block with fixed codes. That table assigns 8-bit codes to 286 and 287, although
    // neither stands for a length.
    w.bits(3, 3);
    for (size_t i = 0; i < lines.size(); ++i) {
        // No distance is written after the two symbols. A decoder that expected one would take the
        // following literal's bits for it and go wrong from there.
        if (i == 3 || i == lines.size() - 2) {
            fixedSymbol(w, 286);
            fixedSymbol(w, 287);
        }
        fixedSymbol(w, lines[i]);
    }
    fixedSymbol(w, 256);
    const Decoded d = decode(withDeflate(im, w.bytes()));
    ASSERT_EQ(d.code, kPngOk);
    EXPECT_EQ(d.rgba, rows);
}

// The decode must succeed and give the same pixels as the file built in the usual way. Other tests
// lean on this, since they change single header bytes without updating the chunk's CRC.
TEST(PngDecoder, IntegrityChecksAreNotVerified) {
    const Image im = image(3, 2, 2, 8);
    const Bytes rows = noise(18, 7);
    const Bytes lines = scanlines(im, rows);
    Bytes bad = signature();
    for (const Bytes& c :
         {chunk("IHDR", header(im), false), chunk("gAMA", {0, 0, 0xB1, 0x8F}, false),
          chunk("IDAT", zlib(lines, {Block::Fixed}, false), false), chunk("IEND", {}, false)})
        bad.insert(bad.end(), c.begin(), c.end());
    const Decoded d = decode(bad);
    ASSERT_EQ(d.code, kPngOk);
    EXPECT_EQ(d.rgba, decode(build(im, rows)).rgba);
}

TEST(PngDecoder, SkipsChunksThatDoNotAffectThePixels) {
    const Image im = image(3, 2, 2, 8);
    const Bytes rows = noise(18, 8);
    const Decoded plain = decode(build(im, rows));
    ASSERT_EQ(plain.code, kPngOk);
    // The extra chunks include private and unknown types. CRIT starts with a capital, which marks
    // a chunk as critical, and it is passed over all the same.
    const Decoded busy = decode(build(
        im, rows,
        {chunk("gAMA", {0, 0, 0xB1, 0x8F}), chunk("pHYs", Bytes(9, 1)), chunk("zTXt", {'k', 0, 0, 1, 2}),
         chunk("prIv", Bytes(5, 3)), chunk("CRIT", Bytes(2, 4)), chunk("bKGD", {0, 1, 0, 2, 0, 3})}));
    ASSERT_EQ(busy.code, kPngOk);
    EXPECT_EQ(busy.rgba, plain.rgba);
    EXPECT_TRUE(busy.info.backgroundDefined);
    // The background has two bytes per channel, so 0, 3 is blue 3. It is recorded in info, and the
    // equal pixels above show that it is not blended in.
    EXPECT_EQ(busy.info.backgroundBlue, 3);
    // Anything after IEND is ignored, even a broken chunk.
    Bytes trailing = build(im, rows);
    // A length of 0xFFFFFFFF and the type IDAT: parsed as a chunk, its data would run past the end
    // and the decode would fail.
    for (int b : {0xFF, 0xFF, 0xFF, 0xFF, int{'I'}, int{'D'}, int{'A'}, int{'T'}})
        trailing.push_back(static_cast<unsigned char>(b));
    EXPECT_EQ(decode(trailing).rgba, plain.rgba);
}

TEST(PngDecoder, ManyImageDataChunksAreOneStream) {
    const Image im = image(7, 5, 2, 8);
    const Bytes rows = noise(105, 9);
    std::vector<Bytes> chunks = idat(zlib(scanlines(im, rows, {1, 4}), {Block::Dynamic}), 6);
    // An unrelated chunk goes in after the third image data chunk, so the pieces on both sides
    // have to be joined into one stream. The insertion needs at least three chunks, which the
    // split above must give.
    chunks.insert(chunks.begin() + 3, chunk("tEXt", {'a', 0, 'b'}));
    const Decoded d = decode(file(im, chunks));
    ASSERT_EQ(d.code, kPngOk);
    EXPECT_EQ(d.rgba, decode(build(im, rows)).rgba);
}

TEST(PngDecoder, InterlacedSinglePixelHasOneScanline) {
    const Image im = image(1, 1, 6, 8, 1);
    // Filter byte 0 and one pixel are the complete image data. The six empty passes add nothing,
    // not even a filter byte; a decoder that expected one for each would call the data short.
    const Decoded d = decode(file(im, idat(zlib({0, 1, 2, 3, 4}, {Block::Stored}))));
    ASSERT_EQ(d.code, kPngOk);
    EXPECT_EQ(d.rgba, (Bytes{1, 2, 3, 4}));
}

TEST(PngDecoder, RecordsTheHeaderAndPalette) {
    const Decoded d = decode(build(image(3, 1, 3, 8, 1), {0, 1, 2},
                                   {chunk("PLTE", palette(3)), chunk("tRNS", {5}), chunk("bKGD", {2})}));
    ASSERT_EQ(d.code, kPngOk);
    EXPECT_EQ(d.info.width, 3u);
    EXPECT_EQ(d.info.interlaceMethod, 1);
    EXPECT_EQ(d.info.channels, 1);
    EXPECT_EQ(d.info.bitsPerPixel, 8);
    EXPECT_EQ(d.info.paletteCount, 3);
    // The palette is kept as four bytes per entry with alpha last. Byte 3 is the alpha 5 that tRNS
    // gives entry 0, and byte 7 is entry 1, which has no tRNS value and stays at 255.
    EXPECT_EQ(d.info.palette[3], 5);
    EXPECT_EQ(d.info.palette[7], 255);
    EXPECT_TRUE(d.info.backgroundDefined);
    // The index itself is recorded, not the colour it points to: entry 2 has red 20.
    EXPECT_EQ(d.info.backgroundRed, 2);
    // In a palette image tRNS holds alpha values, so it does not set a colour key.
    EXPECT_FALSE(d.info.keyDefined);
}

TEST(PngDecoder, TheEmbeddedImagesDecode) {
    // What each image's header must say. Replacing a resource with one of another size or format
    // means changing its row here.
    struct Embedded {
        const char* name;
        uint32_t width, height;
        int colourType, depth;
    };
    const Embedded images[] = {
        {"VORL_BG", 267, 206, 2, 8}, {"HX_NOTE", 2067, 50, 6, 16}, {"HX_METER", 248, 550, 6, 16}};
    for (const Embedded& e : images) {
        SCOPED_TRACE(e.name);
        std::vector<unsigned char> bytes;
        const std::string path = std::string(ORVANE_SOURCE_DIR) + "/resources/" + e.name + ".png";
        ASSERT_TRUE(jt::platform::readFile(path.c_str(), 1 << 24, bytes));
        const Decoded d = decode(bytes);
        ASSERT_EQ(d.code, kPngOk);
        EXPECT_EQ(d.info.width, e.width);
        EXPECT_EQ(d.info.height, e.height);
        EXPECT_EQ(d.info.colourType, e.colourType);
        EXPECT_EQ(d.info.bitDepth, e.depth);
        // Four bytes per pixel whatever the source: the RGB image gains alpha and the 16-bit ones
        // are reduced to 8 bits.
        EXPECT_EQ(d.rgba.size(), size_t{e.width} * e.height * 4);
    }
}

std::string tempPath(const char* name) {
    // TMPDIR comes first on both platforms, then TEMP on Windows, then /tmp. The directory is
    // expected to exist.
    const char* dir = std::getenv("TMPDIR");
#ifdef _WIN32
    if (!dir) dir = std::getenv("TEMP");
#endif
    return std::string(dir ? dir : "/tmp") + "/" + name;
}

bool writeFile(const std::string& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose is called first, so the file is closed even after a short write. Its result counts
    // because buffered bytes may not reach the file until then.
    return std::fclose(f) == 0 && ok;
}

TEST(PngLoaders, GiveBitmapWordsOrNothing) {
    const Bytes good = build(image(2, 1, 6, 8), {1, 2, 3, 4, 5, 6, 7, 8});
    const Bytes empty = build(image(0, 1, 6, 8), {});
    // The decoder accepts a width of zero and gives no pixels, while the loaders below answer the
    // same file with null. The two answers are meant to differ.
    const Decoded zeroWidth = decode(empty);
    EXPECT_EQ(zeroWidth.code, kPngOk);
    EXPECT_TRUE(zeroWidth.rgba.empty());

    const std::string goodPath = tempPath("orvane-png-good.png");
    const std::string emptyPath = tempPath("orvane-png-empty.png");
    const std::string brokenPath = tempPath("orvane-png-broken.png");
    ASSERT_TRUE(writeFile(goodPath, good));
    ASSERT_TRUE(writeFile(emptyPath, empty));
    // Forty bytes hold the whole header chunk, which ends at 33, and seven of the eight bytes that
    // start the next one.
    ASSERT_TRUE(writeFile(brokenPath, Bytes(good.begin(), good.begin() + 40)));

    std::unique_ptr<JtBitmap> bitmap = loadImageFile(goodPath.c_str());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width, 2);
    EXPECT_EQ(bitmap->height, 1);
    // A bitmap word has alpha in the top byte, then red, green and blue, so the pixel 1, 2, 3, 4
    // becomes 0x04010203.
    EXPECT_EQ(bitmap->pixels[0], 0x04010203u);
    EXPECT_EQ(bitmap->pixels[1], 0x08050607u);
    EXPECT_EQ(loadImageFile(emptyPath.c_str()), nullptr);
    EXPECT_EQ(loadImageFile(brokenPath.c_str()), nullptr);
    EXPECT_EQ(loadImageFile(tempPath("orvane-png-missing/none.png").c_str()), nullptr);
    EXPECT_EQ(loadImageFile(nullptr), nullptr);
    // The same good image, padded past the largest file the loader reads.
    const std::string hugePath = tempPath("orvane-png-huge.png");
    std::FILE* f = std::fopen(hugePath.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(good.data(), 1, good.size(), f);
    // One byte written at offset kMaxImageFileSize makes the file one byte larger than that. The
    // gap after IEND would be ignored by the decoder, so the size is the one reason to refuse the
    // file.
    std::fseek(f, static_cast<long>(kMaxImageFileSize), SEEK_SET);
    std::fputc(0, f);
    std::fclose(f);
    EXPECT_EQ(loadImageFile(hugePath.c_str()), nullptr);
    std::remove(hugePath.c_str());
    std::remove(goodPath.c_str());
    std::remove(emptyPath.c_str());
    std::remove(brokenPath.c_str());

    EXPECT_EQ(loadImageResource("NO_SUCH_IMAGE", "PNG_FILE"), nullptr);
#ifndef _WIN32
    // Registers good data, an image without pixels and a resource of zero bytes, all under one
    // type. Looking up TEST_GOOD under another type must find nothing, so name and type both have
    // to match.
    jt::platform::registerResource("TEST_GOOD", "PNG_FILE", good.data(), good.size());
    jt::platform::registerResource("TEST_EMPTY", "PNG_FILE", empty.data(), empty.size());
    jt::platform::registerResource("TEST_NOTHING", "PNG_FILE", good.data(), 0);
    bitmap = loadImageResource("TEST_GOOD", "PNG_FILE");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->pixels[1], 0x08050607u);
    EXPECT_EQ(loadImageResource("TEST_GOOD", "SKIN_FILE"), nullptr);
    EXPECT_EQ(loadImageResource("TEST_EMPTY", "PNG_FILE"), nullptr);
    EXPECT_EQ(loadImageResource("TEST_NOTHING", "PNG_FILE"), nullptr);
    // The resource itself is left as it was: the decoder worked on a copy.
    EXPECT_EQ(good, build(image(2, 1, 6, 8), {1, 2, 3, 4, 5, 6, 7, 8}));
    // Leaves no test resource behind for tests that run later in the same process.
    jt::platform::clearRegisteredResources();
#endif
}

// Every byte of a few small files flipped, and each truncated at every length: the
// decoder gives a code or an image, never a crash (the sanitizers watch the rest).
TEST(PngDecoder, SurvivesFlippedAndTruncatedFiles) {
    // Between them the built files cover all three block kinds, all five filters, interlacing, a
    // low-depth palette with tRNS, and 16-bit grey with a key and a background, so damage can land
    // in each of these paths.
    std::vector<Bytes> files = {
        build(image(9, 7, 6, 8), noise(252, 10), {}, {Block::Stored, Block::Fixed, Block::Dynamic},
              {0, 1, 2, 3, 4}),
        build(image(11, 6, 3, 2, 1), noise(18, 11), {chunk("PLTE", palette(4)), chunk("tRNS", {1, 2})},
              {Block::Dynamic}, {4, 1}),
        build(image(5, 5, 0, 16, 1), noise(50, 12), {chunk("tRNS", {0, 3}), chunk("bKGD", {0, 1})},
              {Block::Fixed}, {3, 2}),
    };
    for (const char* name : {"basi0g01.png", "basn3p02.png", "tbrn2c08.png", "s01i3p01.png"}) {
        std::vector<unsigned char> bytes;
        const std::string path = std::string(ORVANE_FIXTURES_DIR) + "/pngsuite/" + name;
        ASSERT_TRUE(jt::platform::readFile(path.c_str(), 1 << 20, bytes)) << path;
        files.push_back(bytes);
    }
    for (const Bytes& original : files) {
        // The undamaged file has to decode, or the failures below would prove nothing.
        ASSERT_EQ(decode(original).code, kPngOk);
        for (size_t i = 0; i < original.size(); ++i) {
            // Flips the whole byte, its lowest bit and its highest bit.
            for (int mask : {0xFF, 0x01, 0x80}) {
                Bytes f = original;
                f[i] = static_cast<unsigned char>(f[i] ^ mask);
                const Decoded d = decode(f);
                if (d.code == kPngOk) {
                    // Damage may go unnoticed or change the size in the header, so neither failure
                    // nor the original pixels can be asked for. What must hold is that the pixel
                    // buffer matches the size the decoder reports.
                    EXPECT_EQ(d.rgba.size(), size_t{d.info.width} * d.info.height * 4);
                }
            }
        }
        // Cuts inside the final CRC still find IEND; every earlier cut must fail.
        for (size_t n = 0; n + 3 < original.size(); ++n) {
            // The longest cut tried drops exactly the last four bytes, the CRC of IEND.
            const Decoded d = decode(Bytes(original.begin(), original.begin() + n));
            EXPECT_NE(d.code, kPngOk) << "cut at " << n;
        }
    }
}

#ifndef _WIN32
// All working state belongs to the call, so decodes on two threads (first use of the
// shared constant tables included) give what they give alone.
TEST(PngDecoder, DecodesOnTwoThreadsAtOnce) {
    // The two files differ in colour type, depth, interlacing, filters and block kinds, so the
    // threads are in different parts of the decoder most of the time.
    const Bytes a =
        build(image(40, 30, 6, 8, 1), noise(4800, 30), {}, {Block::Fixed, Block::Dynamic}, {4, 3});
    const Bytes b =
        build(image(33, 20, 3, 4), noise(340, 31), {chunk("PLTE", palette(16))}, {Block::Dynamic}, {1, 2});
    // Each thread writes its own flag, and the flags are read after both joins, so they need no
    // lock.
    bool same[2] = {true, true};
    auto work = [](const Bytes* file, bool* ok) {
        for (int i = 0; i < 50; ++i) {
            const Decoded d = decode(*file);
            // Each round decodes twice and compares, so pixels spoiled by the other thread show up
            // even when the code says success.
            if (d.code != kPngOk || d.rgba != decode(*file).rgba) *ok = false;
        }
    };
    std::thread first(work, &a, &same[0]), second(work, &b, &same[1]);
    first.join();
    second.join();
    EXPECT_TRUE(same[0]);
    EXPECT_TRUE(same[1]);
}
#endif

// The table-driven inflater against the bit-at-a-time one on streams of every block
// kind, damaged byte by byte, cut short and given tight output limits, keeping all of
// its output or only the start: the same code every time, and the same bytes when it
// succeeds.
TEST(PngInflate, AgreesWithABitAtATimeDecoder) {
    std::vector<Bytes> streams;
    const std::vector<std::vector<Block>> kinds = {
        {Block::Stored}, {Block::Fixed}, {Block::Dynamic}, {Block::Fixed, Block::Stored, Block::Dynamic}};
    for (size_t k = 0; k < kinds.size(); ++k) {
        Bytes data = noise(300, static_cast<uint32_t>(k + 20));
        // Bytes 40 to 139 form runs of up to nine equal values, which gives an encoder something
        // to copy; the rest stays noisy.
        for (size_t i = 40; i < 140; ++i) data[i] = static_cast<unsigned char>(i / 9);
        streams.push_back(zlib(data, kinds[k]));
    }
    // Longer codes than the first table level holds, from a real encoder.
    std::vector<unsigned char> suiteFile;
    const std::string path = std::string(ORVANE_FIXTURES_DIR) + "/pngsuite/basn2c16.png";
    ASSERT_TRUE(jt::platform::readFile(path.c_str(), 1 << 20, suiteFile)) << path;
    {
        Bytes stream;
        // Starts behind the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, n bytes
        // of data and a 4-byte CRC, hence the step of 12 + n. The data of all IDAT chunks is
        // joined into one zlib stream.
        for (size_t p = 8; p + 8 <= suiteFile.size();) {
            const uint32_t n = (uint32_t{suiteFile[p]} << 24) | (uint32_t{suiteFile[p + 1]} << 16) |
                               (uint32_t{suiteFile[p + 2]} << 8) | suiteFile[p + 3];
            if (std::memcmp(&suiteFile[p + 4], "IDAT", 4) == 0)
                stream.insert(stream.end(), suiteFile.begin() + p + 8, suiteFile.begin() + p + 8 + n);
            p += 12 + n;
        }
        streams.push_back(stream);
    }
    // A fixed seed makes each run try the same streams, so a mismatch can be reproduced. Adding or
    // removing a call to next() changes all the cases after it.
    uint32_t rng = 12345;
    auto next = [&] {
        rng ^= rng << 13;
        rng ^= rng >> 17;
        rng ^= rng << 5;
        return rng;
    };
    size_t mismatches = 0;
    // Runs one stream through the reference, the plain inflater and the one that keeps just the
    // start, and counts it as one mismatch if any of them disagrees.
    auto compare = [&](const Bytes& stream, size_t limit) {
        ReferenceInflate reference;
        Bytes expected;
        const int expectedCode = reference.run(stream.data(), stream.size(), limit, expected);
        // The buffer has kInflateSlack bytes beyond the limit passed to the inflater; the same
        // room is added behind keep below.
        std::vector<unsigned char> out(limit + jt::image::kInflateSlack);
        size_t produced = 0;
        const int code = jt::image::inflateZlib(stream.data(), stream.size(), out.data(), limit, produced);
        // Bytes are compared on success alone. After a failure the codes must agree, but how much
        // was written before it may differ.
        bool same = code == expectedCode &&
                    (code != kPngOk || Bytes(out.begin(), out.begin() + produced) == expected);
        // Keeping only the start of the output, wherever it ends, changes only what is stored.
        const size_t keep = next() % (limit + 1);
        std::vector<unsigned char> kept(keep + jt::image::kInflateSlack);
        size_t keptProduced = 0;
        const int keptCode = jt::image::inflateZlibKeeping(stream.data(), stream.size(), kept.data(), keep,
                                                           limit, keptProduced);
        // keep may exceed what the stream produces, so the smaller of the two is compared.
        // keptProduced must still be the full output size, not the number of bytes kept.
        const size_t prefix = keep < expected.size() ? keep : expected.size();
        same = same && keptCode == expectedCode &&
               (code != kPngOk || (keptProduced == expected.size() &&
                                   std::equal(expected.begin(), expected.begin() + prefix, kept.begin())));
        // Five mismatches are printed at most. Later ones add no message, but the test has already
        // failed by then.
        if (!same && ++mismatches <= 5)
            ADD_FAILURE() << "code " << code << " (keeping " << keep << " bytes: " << keptCode
                          << ") where the reference gives " << expectedCode << " (stream of " << stream.size()
                          << " bytes, limit " << limit << ")";
    };
    for (const Bytes& original : streams) {
        ReferenceInflate reference;
        Bytes full;
        // The reference must accept the undamaged stream; its output size then sets the limits.
        ASSERT_EQ(reference.run(original.data(), original.size(), 1 << 20, full), kPngOk);
        // Exactly enough, one byte short, half, and far more than needed.
        const size_t limits[] = {full.size(), full.size() - 1, full.size() / 2, 1 << 20};
        for (size_t limit : limits) compare(original, limit);
        for (size_t n = 0; n < original.size(); ++n)
            compare(Bytes(original.begin(), original.begin() + n), full.size());
        for (size_t i = 0; i < original.size(); ++i) {
            // Each round flips one random bit of byte i, and the third also overwrites a random
            // byte, which gives streams with two separate faults where the order of checks
            // matters.
            for (int round = 0; round < 3; ++round) {
                Bytes damaged = original;
                damaged[i] = static_cast<unsigned char>(damaged[i] ^ (1u << (next() % 8)));
                if (round == 2) damaged[next() % damaged.size()] = static_cast<unsigned char>(next());
                compare(damaged, limits[next() % 4]);
            }
        }
    }
    // Random bytes behind a valid header reach the rarer errors.
    for (int i = 0; i < 3000; ++i) {
        // The header passes its checks, so the 1 to 64 random bytes are read as blocks. The limit
        // lies between 0 and 599.
        Bytes stream = {0x78, 0x01};
        const size_t n = 1 + next() % 64;
        for (size_t k = 0; k < n; ++k) stream.push_back(static_cast<unsigned char>(next()));
        compare(stream, next() % 600);
    }
}

TEST(PngDecoder, AHugeHeaderOverATinyStreamIsShortWithoutClaimingItsSize) {
    // Scanlines of up to 8 GB over a stream that gives 300 bytes: the decoder must
    // neither try to hold a scanline nor the output (a 32-bit build could not, and
    // would answer "too large" instead of what the data says).
    const Bytes stream = zlib(noise(300, 5), {Block::Fixed});
    // All three stay below the 2^30 pixels that are refused as too large; the last has 3 * 2^28 =
    // 805306368. Their rows take about 8 GB, 3.2 GB and 268 MB, and the second is interlaced as
    // well.
    struct Case {
        uint32_t width, height;
        int colourType, depth, interlace;
    } cases[] = {{(1u << 30) - 1, 1, 6, 16, 0}, {(1u << 29) + 3, 1, 2, 16, 1}, {1u << 28, 3, 0, 8, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const Decoded d =
            decode(file(image(c.width, c.height, c.colourType, c.depth, c.interlace), idat(stream)));
        EXPECT_EQ(d.code, kPngImageDataShort);
    }
}

// Takes what the windowed inflater hands over.
struct Collected final : jt::image::InflateSink {
    Bytes bytes;
    void take(const unsigned char* data, size_t size) override {
        // Pieces are appended in the order they are handed over, so the whole output can be
        // compared at the end.
        bytes.insert(bytes.end(), data, data + size);
    }
};

TEST(PngInflate, ThroughAWindowTheFarthestBackReferenceStillReaches) {
    // 40000 literals, then copies of 258 bytes from exactly 32768 back, the farthest a
    // distance code reaches, across many slides of the smallest window.
    BitWriter w;
    // Holds what the inflater must give. It grows with each copy written below and ends at 40000 +
    // 600 * 258 = 194800 bytes, well inside the limit of 1 << 20.
    Bytes expected = noise(40000, 99);
    w.bits(1, 1);
    w.bits(1, 2);  // fixed codes
    for (unsigned char c : expected) fixedSymbol(w, c);
    for (int copy = 0; copy < 600; ++copy) {
        fixedSymbol(w, 285);  // length 258
        w.code(29, 5);        // distances 24577 and up
        // Distance symbol 29 takes 13 extra bits, and the largest value gives 24577 + 8191 =
        // 32768.
        w.bits(8191, 13);
        // The size is read again for each byte, so the source moves along with the output just as
        // in a real copy.
        for (int i = 0; i < 258; ++i) expected.push_back(expected[expected.size() - 32768]);
    }
    fixedSymbol(w, 256);
    Bytes stream = {0x78, 0x01};
    stream.insert(stream.end(), w.bytes().begin(), w.bytes().end());
    put32(stream, adler32(expected));
    // The smallest window must still hold 32768 bytes of history at each copy. Seven bytes more
    // make the slides fall at other offsets in the output.
    for (size_t window : {jt::image::kMinInflateWindow, jt::image::kMinInflateWindow + 7}) {
        SCOPED_TRACE(window);
        Bytes buffer(window + jt::image::kInflateSlack);
        Collected sink;
        size_t produced = 0;
        ASSERT_EQ(jt::image::inflateZlibTo(stream.data(), stream.size(), buffer.data(), window, 1 << 20, sink,
                                           produced),
                  kPngOk);
        EXPECT_EQ(produced, expected.size());
        // Compared as a plain truth value, so a failure does not print both sequences of 194800
        // bytes.
        EXPECT_TRUE(sink.bytes == expected);
    }
}

}  // namespace
