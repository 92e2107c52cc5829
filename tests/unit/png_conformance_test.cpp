// Our decoder against Debian's libpng on the PNG suite and on a stream that mixes all
// three block kinds. libpng is told the same rules: 16-bit samples cut to their high
// byte, no gamma, transparency keys and tRNS turned into alpha, palettes expanded,
// and (for the damaged files) no CRC or Adler-32 checks.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "image/Inflater.h"
#include "image/PngDecoder.h"
#include "platform/Platform.h"
#include "unit/png_builder.h"
#include "unit/png_reference_inflate.h"

namespace {

using pngtest::Bytes;

// A read cursor over bytes that the caller owns. `pos` never exceeds the size of `data`, which
// lets the bounds check in readFromMemory subtract without wrapping.
struct Reader {
    const Bytes* data;
    size_t pos;
};

// libpng's read callback, which has to deliver exactly n bytes or not return. On a short file
// png_error jumps back to the setjmp in libpngDecode, so a truncated file ends as a refusal.
void readFromMemory(png_structp png, png_bytep out, png_size_t n) {
    Reader* r = static_cast<Reader*>(png_get_io_ptr(png));
    if (n > r->data->size() - r->pos) png_error(png, "read past the end");
    std::memcpy(out, r->data->data() + r->pos, n);
    r->pos += n;
}

// Decodes with libpng into RGBA; false when libpng refuses the file. Only plain data
// lives in this frame, so the longjmp out of libpng skips no destructor.
bool libpngDecode(const Bytes& file, Bytes& rgba, uint32_t& width, uint32_t& height) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // The pointer itself is volatile because it is assigned after setjmp. Without that its value
    // would be indeterminate after a longjmp, and the delete[] in the error branch could free
    // garbage. While it is still null the delete[] does nothing.
    png_bytep* volatile rows = nullptr;
    Reader reader{&file, 0};
    // A failed info allocation and every later png_error share this cleanup branch. `info` is
    // tested first, so the jump target is set only when both structs exist.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        delete[] rows;
        return false;
    }
    png_set_read_fn(png, &reader, readFromMemory);
    // The first action is for critical chunks, the second for ancillary ones. Both accept the data
    // despite a wrong CRC and without a warning.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
    // Guarded because only newer libpng headers define this option.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    // Raises libpng's default limits on width and height, so a refusal comes from the file's
    // content and not from its size.
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_read_info(png, info);
    // Turns palette entries into RGB, widens grey below 8 bits to 8 and makes an alpha channel
    // from tRNS. With the next three calls every colour type ends as four bytes per pixel.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // Adds an opaque fourth byte only where no alpha channel exists. Real alpha and alpha from
    // tRNS are left as they are.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Has to come before png_read_update_info. The returned pass count is not needed, since
    // png_read_image runs through all passes itself.
    png_set_interlace_handling(png);
    // Applies the requested transformations to `info`. Before this call png_get_rowbytes would
    // describe the rows as stored in the file, not the RGBA rows checked below.
    png_read_update_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    // The row pointers below are spaced width * 4 bytes apart, so a longer row would overwrite its
    // neighbour and run past the end of the buffer. The png_error takes the same exit as a damaged
    // file.
    if (png_get_rowbytes(png, info) != size_t{width} * 4) png_error(png, "not RGBA");
    rgba.assign(size_t{width} * height * 4, 0);
    rows = new png_bytep[height];
    // The pointers lead straight into `rgba`, so it must not be resized until libpng has finished
    // reading.
    for (uint32_t y = 0; y < height; ++y) rows[y] = rgba.data() + size_t{y} * width * 4;
    png_read_image(png, rows);
    // Reads on to IEND, so an error after the pixel data also gives false, although `rgba` is
    // already filled by then.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    delete[] rows;
    return true;
}

// The result of one decodePng call. `rgba` stays empty unless `code` is kPngOk, so `code` has to
// be looked at first.
struct Ours {
    int code;
    PngInfo info;
    Bytes rgba;
};

