// Our decoder against Debian's libpng on the PNG suite and on a stream that mixes all
// three block kinds. libpng is told the same rules: 16-bit samples cut to their high
// byte, no gamma, transparency keys and tRNS turned into alpha, palettes expanded,
// and (for the damaged files) no CRC or Adler-32 checks.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "image/PngDecoder.h"
#include "platform/Platform.h"
#include "unit/png_builder.h"

namespace {

using pngtest::Bytes;

struct Reader {
    const Bytes* data;
    size_t pos;
};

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
    png_bytep* volatile rows = nullptr;
    Reader reader{&file, 0};
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        delete[] rows;
        return false;
    }
    png_set_read_fn(png, &reader, readFromMemory);
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    if (png_get_rowbytes(png, info) != size_t{width} * 4) png_error(png, "not RGBA");
    rgba.assign(size_t{width} * height * 4, 0);
    rows = new png_bytep[height];
    for (uint32_t y = 0; y < height; ++y) rows[y] = rgba.data() + size_t{y} * width * 4;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    delete[] rows;
    return true;
}

struct Ours {
    int code;
    PngInfo info;
    Bytes rgba;
};

Ours ourDecode(Bytes file) {
    Ours o;
    std::unique_ptr<unsigned char[]> rgba;
    o.code = decodePng(file.data(), file.size(), o.info, rgba);
    if (o.code == kPngOk && rgba) o.rgba.assign(rgba.get(), rgba.get() + size_t{o.info.width} * o.info.height * 4);
    return o;
}

void expectSameAsLibpng(const Bytes& file) {
    Bytes expected;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(libpngDecode(file, expected, w, h)) << "libpng refuses it";
    const Ours ours = ourDecode(file);
    ASSERT_EQ(ours.code, kPngOk);
    EXPECT_EQ(ours.info.width, w);
    EXPECT_EQ(ours.info.height, h);
    ASSERT_EQ(ours.rgba.size(), expected.size());
    const auto diff = std::mismatch(ours.rgba.begin(), ours.rgba.end(), expected.begin());
    EXPECT_TRUE(diff.first == ours.rgba.end()) << "first difference at byte " << (diff.first - ours.rgba.begin());
}

constexpr int kLikeLibpng = -1;

TEST(PngConformance, EverySuiteImage) {
    // The damaged files: the code our rules give, or kLikeLibpng where the damage is
    // to a checksum we deliberately do not verify.
    const std::map<std::string, int> damaged = {
        {"xc1n0g08.png", kPngColourType},      {"xc9n2c08.png", kPngColourType},
        {"xcrn0g04.png", kPngSignature},       {"xcsn0g01.png", kLikeLibpng},
        {"xd0n2c08.png", kPngBitDepth},        {"xd3n2c08.png", kPngBitDepth},
        {"xd9n2c08.png", kPngBitDepth},        {"xdtn0g01.png", kPngZlibCheck},
        {"xhdn0g08.png", kLikeLibpng},         {"xlfn0g04.png", kPngSignature},
        {"xs1n0g01.png", kPngSignature},       {"xs2n0g01.png", kPngSignature},
        {"xs4n0g01.png", kPngSignature},       {"xs7n0g01.png", kPngSignature},
    };
    const std::filesystem::path dir = std::filesystem::path(ORVANE_FIXTURES_DIR) / "pngsuite";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_FALSE(names.empty()) << "no suite in " << dir;
    size_t damagedSeen = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::vector<unsigned char> file;
        ASSERT_TRUE(jt::platform::readFile((dir / name).string().c_str(), 1 << 24, file));
        if (name[0] != 'x') {
            expectSameAsLibpng(file);
            continue;
        }
        const auto it = damaged.find(name);
        ASSERT_NE(it, damaged.end()) << "a damaged file without an expectation";
        ++damagedSeen;
        if (it->second == kLikeLibpng)
            expectSameAsLibpng(file);
        else
            EXPECT_EQ(ourDecode(file).code, it->second);
    }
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

TEST(PngConformance, MixedBlockKindsMatchLibpng) {
    using namespace pngtest;
    Image im;
    im.width = 33;
    im.height = 17;
    im.colourType = 2;
    im.depth = 8;
    Bytes rows(size_t{33} * 17 * 3);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<unsigned char>((i / 5) * 7 + (i % 3));
    const Bytes lines = scanlines(im, rows, {0, 1, 2, 3, 4});
    expectSameAsLibpng(file(im, idat(zlib(lines, {Block::Dynamic, Block::Stored, Block::Fixed, Block::Dynamic}), 3)));
}

}  // namespace
