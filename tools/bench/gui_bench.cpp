// The drawing primitives at the editor's sizes: a 267 x 218 back buffer, full-size
// background blits, meter-frame alpha blits, anti-aliased discs and thick lines (whose
// cost should follow their edge length, not their area), and snapshots.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "gui/JtPrimitives.h"
#include "gui/JtSurface.h"
#include "image/JtBitmap.h"

namespace {

// Times drawing calls on a surface of fixed size, with bitmaps made from arithmetic patterns so
// that every run draws the same pixels. Surfaces and source images are built before the timed
// loop, which holds just the drawing call and a DoNotOptimize that keeps its result in use.
constexpr int32_t kWidth = 267, kHeight = 218;

JtColour colour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    JtColour c;
    c.red = r;
    c.green = g;
    c.blue = b;
    c.alpha = a;
    return c;
}

JtBitmap image(int32_t w, int32_t h, bool opaque) {
    JtBitmap b;
    b.allocate(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // The varying alpha gives the blend clear, partial and solid pixels: x = 0, y = 0
            // gives 0, and x = 36, y = 1 gives 255. The colour is masked because at x = 256 it
            // reaches 0x1010100 and would spill into the alpha byte.
            const uint32_t a = opaque ? 255u : static_cast<uint32_t>((x * 7 + y * 3) & 0xFF);
            b.row(y)[x] = (a << 24) | static_cast<uint32_t>((x * 0x010101 + y * 0x000301) & 0xFFFFFF);
        }
    return b;
}

void BM_FillRectWhole(benchmark::State& state) {
    JtSurface s(kWidth, kHeight);
    for (auto _ : state) {
        fillRect(s, 0, 0, kWidth, kHeight, colour(20, 30, 40, 255));
        benchmark::DoNotOptimize(s.pixels());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_FillRectWhole);

void BM_BlitBackground(benchmark::State& state) {
    JtSurface s(kWidth, kHeight);
    const JtBitmap background = image(267, 206, true);
    JtRect source;
    source.right = 267;
    source.bottom = 206;
    for (auto _ : state) {
        blitBitmap(s, &background, source, JtPoint{});
        benchmark::DoNotOptimize(s.pixels());
    }
    state.SetItemsProcessed(state.iterations() * 267 * 206);
}
BENCHMARK(BM_BlitBackground);

void BM_BlitMeterFrame(benchmark::State& state) {
    JtSurface s(kWidth, kHeight);
    const JtBitmap meter = image(248, 550, false);
    JtRect source;
    // Takes the 25-row band that starts after ten others, 250 = 10 * 25. Placed at 9, 120 it ends
    // at 257, 145, inside the surface, so nothing is clipped.
    source.top = 250;
    source.right = 248;
    source.bottom = 275;
    JtPoint at;
    at.x = 9;
    at.y = 120;
    for (auto _ : state) {
        blitBitmap(s, &meter, source, at);
        benchmark::DoNotOptimize(s.pixels());
    }
    state.SetItemsProcessed(state.iterations() * 248 * 25);
}
BENCHMARK(BM_BlitMeterFrame);

void BM_FillCircle(benchmark::State& state) {
    JtSurface s(kWidth, kHeight);
    const double radius = static_cast<double>(state.range(0));
    for (auto _ : state) {
        // The fractional centre keeps the edge off the pixel grid. Even radius 100 fits the
        // surface; from radius 5 to 100 the edge grows 20 times and the area 400 times.
        fillCircle(s, colour(250, 190, 30, 200), 133.3, 109.6, radius);
        benchmark::DoNotOptimize(s.pixels());
    }
}
BENCHMARK(BM_FillCircle)->Arg(5)->Arg(25)->Arg(100);

void BM_DrawLine(benchmark::State& state) {
    JtSurface s(kWidth, kHeight);
    const double thickness = static_cast<double>(state.range(0));
    for (auto _ : state) {
        // The line is about 302 pixels long at each thickness, so from 1 to 12 its area grows
        // twelvefold while its long edges stay the same.
        drawLine(s, colour(40, 220, 255, 255), 10.5, 200.2, 250.1, 15.7, thickness);
        benchmark::DoNotOptimize(s.pixels());
    }
}
BENCHMARK(BM_DrawLine)->Arg(1)->Arg(3)->Arg(12);

void BM_CopyRegion(benchmark::State& state) {
    JtSurface s(kWidth, kHeight);
    JtRect r;
    r.left = 20;
    r.top = 150;
    r.right = 120;
    r.bottom = 180;
    for (auto _ : state) {
        // The copy is freed at the end of each pass, so the time includes allocating and releasing
        // a 100 x 30 bitmap.
        std::unique_ptr<JtBitmap> copy = copyRegion(s, r);
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(BM_CopyRegion);

}  // namespace