// Takes the file by value, so the decoder gets a writable buffer of its own and the caller's bytes
// stay as they were for the next decoder.
Ours ourDecode(Bytes file) {
    Ours o;
    std::unique_ptr<unsigned char[]> rgba;
    o.code = decodePng(file.data(), file.size(), o.info, rgba);
    if (o.code == kPngOk && rgba)
        o.rgba.assign(rgba.get(), rgba.get() + size_t{o.info.width} * o.info.height * 4);
    return o;
}

// Both outputs: RGBA bytes, and the bitmap words the loaders make, which take their
// own paths through the unfilters.
void expectSameAsLibpng(const Bytes& file) {
    Bytes expected;
    uint32_t w = 0, h = 0;
    // An ASSERT leaves only this helper, not the test that called it, so a loop over many images
    // goes on with the next one.
    ASSERT_TRUE(libpngDecode(file, expected, w, h)) << "libpng refuses it";
    const Ours ours = ourDecode(file);
    ASSERT_EQ(ours.code, kPngOk);
    EXPECT_EQ(ours.info.width, w);
    EXPECT_EQ(ours.info.height, h);
    // Must stop here on unequal sizes, because std::mismatch below gets no end for `expected` and
    // would read past it.
    ASSERT_EQ(ours.rgba.size(), expected.size());
    const auto diff = std::mismatch(ours.rgba.begin(), ours.rgba.end(), expected.begin());
    EXPECT_TRUE(diff.first == ours.rgba.end())
        << "first difference at byte " << (diff.first - ours.rgba.begin());

    // A fresh copy, so the second decode does not depend on what the first one did to its input.
    Bytes scratch = file;
    PngInfo info;
    JtBitmap bitmap;
    ASSERT_EQ(decodePngToBitmap(scratch.data(), scratch.size(), info, bitmap), kPngOk);
    // The loop below takes its count from `expected`, so this equality keeps the index inside the
    // bitmap's pixels.
    ASSERT_EQ(static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height) * 4, expected.size());
    for (size_t i = 0; i < expected.size() / 4; ++i) {
        const unsigned char* p = &expected[4 * i];
        // Alpha goes in the top byte, then red, green and blue, with the colours not multiplied by
        // alpha. The RGBA bytes 11 22 33 44 (hex) give the word 0x44112233.
        const uint32_t word = (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        if (bitmap.pixels[i] != word) {
            // One wrong pixel is usually followed by many more, so only the first is reported.
            ADD_FAILURE() << "first bitmap word that differs: pixel " << i;
            break;
        }
    }
}

// Shares the int of the `damaged` map with the decoder's result codes, so it must differ from
// every code used there.
constexpr int kLikeLibpng = -1;

// Compares each intact suite image with libpng and each damaged one with its entry in the table. A
// damaged file without an entry and an entry without a file both fail the test.
TEST(PngConformance, EverySuiteImage) {
    // The damaged files: the code our rules give, or kLikeLibpng where the damage is
    // to a checksum we deliberately do not verify.
    const std::map<std::string, int> damaged = {
        {"xc1n0g08.png", kPngColourType}, {"xc9n2c08.png", kPngColourType}, {"xcrn0g04.png", kPngSignature},
        {"xcsn0g01.png", kLikeLibpng},    {"xd0n2c08.png", kPngBitDepth},   {"xd3n2c08.png", kPngBitDepth},
        {"xd9n2c08.png", kPngBitDepth},   {"xdtn0g01.png", kPngZlibCheck},  {"xhdn0g08.png", kLikeLibpng},
        {"xlfn0g04.png", kPngSignature},  {"xs1n0g01.png", kPngSignature},  {"xs2n0g01.png", kPngSignature},
        {"xs4n0g01.png", kPngSignature},  {"xs7n0g01.png", kPngSignature},
    };
    const std::filesystem::path dir = std::filesystem::path(ORVANE_FIXTURES_DIR) / "pngsuite";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order; sorting makes runs and their failure output
    // repeatable.
    std::sort(names.begin(), names.end());
    ASSERT_FALSE(names.empty()) << "no suite in " << dir;
    size_t damagedSeen = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::vector<unsigned char> file;
        ASSERT_TRUE(jt::platform::readFile((dir / name).string().c_str(), 1 << 24, file));
        // The suite marks its deliberately broken files with a leading x.
        if (name[0] != 'x') {
            expectSameAsLibpng(file);
            continue;
        }
        const auto it = damaged.find(name);
        // Must be an ASSERT, because `it->second` is read below.
        ASSERT_NE(it, damaged.end()) << "a damaged file without an expectation";
        ++damagedSeen;
        if (it->second == kLikeLibpng)
            expectSameAsLibpng(file);
        else
            EXPECT_EQ(ourDecode(file).code, it->second);
    }
    // File names are unique and each one counted was found in the map, so equal counts mean that
    // no expectation was left untested.
    EXPECT_EQ(damagedSeen, damaged.size());
}

