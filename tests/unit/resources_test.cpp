// The files the plug-in embeds: the skin text byte for byte, the resource script,
// and the chunk layout and pictures of the three PNG images.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "image/Inflater.h"
#include "image/PngDecoder.h"

namespace {

// Binary mode matters: a text-mode read could turn CR LF into LF, and the skin test checks those
// bytes. A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const std::string& name) {
    const std::string path = std::string(ORVANE_SOURCE_DIR) + "/resources/" + name;
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

// Reads four bytes, most significant first. Each char goes through uint8_t because char may be
// signed, and a byte such as 0x89 would otherwise be negative. There is no bounds check, so at + 4
// must not exceed the size.
uint32_t be32(const std::string& s, size_t at) {
    return (uint32_t{static_cast<uint8_t>(s[at])} << 24) | (uint32_t{static_cast<uint8_t>(s[at + 1])} << 16) |
           (uint32_t{static_cast<uint8_t>(s[at + 2])} << 8) | uint32_t{static_cast<uint8_t>(s[at + 3])};
}

// Bitwise, table-free CRC-32 in reflected form: the register starts as all ones and is inverted at
// the end. The caller must keep at + n within the string.
uint32_t crc32(const std::string& s, size_t at, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= static_cast<uint8_t>(s[at + i]);
        // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A PNG taken apart: the chunk types in file order, the header fields and the raw
// samples (filters undone), rows of width x channels x (depth / 8) bytes.
struct Png {
    std::vector<std::string> chunks;
    bool crcsGood = true;
    uint32_t width = 0, height = 0;
    // interlace starts at -1 so that a file whose IHDR was not read cannot pass for a
    // non-interlaced one, which has 0.
    int depth = 0, colourType = 0, interlace = -1;
    std::vector<uint8_t> samples;
    size_t stride = 0;

    // Gives 0 for every colour type other than 2 (RGB) and 6 (RGBA); readPng then stops before it
    // inflates anything.
    int channels() const { return colourType == 6 ? 4 : colourType == 2 ? 3 : 0; }
    int bytesPerPixel() const { return channels() * depth / 8; }
    // The high byte of a 16-bit sample, or the 8-bit sample.
    uint8_t sample(uint32_t x, uint32_t y, int channel) const {
        // PNG stores 16-bit samples high byte first, so the sample's first byte is the high one.
        // For 16-bit RGBA a pixel is 8 bytes and alpha, channel 3, starts at 3 * 16 / 8 = 6.
        // Nothing is range-checked here.
        return samples[y * stride + x * static_cast<size_t>(bytesPerPixel()) +
                       static_cast<size_t>(channel * depth / 8)];
    }
};

// Picks whichever of left (a), up (b) and upper left (c) is nearest to a + b - c. Ties go to a,
// then b, and that order must stay or the pixels decode wrongly. With a = 10, b = 20, c = 15 the
// estimate is 15, the distances are 5, 5 and 0, and c wins.
uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Returns whatever was gathered when something fails, rather than reporting an error. samples is
// filled only after the whole image stream has inflated to the expected size, so the tests compare
// its size with stride * height before they read pixels.
Png readPng(const std::string& name) {
    Png png;
    const std::string file = readFile(name);
    if (file.size() < 8 || file.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) != 0) return png;
    std::string idat;
    // Each chunk takes 12 bytes besides its data: length, type and CRC, four bytes each. The walk
    // starts after the 8-byte signature.
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = be32(file, at);
        // A chunk that claims more data than the file holds ends the walk, while the chunks before
        // it stay recorded.
        if (at + 12 + length > file.size()) break;
        const std::string type = file.substr(at + 4, 4);
        png.chunks.push_back(type);
        // The CRC covers the type and the data but not the length field, hence the start at at + 4
        // and the count 4 + length. One bad chunk keeps crcsGood false for the rest of the walk.
        png.crcsGood = png.crcsGood && crc32(file, at + 4, 4 + length) == be32(file, at + 8 + length);
        if (type == "IHDR" && length == 13) {
            png.width = be32(file, at + 8);
            png.height = be32(file, at + 12);
            png.depth = static_cast<uint8_t>(file[at + 16]);
            png.colourType = static_cast<uint8_t>(file[at + 17]);
            png.interlace = static_cast<uint8_t>(file[at + 20]);
        } else if (type == "IDAT") {
            // The IDAT chunks together carry a single zlib stream that may be split at any byte,
            // so they are joined before inflating.
            idat += file.substr(at + 8, length);
        }
        at += 12 + length;
    }
    const int bpp = png.bytesPerPixel();
    if (bpp == 0 || idat.size() < 2) return png;
    png.stride = png.width * static_cast<size_t>(bpp);
    // Each row has one filter-type byte before its samples. For a 267 x 206 image of 8-bit RGB the
    // stride is 801 and the stream must inflate to 802 * 206 = 165212 bytes.
    const size_t filtered = (png.stride + 1) * png.height;
    // The buffer is kInflateSlack bytes longer than the output limit passed to inflateZlib, which
    // stays at filtered.
    std::vector<uint8_t> raw(filtered + jt::image::kInflateSlack);
    size_t produced = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(idat.data());
    if (jt::image::checkZlibHeader(in, idat.size()) != 0 ||
        jt::image::inflateZlib(in, idat.size(), raw.data(), filtered, produced) != 0 || produced != filtered)
        return png;
    png.samples.assign(png.stride * png.height, 0);
    // Rows go top to bottom and bytes left to right because the predictors read samples already
    // restored in this row and the one above.
    for (size_t y = 0; y < png.height; ++y) {
        const uint8_t type = raw[y * (png.stride + 1)];
        const uint8_t* src = &raw[y * (png.stride + 1) + 1];
        uint8_t* row = &png.samples[y * png.stride];
        const uint8_t* up = y ? &png.samples[(y - 1) * png.stride] : nullptr;
        for (size_t i = 0; i < png.stride; ++i) {
            // The left neighbour is the same byte of the previous pixel, bpp bytes back, not the
            // previous byte. Neighbours outside the image count as 0.
            const int a = i >= static_cast<size_t>(bpp) ? row[i - bpp] : 0;
            const int b = up ? up[i] : 0;
            const int c = (up && i >= static_cast<size_t>(bpp)) ? up[i - bpp] : 0;
            // Indexed by filter type: none, left, up, average, Paeth. The average is taken in int,
            // so a + b keeps its ninth bit.
            const int predictor[5] = {0, a, b, (a + b) / 2, paeth(a, b, c)};
            // The sum wraps modulo 256 as the filters require: 250 plus a predictor of 10 gives 4.
            row[i] = static_cast<uint8_t>(src[i] + (type < 5 ? predictor[type] : 0));
        }
    }
    return png;
}

