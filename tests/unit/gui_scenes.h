/*
 * Draws small fixed pictures with the primitives and checks a surface against a stored image.
 * scenes() ties each draw function to the surface size it is laid out for and to a name that is
 * also the stem of its image file. A caller makes a surface of that size, runs draw, then hands
 * surface and path to compareWithGolden, which loads the file through readPpm and answers in text.
 * Later calls blend over earlier ones, so changing a coordinate, a colour or the call order
 * changes the expected pixels.
 */
#pragma once
// The golden scenes of the drawing primitives and the comparison with their reference
// images (tests/fixtures/gui/*.ppm, drawn by make_goldens.py there from the same
// scene descriptions). Shared by the portable test and the DIB-section test, so both
// builds are held to the very same pixels.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gui/JtPrimitives.h"
#include "gui/JtSurface.h"
#include "image/JtBitmap.h"

namespace gui_scenes {

inline JtColour rgba(int r, int g, int b, int a) {
    JtColour c;
    c.red = static_cast<uint8_t>(r);
    c.green = static_cast<uint8_t>(g);
    c.blue = static_cast<uint8_t>(b);
    c.alpha = static_cast<uint8_t>(a);
    return c;
}

inline JtRect rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    JtRect r;
    r.left = left;
    r.top = top;
    r.right = right;
    r.bottom = bottom;
    return r;
}

inline JtPoint point(int32_t x, int32_t y) {
    JtPoint p;
    p.x = x;
    p.y = y;
    return p;
}

// Alpha 0 down column 0, 255 along row 0, partial alphas elsewhere.
inline JtBitmap blitSource() {
    JtBitmap b;
    b.allocate(20, 16);
    for (int32_t y = 0; y < b.height; ++y) {
        for (int32_t x = 0; x < b.width; ++x) {
            uint32_t a = static_cast<uint32_t>(x * 37 + y * 23) % 256u;
            if (x == 0) a = 0;
            // Tested after the column, so the corner (0, 0) belongs to row 0 and is opaque.
            if (y == 0) a = 255;
            // Red and green fit a byte unmasked at this size (19 * 12 = 228, 15 * 15 = 225), while
            // blue needs the modulo to stay out of green. Pixel (3, 2) gets alpha 111 + 46 = 157,
            // red 36, green 30 and blue 42, which is 0x9D241E2A.
            const auto r = static_cast<uint32_t>(x * 12), g = static_cast<uint32_t>(y * 15);
            const auto bl = static_cast<uint32_t>(x * y * 7) % 256u;
            b.row(y)[x] = (a << 24) | (r << 16) | (g << 8) | bl;
        }
    }
    return b;
}

struct Scene {
    const char* name;
    int32_t width, height;
    void (*draw)(JtSurface&);
};

inline void drawCircles(JtSurface& s) {
    fillRect(s, 0, 0, 40, 36, rgba(24, 40, 72, 255));
    fillRect(s, 0, 18, 40, 18, rgba(200, 200, 200, 255));
    fillCircle(s, rgba(250, 190, 30, 255), 17.3, 16.6, 11.4);
    fillCircle(s, rgba(30, 220, 120, 128), 27.0, 24.5, 8.25);
    // The height of 30 is cut to the 10 rows left from row 26 on, and the circle's centre becomes
    // surface (7.5, 29), so its left and top are clipped by the viewport.
    s.setViewport(3, 26, 20, 30);
    fillCircle(s, rgba(255, 255, 255, 200), 4.5, 3.0, 6.0);
    s.resetViewport();
}

inline void drawLines(JtSurface& s) {
    fillRect(s, 0, 0, 48, 32, rgba(10, 10, 16, 255));
    drawLine(s, rgba(40, 220, 255, 255), 3.5, 4.2, 44.1, 27.8, 5.0);
    drawLine(s, rgba(255, 80, 40, 160), 2.0, 26.0, 46.0, 20.5, 2.5);
    // Both ends coincide, which draws a disc of diameter 6.
    drawLine(s, rgba(255, 255, 0, 255), 10.0, 22.0, 10.0, 22.0, 6.0);
    drawLine(s, rgba(200, 120, 255, 255), 40.0, 2.0, 40.0, 14.0, 1.0);
    s.setViewport(30, 0, 18, 12);
    drawLine(s, rgba(255, 255, 255, 96), -5.0, 6.0, 30.0, 6.0, 3.0);
    s.resetViewport();
}

inline void drawBlits(JtSurface& s) {
    for (int i = 0; i < 8; ++i) fillRect(s, i * 4, 0, 4, 24, rgba(i * 36, 255 - i * 30, (i & 1) * 200, 255));
    const JtBitmap source = blitSource();
    blitBitmap(s, &source, rect(0, 0, 20, 16), point(-3, 5));
    // Columns 4..17 start at 24 and only 8 of the 14 fit; rows 2..13 start at -4, so the first
    // visible one is source row 6.
    blitBitmap(s, &source, rect(4, 2, 18, 14), point(24, -4));
    s.setViewport(8, 10, 12, 30);
    blitBitmap(s, &source, rect(0, 0, 20, 16), point(5, 6));
    s.resetViewport();
}

inline const std::vector<Scene>& scenes() {
    static const std::vector<Scene> all = {
        {"circle", 40, 36, drawCircles},
        {"line", 48, 32, drawLines},
        {"blit", 32, 24, drawBlits},
    };
    return all;
}

// Binary PPM (P6, maxval 255) as words 0x00RRGGBB; empty when unreadable.
inline std::vector<uint32_t> readPpm(const std::string& path, int32_t& width, int32_t& height) {
    std::vector<uint32_t> words;
    width = height = 0;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return words;
    int w = 0, h = 0, maxval = 0;
    // Each %d skips white space, but the single byte after maxval is taken by fgetc, because
    // skipping more could swallow pixel bytes that look like spaces. The size limit is checked
    // before the buffer is allocated.
    if (std::fscanf(f, "P6 %d %d %d", &w, &h, &maxval) == 3 && maxval == 255 && w > 0 && h > 0 && w < 4096 &&
        h < 4096 && std::fgetc(f) != EOF) {
        std::vector<unsigned char> bytes(static_cast<size_t>(w) * static_cast<size_t>(h) * 3u);
        if (std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size()) {
            words.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
            for (size_t i = 0; i < words.size(); ++i)
                words[i] = (uint32_t{bytes[3 * i]} << 16) | (uint32_t{bytes[3 * i + 1]} << 8) | bytes[3 * i + 2];
            width = w;
            height = h;
        }
    }
    std::fclose(f);
    return words;
}

// Empty when the surface equals the golden image word for word (alpha byte 0 included);
// otherwise where it differs.
inline std::string compareWithGolden(const JtSurface& s, const std::string& path) {
    int32_t w = 0, h = 0;
    const std::vector<uint32_t> golden = readPpm(path, w, h);
    if (golden.empty()) return "cannot read " + path;
    if (w != s.width() || h != s.height()) return "size differs from " + path;
    std::ostringstream out;
    int differing = 0;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t want = golden[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
            const uint32_t got = s.pixelAt(x, y);
            if (got == want) continue;
            // Counts each difference but spells out the first eight; std::dec is restored so that
            // the next coordinates are not printed in hex.
            if (++differing <= 8)
                out << "(" << x << "," << y << ") got 0x" << std::hex << got << " want 0x" << want << std::dec << "; ";
        }
    }
    if (differing) out << differing << " pixels differ from " << path;
    return out.str();
}

}  // namespace gui_scenes