TEST(PngConformance, TheEmbeddedImagesMatchLibpng) {
    for (const char* name : {"VORL_BG", "HX_NOTE", "HX_METER"}) {
        SCOPED_TRACE(name);
        std::vector<unsigned char> file;
        const std::string path = std::string(ORVANE_SOURCE_DIR) + "/resources/" + name + ".png";
        ASSERT_TRUE(jt::platform::readFile(path.c_str(), 1 << 24, file));
        expectSameAsLibpng(file);
    }
}

// Builds a file with our own encoder, because zlib gives no direct way to choose the kind of each
// block.
TEST(PngConformance, MixedBlockKindsMatchLibpng) {
    using namespace pngtest;
    Image im;
    im.width = 33;
    im.height = 17;
    im.colourType = 2;
    im.depth = 8;
    Bytes rows(size_t{33} * 17 * 3);
    // A row is 99 bytes. With the up filter its differences become 140 four times and then 133,
    // over and over, and these runs give the Huffman blocks back-references.
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<unsigned char>((i / 5) * 7 + (i % 3));
    const Bytes lines = scanlines(im, rows, {0, 1, 2, 3, 4});
    // The 17 scanlines of 1 + 99 bytes make 1700 bytes, so each of the four blocks holds 425 and
    // ends in the middle of a scanline. The three IDAT chunks cut the compressed stream by its
    // length, regardless of the block edges.
    expectSameAsLibpng(
        file(im, idat(zlib(lines, {Block::Dynamic, Block::Stored, Block::Fixed, Block::Dynamic}), 3)));
}

// ---- large images: the scanlines pass through the decoder's window many times ----