int idatCount(const Png& png) {
    int n = 0;
    for (const std::string& c : png.chunks) n += c == "IDAT";
    return n;
}

// ------------------------------------------------------------------ chunk layout

TEST(EmbeddedImages, ChunkLayoutAndSampleFormat) {
    struct Case {
        const char* file;
        uint32_t width, height;
        // A positive idats is an exact count; -1 asks only for at least one IDAT chunk.
        int depth, colourType, idats;
    };
    // The strip sizes are whole numbers of frames: 2067 = 13 * 159 across for the notes and 550 =
    // 22 * 25 down for the meter.
    const Case cases[] = {
        {"VORL_BG.png", 267, 206, 8, 2, 6},
        {"HX_NOTE.png", 2067, 50, 16, 6, -1},
        {"HX_METER.png", 248, 550, 16, 6, -1},
    };
    for (const Case& c : cases) {
        const Png png = readPng(c.file);
        // This has to be an ASSERT, because front() and back() below are undefined on an empty
        // vector.
        ASSERT_GE(png.chunks.size(), 3u) << c.file;
        EXPECT_EQ(png.chunks.front(), "IHDR") << c.file;
        EXPECT_EQ(png.chunks.back(), "IEND") << c.file;
        EXPECT_TRUE(png.crcsGood) << c.file;
        EXPECT_EQ(png.width, c.width) << c.file;
        EXPECT_EQ(png.height, c.height) << c.file;
        EXPECT_EQ(png.depth, c.depth) << c.file;
        EXPECT_EQ(png.colourType, c.colourType) << c.file;
        EXPECT_EQ(png.interlace, 0) << c.file;
        if (c.idats > 0) {
            EXPECT_EQ(idatCount(png), c.idats) << c.file;
        } else {
            EXPECT_GE(idatCount(png), 1) << c.file;
        }
        ASSERT_EQ(png.samples.size(), png.stride * png.height) << c.file;
        if (png.depth == 16) {
            size_t unequal = 0;
            // Steps through high and low byte pairs. When both are equal, as in 0x7F7F, the high
            // byte that sample() returns holds the full value and nothing is lost in the pixel
            // tests.
            for (size_t i = 0; i + 1 < png.samples.size(); i += 2) unequal += png.samples[i] != png.samples[i + 1];
            EXPECT_EQ(unequal, 0u) << c.file << ": low sample bytes must repeat the high bytes";
        }

        // The project's decoder takes each of them as they are.
        std::string bytes = readFile(c.file);
        PngInfo info;
        JtBitmap bitmap;
        EXPECT_EQ(decodePngToBitmap(reinterpret_cast<unsigned char*>(&bytes[0]), bytes.size(), info,
                                               bitmap),
                  0)
            << c.file;
        EXPECT_EQ(bitmap.width, static_cast<int32_t>(c.width));
        EXPECT_EQ(bitmap.height, static_cast<int32_t>(c.height));
    }
}