void writeToBytes(png_structp png, png_bytep data, png_size_t n) {
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
// Needed although there is nothing to flush: given a null callback, libpng would use its stdio
// flush and treat the Bytes pointer as a FILE.
void flushNothing(png_structp) {}

// libpng's encoder, with one filter for every scanline or its own choice per line.
Bytes encodeWithLibpng(uint32_t w, uint32_t h, int depth, int colourType, int interlace, int filters,
                       const Bytes& rows) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // An error inside libpng comes back here and yields an empty vector, which the tests check for
    // before they decode.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, writeToBytes, flushNothing);
    png_set_IHDR(png, info, w, h, depth, colourType, interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
    // All 256 entries are filled, so any byte of a picture is a valid index. The colours all
    // differ, so a wrong index shows: entry 40 is (40, 215, 24), as 280 wraps to 24.
    std::vector<png_color> palette(256);
    for (int i = 0; i < 256; ++i)
        palette[static_cast<size_t>(i)] = {static_cast<png_byte>(i), static_cast<png_byte>(255 - i),
                                           static_cast<png_byte>(i * 7)};
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette.data(), 256);
    png_write_info(png, info);
    // The row length is not passed in but derived, so `rows` must hold exactly h packed rows of
    // equal length, and h must not be 0.
    const size_t stride = rows.size() / h;
    std::vector<png_bytep> pointers(h);
    // libpng's interface wants non-const row pointers, but the encoder only reads through them.
    for (uint32_t y = 0; y < h; ++y) pointers[y] = const_cast<png_bytep>(rows.data() + y * stride);
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Shading with texture and some noise: every filter type wins somewhere.
Bytes picture(uint32_t w, uint32_t h, size_t bytesPerPixel, uint32_t seed) {
    // Fills bytes without regard to their meaning, so the result serves as samples, halves of
    // 16-bit samples, palette indices or packed bits. The same seed gives the same picture.
    Bytes rows(size_t{w} * h * bytesPerPixel);
    uint32_t rng = seed;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            for (size_t c = 0; c < bytesPerPixel; ++c) {
                // The product wraps modulo 2^32 by design. Only the top three bits are used below,
                // since the low bits of such a generator repeat quickly.
                rng = rng * 1664525u + 1013904223u;
                const uint32_t smooth = (x * (3 + static_cast<uint32_t>(c)) + y * 5) / 4;
                const uint32_t texture = ((x / 16 + y / 16) & 1) ? 40 : 0;
                // Noise of 0 to 7 is added only right of the middle. At x = 20, y = 0, c = 0 in a
                // wide image the slope gives 60 / 4 = 15 and the 16-pixel checkerboard adds 40, so
                // the byte is 55.
                rows[(size_t{y} * w + x) * bytesPerPixel + c] =
                    static_cast<unsigned char>(smooth + texture + ((rng >> 29) & (x > w / 2 ? 7 : 0)));
            }
    return rows;
}

TEST(PngConformance, LargeImagesOfEveryClassMatchLibpng) {
    struct Class {
        int colourType;
        int depth;
        // Must agree with the colour type and depth, because encodeWithLibpng derives its stride
        // from the size of the picture.
        size_t bytesPerPixel;
    };
    const Class classes[] = {{PNG_COLOR_TYPE_GRAY, 8, 1},      {PNG_COLOR_TYPE_GRAY, 16, 2},
                             {PNG_COLOR_TYPE_RGB, 8, 3},       {PNG_COLOR_TYPE_RGB, 16, 6},
                             {PNG_COLOR_TYPE_PALETTE, 8, 1},   {PNG_COLOR_TYPE_GRAY_ALPHA, 16, 4},
                             {PNG_COLOR_TYPE_RGB_ALPHA, 8, 4}, {PNG_COLOR_TYPE_RGB_ALPHA, 16, 8}};
    const int filterChoices[] = {PNG_FILTER_NONE, PNG_FILTER_SUB,   PNG_FILTER_UP,
                                 PNG_FILTER_AVG,  PNG_FILTER_PAETH, PNG_ALL_FILTERS};
    uint32_t seed = 1;
    for (const Class& c : classes) {
        for (int interlace : {PNG_INTERLACE_NONE, PNG_INTERLACE_ADAM7}) {
            for (int filters : filterChoices) {
                SCOPED_TRACE(testing::Message() << "colour type " << c.colourType << " depth " << c.depth
                                                << " interlace " << interlace << " filters " << filters);
                const uint32_t w = 613, h = 409;  // odd sizes: every Adam7 pass has a ragged edge
                // Each of the 96 combinations gets its own seed, and so its own noise.
                const Bytes file = encodeWithLibpng(w, h, c.depth, c.colourType, interlace, filters,
                                                    picture(w, h, c.bytesPerPixel, seed++));
                ASSERT_FALSE(file.empty());
                expectSameAsLibpng(file);
            }
        }
    }
}

// Small images, whose scanlines are inflated whole before they are cut up, at every
// width and a few heights: below and above the width where a scanline of 8-bit grey,
// grey with alpha, RGB or palette indices fits inside its row of output pixels with
// room to spare, and of the classes whose scanlines never do.
TEST(PngConformance, SmallImagesOfEveryClassMatchLibpng) {
    struct Class {
        int colourType;
        int depth;
        int bitsPerPixel;
    };
    const Class classes[] = {{PNG_COLOR_TYPE_GRAY, 1, 1},        {PNG_COLOR_TYPE_GRAY, 4, 4},
                             {PNG_COLOR_TYPE_GRAY, 8, 8},        {PNG_COLOR_TYPE_GRAY, 16, 16},
                             {PNG_COLOR_TYPE_GRAY, 2, 2},        {PNG_COLOR_TYPE_PALETTE, 8, 8},
                             {PNG_COLOR_TYPE_GRAY_ALPHA, 8, 16}, {PNG_COLOR_TYPE_GRAY_ALPHA, 16, 32},
                             {PNG_COLOR_TYPE_RGB, 8, 24},        {PNG_COLOR_TYPE_RGB, 16, 48},
                             {PNG_COLOR_TYPE_RGB_ALPHA, 8, 32},  {PNG_COLOR_TYPE_RGB_ALPHA, 16, 64}};
    uint32_t seed = 1;
    for (const Class& c : classes) {
        // The smallest sizes also leave Adam7 passes empty: the second pass starts at column 4, so
        // an image up to 4 pixels wide has none.
        for (uint32_t w = 1; w <= 24; ++w) {
            for (uint32_t h : {1u, 2u, 7u}) {
                for (int interlace : {PNG_INTERLACE_NONE, PNG_INTERLACE_ADAM7}) {
                    SCOPED_TRACE(testing::Message() << "colour type " << c.colourType << " depth " << c.depth
                                                    << " " << w << " x " << h << " interlace " << interlace);
                    // Rounds up to whole bytes: 5 pixels of 4 bits are 20 bits and take 3 bytes.
                    // The picture is then made as if each packed byte were one pixel.
                    const uint32_t rowBytes = (w * static_cast<uint32_t>(c.bitsPerPixel) + 7) / 8;
                    const Bytes file = encodeWithLibpng(w, h, c.depth, c.colourType, interlace,
                                                        PNG_ALL_FILTERS, picture(rowBytes, h, 1, seed++));
                    ASSERT_FALSE(file.empty());
                    expectSameAsLibpng(file);
                }
            }
        }
    }
}

// A sink that keeps everything it is handed, in order.
struct Collect final : jt::image::InflateSink {
    Bytes bytes;
    // Has to copy at once, since an output longer than the window means that the buffer behind
    // `data` gets reused.
    void take(const unsigned char* data, size_t size) override {
        bytes.insert(bytes.end(), data, data + size);
    }
};

// Compresses in a single call with a zlib header and the full 32 KB window. Any failure gives an
// empty vector, which the caller's size check catches.
Bytes zlibDeflate(const Bytes& data, int level, int strategy) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, 15, 9, strategy) != Z_OK) return {};
    // deflateBound is asked after deflateInit2 because the bound depends on the chosen settings.
    // With that much room one Z_FINISH call can complete the stream.
    Bytes out(deflateBound(&z, data.size()));
    z.next_in = const_cast<unsigned char*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return result == Z_STREAM_END ? out : Bytes();
}