// ------------------------------------------------------------------ pictures

// The frame's pixels as (high) bytes, for comparing frames with one another.
std::vector<uint8_t> frameBytes(const Png& png, uint32_t x0, uint32_t y0, uint32_t w, uint32_t h) {
    // Four bytes per pixel, row by row, so pixel (x, y) of the frame starts at (y * w + x) * 4.
    // Reads channel 3, so it suits only RGBA images.
    std::vector<uint8_t> out;
    for (uint32_t y = y0; y < y0 + h; ++y)
        for (uint32_t x = x0; x < x0 + w; ++x)
            for (int ch = 0; ch < 4; ++ch) out.push_back(png.sample(x, y, ch));
    return out;
}

// Columns of the frame that hold ink (alpha above half), first to last.
std::pair<int, int> inkColumns(const Png& png, uint32_t x0, uint32_t w, uint32_t h) {
    // Both stay -1 when the frame holds no ink. The results count from the frame's left edge, not
    // the strip's.
    int first = -1, last = -1;
    for (uint32_t x = 0; x < w; ++x)
        for (uint32_t y = 0; y < h; ++y)
            if (png.sample(x0 + x, y, 3) > 128) {
                // Columns are the outer loop, so the first hit is the leftmost inked column and
                // the latest hit the rightmost.
                if (first < 0) first = static_cast<int>(x);
                last = static_cast<int>(x);
            }
    return {first, last};
}

// Rows of the frame that hold ink.
int inkRows(const Png& png, uint32_t x0, uint32_t w, uint32_t h) {
    int rows = 0;
    for (uint32_t y = 0; y < h; ++y) {
        bool ink = false;
        // The scan of a row ends at its first inked pixel, so a row counts once however much ink
        // it holds.
        for (uint32_t x = 0; x < w && !ink; ++x) ink = png.sample(x0 + x, y, 3) > 128;
        rows += ink;
    }
    return rows;
}

TEST(EmbeddedImages, NoteStripHoldsBlankThenTheTwelveNames) {
    const Png png = readPng("HX_NOTE.png");
    ASSERT_EQ(png.samples.size(), png.stride * png.height);
    const uint32_t w = 159, h = 50;
    // Frame 0 is blank: fully transparent.
    int inked = 0;
    // Stricter than the ink threshold used for the other frames: even an alpha of 1 counts here.
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) inked += png.sample(x, y, 3) != 0;
    EXPECT_EQ(inked, 0);

    // Equal frames collapse into one entry, so a size of 12 at the end means no two note frames
    // are alike.
    std::set<std::vector<uint8_t>> distinct;
    // widths[i] belongs to frame i + 1, so index 1 is frame 2 (A#) and the index before a sharp is
    // its plain letter.
    std::vector<int> widths;
    for (uint32_t f = 1; f < 13; ++f) {
        distinct.insert(frameBytes(png, f * w, 0, w, h));
        const auto [first, last] = inkColumns(png, f * w, w, h);
        ASSERT_GE(first, 0) << "frame " << f;
        widths.push_back(last - first + 1);
        // Large and centred: letters well over half the frame tall, their middle
        // within a few pixels of the frame's middle.
        EXPECT_GT(inkRows(png, f * w, w, h), 30) << "frame " << f;
        // The frame's middle is 159 / 2 = 79 in whole pixels. Ink from column 60 to 100 has its
        // middle at 80, which is 1 off; up to 5 is accepted.
        EXPECT_LT(std::abs((first + last) / 2 - static_cast<int>(w) / 2), 6) << "frame " << f;
    }
    EXPECT_EQ(distinct.size(), 12u);
    // A, A#, B, C, C#, D, D#, E, F, F#, G, G#: each sharp is wider than its letter.
    for (int sharp : {1, 4, 6, 9, 11}) EXPECT_GT(widths[sharp], widths[sharp - 1] + 8) << "frame " << sharp + 1;
}