// Streams of several kilobytes whose literals have codes of 2 to 9 bits, as filtered
// photographs give, against the bit-at-a-time decoder: whole, cut short, under tight
// limits and damaged, the same code every time and the same bytes on success.
TEST(PngInflate, ShortLiteralCodesAgreeWithABitAtATimeDecoder) {
    uint32_t rng = 99;
    // A xorshift generator: the state must not start at 0, or it would stay 0. The fixed seed
    // makes a failure repeatable.
    auto next = [&] {
        rng ^= rng << 13;
        rng ^= rng >> 17;
        rng ^= rng << 5;
        return rng;
    };
    // Small differences around zero are frequent, large ones rare.
    Bytes data(24000);
    for (unsigned char& b : data) {
        const uint32_t r = next();
        // Counts trailing zero bits, so 0 comes up half the time, 1 a quarter, and so on. The OR
        // caps the result at 8 and keeps the argument from being 0, for which __builtin_ctz is
        // undefined.
        const int magnitude = static_cast<int>(__builtin_ctz(r | 0x100u));
        // The top bit picks the sign, and negative values wrap as bytes and spread a little
        // further. Magnitude 2 with an extra 1 gives 253, that is -3; magnitude 0 with no extra
        // gives 256, which becomes 0.
        b = static_cast<unsigned char>(r & 0x80000000u ? magnitude : 256 - magnitude - ((r >> 12) & 3));
    }
    std::vector<Bytes> streams;
    // Z_HUFFMAN_ONLY makes no matches, so its stream consists of literals alone; the other two may
    // mix in back-references.
    for (int strategy : {Z_HUFFMAN_ONLY, Z_DEFAULT_STRATEGY, Z_FILTERED}) {
        streams.push_back(zlibDeflate(data, 6, strategy));
        ASSERT_GT(streams.back().size(), 8000u);
    }
    size_t mismatches = 0;
    unsigned round = 0;
    auto compare = [&](const Bytes& stream, size_t limit) {
        pngtest::ReferenceInflate reference;
        Bytes expected;
        const int expectedCode = reference.run(stream.data(), stream.size(), limit, expected);
        // All of the output, or only its start as small images keep it.
        const size_t keep = round++ % 2 ? limit : next() % (limit + 1);
        Bytes out(keep + jt::image::kInflateSlack);
        size_t produced = 0;
        const int code =
            jt::image::inflateZlibKeeping(stream.data(), stream.size(), out.data(), keep, limit, produced);
        // Compares no further than both buffers reach: the output may be shorter than `keep`, or
        // go on beyond it.
        const size_t prefix = keep < expected.size() ? keep : expected.size();
        // On an error only the code has to agree. On success `produced` must be the full length
        // even when fewer bytes were kept.
        const bool same =
            code == expectedCode &&
            (code != kPngOk || (produced == expected.size() &&
                                std::equal(expected.begin(), expected.begin() + prefix, out.begin())));
        // Reports the first five mismatches in full; one is enough to fail the test.
        if (!same && ++mismatches <= 5)
            ADD_FAILURE() << "code " << code << " where the reference gives " << expectedCode
                          << " (stream of " << stream.size() << " bytes, limit " << limit << ", keeping "
                          << keep << ")";
    };
    for (const Bytes& stream : streams) {
        // The exact size, one byte too few, half, and room to spare.
        for (size_t limit : {data.size(), data.size() - 1, data.size() / 2, data.size() + 100})
            compare(stream, limit);
        // The remainder is below the stream's size, so at least one byte is missing, and an empty
        // stream is possible.
        for (int cut = 0; cut < 40; ++cut)
            compare(
                Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(next() % stream.size())),
                data.size());
        for (int damage = 0; damage < 60; ++damage) {
            Bytes damaged = stream;
            // Flips one bit anywhere behind the two-byte zlib header, so the damage can hit block
            // headers, codes or the trailing checksum.
            damaged[2 + next() % (damaged.size() - 2)] ^= static_cast<unsigned char>(1u << (next() % 8));
            compare(damaged, data.size());
        }
    }
}