TEST(EmbeddedImages, MeterStripMovesFromFlatToSharp) {
    const Png png = readPng("HX_METER.png");
    ASSERT_EQ(png.samples.size(), png.stride * png.height);
    const uint32_t w = 248, h = 25;
    // Frame 0 is the reference the other frames are compared with; the meter's frames are stacked
    // downwards, so frame f starts at row f * 25.
    const std::vector<uint8_t> idle = frameBytes(png, 0, 0, w, h);
    // Where a frame differs from the idle one, on average: it must run from left
    // to right over frames 1 to 21, with the in-tune frame 11 in the middle.
    double previous = -1.0;
    // Seeded with the idle frame, so 21 further distinct frames bring the set to 22.
    std::set<std::vector<uint8_t>> distinct{idle};
    for (uint32_t f = 1; f < 22; ++f) {
        const std::vector<uint8_t> px = frameBytes(png, 0, f * h, w, h);
        distinct.insert(px);
        double sum = 0.0;
        int n = 0;
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const size_t i = (y * w + x) * 4;
                // Only colour decides whether a pixel differs; a change in alpha alone does not
                // move the centre, though it still makes the frame distinct in the set.
                if (px[i] != idle[i] || px[i + 1] != idle[i + 1] || px[i + 2] != idle[i + 2]) {
                    sum += x;
                    ++n;
                }
            }
        // Must stop the test here, since n is the divisor on the next line.
        ASSERT_GT(n, 0) << "frame " << f;
        const double centre = sum / n;
        // Strictly greater, so two neighbouring frames may not share a centre. The start value of
        // -1 lets frame 1 pass with a centre as low as column 0.
        EXPECT_GT(centre, previous) << "frame " << f;
        if (f == 11) {
            // The middle of 248 columns is 124, so the centre must lie from 120 to 128.
            EXPECT_NEAR(centre, w / 2.0, 4.0);
        }
        previous = centre;
    }
    EXPECT_EQ(distinct.size(), 22u);
}

TEST(EmbeddedImages, BackgroundIsDarkWithCleanFieldsUnderTheControls) {
    const Png png = readPng("VORL_BG.png");
    ASSERT_EQ(png.samples.size(), png.stride * png.height);
    double luminance = 0.0;
    for (uint32_t y = 0; y < png.height; ++y)
        for (uint32_t x = 0; x < png.width; ++x)
            luminance += 0.299 * png.sample(x, y, 0) + 0.587 * png.sample(x, y, 1) + 0.114 * png.sample(x, y, 2);
    // The three weights add up to 1, so the mean is on the same 0 to 255 scale as the samples.
    EXPECT_LT(luminance / (png.width * png.height), 50.0);

    // The note, value and frequency rectangles of the skin text are flat fields
    // (the controls draw their frames and texts on them); the pixel row just
    // outside each one is not the field colour, so the panels sit on the
    // rectangles exactly.
    struct Rect {
        uint32_t x, y, w, h;
    };
    for (const Rect& r : {Rect{54, 75, 159, 50}, Rect{116, 182, 47, 14}, Rect{174, 182, 83, 14}}) {
        // Packs red, green and blue into one number so that a pixel can be compared in one step.
        auto at = [&](uint32_t x, uint32_t y) {
            return (uint32_t{png.sample(x, y, 0)} << 16) | (uint32_t{png.sample(x, y, 1)} << 8) |
                   uint32_t{png.sample(x, y, 2)};
        };
        // The top left pixel sets the field colour that the whole rectangle must match.
        const uint32_t field = at(r.x, r.y);
        int off = 0;
        for (uint32_t y = r.y; y < r.y + r.h; ++y)
            for (uint32_t x = r.x; x < r.x + r.w; ++x) off += at(x, y) != field;
        EXPECT_EQ(off, 0) << r.x << "," << r.y;
        // Probes one pixel outside the middle of each side. For the first rectangle these are (53,
        // 100), (213, 100), (133, 74) and (133, 125).
        EXPECT_NE(at(r.x - 1, r.y + r.h / 2), field) << r.x << "," << r.y;
        EXPECT_NE(at(r.x + r.w, r.y + r.h / 2), field) << r.x << "," << r.y;
        EXPECT_NE(at(r.x + r.w / 2, r.y - 1), field) << r.x << "," << r.y;
        EXPECT_NE(at(r.x + r.w / 2, r.y + r.h), field) << r.x << "," << r.y;
    }
}

// ------------------------------------------------------------------ skin text and script

TEST(EmbeddedSkinText, IsTheSkinWithCrLfLineEndsAfterItsComments) {
    const std::string text = readFile("orvane_skin.txt");
    ASSERT_FALSE(text.empty());
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t lf = text.find('\n', start);
        ASSERT_NE(lf, std::string::npos) << "the last line must end in CR LF too";
        // Also guarantees that lf - 1 is still inside this line, so the CR check cannot look at
        // the previous line's LF. A blank line is CR LF with lf = start + 1 and is stored as an
        // empty string.
        ASSERT_GT(lf, start) << "a lone LF at byte " << lf;
        ASSERT_EQ(text[lf - 1], '\r') << "LF without CR at byte " << lf;
        lines.push_back(text.substr(start, lf - 1 - start));
        // The CR of the line end is already cut off, so one found here sits inside the line.
        // lines.size() serves as the line number, counting from 1.
        EXPECT_EQ(lines.back().find('\r'), std::string::npos) << "a lone CR in line " << lines.size();
        start = lf + 1;
    }
    size_t first = 0;
    while (first < lines.size() && !lines[first].empty() && lines[first][0] == '#') ++first;
    EXPECT_GT(first, 0u) << "the skin begins with our own comment lines";
    // Everything after the leading comment lines must match, including blank lines and the runs of
    // spaces that align the columns. A blank line or a # line further down is not skipped.
    const std::vector<std::string> skin(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end());
    const std::vector<std::string> expected = {
        "AddResource textcol RGBColour 145 152 159",
        "",
        "AddResource background PngResource PNG_FILE VORL_BG 267 206 1",
        "AddResource note PngResource PNG_FILE HX_NOTE 159 50 13",
        "AddResource meter PngResource PNG_FILE HX_METER 248 25 22",
        "",
        "AddResource font DefFont 14 textcol",
        "",
        "Set Width 267",
        "Set Height 206",
        "Set PageCount 1",
        "Set BackgroundImage background",
        "",
        "AddControl 1  54  75 159  50 JtImgMeter \"NoteInt\" 1.0 1.0 note",
        "AddControl 1   9 133 248  25 JtImgCentDisplay \"NoteInt\" \"CentInt\" meter",
        "AddControl 1 116 182  47  14 JtValue \"Tune\" font",
        "AddControl 1 174 182  83  14 JtFeatureText \"FreqStr\" font",
    };
    EXPECT_EQ(skin, expected);
}

TEST(EmbeddedSkinText, ResourceScriptEmbedsAllFour) {
    const std::string rc = readFile("Orvane.rc");
    struct Entry {
        const char* name;
        const char* type;
        const char* file;
    };
    // The file names keep their quotes because the script is split at blanks only and the quotes
    // stay part of the word.
    const Entry entries[] = {{"VORL_SKIN", "SKIN_FILE", "\"orvane_skin.txt\""},
                             {"VORL_BG", "PNG_FILE", "\"VORL_BG.png\""},
                             {"HX_NOTE", "PNG_FILE", "\"HX_NOTE.png\""},
                             {"HX_METER", "PNG_FILE", "\"HX_METER.png\""}};
    std::vector<std::vector<std::string>> statements;
    size_t start = 0;
    while (start < rc.size()) {
        size_t end = rc.find('\n', start);
        // A last line without LF runs to the end of the text; start then becomes size + 1 and the
        // loop ends.
        if (end == std::string::npos) end = rc.size();
        std::string line = rc.substr(start, end - start);
        start = end + 1;
        // Only a line with // in its first column is skipped as a comment. A line holding just a
        // CR gets past this test but yields no words and is dropped below.
        if (line.empty() || line.compare(0, 2, "//") == 0) continue;
        std::vector<std::string> words;
        size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
            const size_t j = line.find_first_of(" \t\r", i);
            // After trailing blanks or a CR, i is at the end of the line and no empty word is
            // added.
            if (i < line.size()) words.push_back(line.substr(i, j == std::string::npos ? std::string::npos : j - i));
            i = j == std::string::npos ? line.size() : j;
        }
        if (!words.empty()) statements.push_back(words);
    }
    // Exactly one match per entry, so both a missing and a repeated statement fail.
    for (const Entry& e : entries)
        EXPECT_EQ(std::count(statements.begin(), statements.end(), std::vector<std::string>{e.name, e.type, e.file}),
                  1)
            << e.name;
    // With each entry found once, a total of four leaves no room for any other statement in the
    // script.
    EXPECT_EQ(statements.size(), 4u);
}

}  // namespace