TEST(PngInflate, ThroughAWindowGivesWhatTheWholeBufferGives) {
    // 300 KB: noise, runs and copies of earlier stretches from up to the farthest
    // distance, so back-references and stored blocks cross every window edge.
    Bytes data;
    uint32_t rng = 7;
    auto next = [&] {
        rng ^= rng << 13;
        rng ^= rng >> 17;
        rng ^= rng << 5;
        return rng;
    };
    while (data.size() < 300000) {
        const uint32_t pick = next() % 4;
        const size_t n = 1 + next() % 3000;
        // Noise comes first until 40000 bytes exist, so the copies below can reach back 32768
        // bytes without leaving the data.
        if (pick == 0 || data.size() < 40000) {
            for (size_t i = 0; i < n; ++i) data.push_back(static_cast<unsigned char>(next()));
        } else if (pick == 1) {
            data.insert(data.end(), n, static_cast<unsigned char>(next()));
        } else {
            // Pick 2 stays within 32705 to 32768, close to deflate's largest distance; pick 3
            // takes any distance from 1 up.
            const size_t distance = pick == 2 ? 32768 - next() % 64 : 1 + next() % 32768;
            // Copies byte by byte while `data` grows, so a distance shorter than n repeats the
            // stretch just written, as a deflate back-reference does.
            for (size_t i = 0; i < n; ++i) data.push_back(data[data.size() - distance]);
        }
    }
    struct Setting {
        int level;
        int strategy;
    };
    std::vector<Bytes> streams;
    // Level 0 gives stored blocks, Z_FIXED the fixed codes, Z_RLE matches at distance 1 only and
    // Z_HUFFMAN_ONLY none at all.
    for (const Setting& st :
         {Setting{0, Z_DEFAULT_STRATEGY}, Setting{1, Z_DEFAULT_STRATEGY}, Setting{9, Z_DEFAULT_STRATEGY},
          Setting{6, Z_FIXED}, Setting{6, Z_RLE}, Setting{6, Z_HUFFMAN_ONLY}}) {
        z_stream z{};
        ASSERT_EQ(deflateInit2(&z, st.level, Z_DEFLATED, 15, 9, st.strategy), Z_OK);
        Bytes out(deflateBound(&z, data.size()));
        z.next_in = data.data();
        z.avail_in = static_cast<uInt>(data.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
        out.resize(z.total_out);
        deflateEnd(&z);
        streams.push_back(out);
    }
    size_t mismatches = 0;
    auto compare = [&](const Bytes& stream, size_t limit) {
        Bytes whole(limit + jt::image::kInflateSlack);
        size_t wholeProduced = 0;
        const int expected =
            jt::image::inflateZlib(stream.data(), stream.size(), whole.data(), limit, wholeProduced);
        // The extra 7 and the odd 100003 shift the window's edges to other places in the output
        // than the minimum size does.
        for (size_t window :
             {jt::image::kMinInflateWindow, jt::image::kMinInflateWindow + 7, size_t{100003}}) {
            Bytes buffer(window + jt::image::kInflateSlack);
            Collect sink;
            size_t produced = 0;
            const int code = jt::image::inflateZlibTo(stream.data(), stream.size(), buffer.data(), window,
                                                      limit, sink, produced);
            // The sink's size is compared before its bytes, so a piece lost or handed over twice
            // counts as a mismatch.
            const bool same =
                code == expected &&
                (code != kPngOk || (produced == wholeProduced && sink.bytes.size() == produced &&
                                    std::equal(sink.bytes.begin(), sink.bytes.end(), whole.begin())));
            if (!same && ++mismatches <= 5)
                ADD_FAILURE() << "window " << window << ": code " << code << " where the whole buffer gives "
                              << expected << " (stream of " << stream.size() << " bytes, limit " << limit
                              << ")";
        }
    };
    for (const Bytes& stream : streams) {
        const size_t full = data.size();
        // With a limit of 40000 the window of 100003 is larger than all the output allowed, so
        // that case is covered too.
        for (size_t limit : {full, full - 1, full / 2, full + 1000, size_t{40000}}) compare(stream, limit);
        // The last cut removes just the final byte of the checksum, after all the compressed data.
        for (size_t cut : {stream.size() / 3, stream.size() / 2, stream.size() - 1})
            compare(Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut)), full);
        for (int round = 0; round < 40; ++round) {
            Bytes damaged = stream;
            damaged[2 + next() % (damaged.size() - 2)] ^= static_cast<unsigned char>(1u << (next() % 8));
            compare(damaged, full);
        }
    }
}

}  // namespace
