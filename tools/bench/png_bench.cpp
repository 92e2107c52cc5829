// Our PNG decoder side by side with Debian's libpng and stb_image, all producing 8-bit
// RGBA: on the PNG suite (every image that decodes), on four larger images made here
// with libpng's encoder at start-up, and on the three images the tuner's skin embeds,
// decoded into bitmap words as its first instance decodes them (libpng set up for the
// same byte order). Throughput is MB of RGBA output per second.
// On our rows libpng decodes the same inputs in the same iterations, interleaved with
// ours: the counter x_libpng is its time over ours (goal: at least 1.5). The
// peak_memory rows give the most our decoder holds at once over the output's size,
// summed over the workload's inputs (goal: at most 1.5); the allocations counted are
// the decoder's own (operator new), the input copy a loader makes is not among them.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <png.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "OrvaneResources.h"
#include "image/PngDecoder.h"
#include "platform/Platform.h"

// ---- the decoder's memory: every operator new of the process, counted -----------

// The replacement operators below pair malloc with free themselves; the compiler sees
// only the new and delete around them once they are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<size_t> gLiveBytes{0};
std::atomic<size_t> gPeakBytes{0};

void* trackedAlloc(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) return nullptr;
    const size_t live = gLiveBytes.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    size_t peak = gPeakBytes.load();
    while (live > peak && !gPeakBytes.compare_exchange_weak(peak, live)) {
    }
    return p;
}

void trackedFree(void* p) {
    if (!p) return;
    gLiveBytes.fetch_sub(malloc_usable_size(p));
    std::free(p);
}
}  // namespace

void* operator new(size_t n) {
    if (void* p = trackedAlloc(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) {
    if (void* p = trackedAlloc(n)) return p;
    throw std::bad_alloc();
}
void* operator new(size_t n, const std::nothrow_t&) noexcept { return trackedAlloc(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return trackedAlloc(n); }
void operator delete(void* p) noexcept { trackedFree(p); }
void operator delete[](void* p) noexcept { trackedFree(p); }
void operator delete(void* p, size_t) noexcept { trackedFree(p); }
void operator delete[](void* p, size_t) noexcept { trackedFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { trackedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { trackedFree(p); }

namespace {

using Bytes = std::vector<unsigned char>;

// ---- the three decoders ----------------------------------------------------------

struct Reader {
    const Bytes* data;
    size_t pos;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t n) {
    Reader* r = static_cast<Reader*>(png_get_io_ptr(png));
    if (n > r->data->size() - r->pos) png_error(png, "short");
    std::memcpy(out, r->data->data() + r->pos, n);
    r->pos += n;
}

// libpng set up for the same output as ours (blue first for bitmap words); out is
// sized by the caller.
bool decodeLibpng(const Bytes& file, unsigned char* out, std::vector<png_bytep>& rows, bool bgra) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Reader reader{&file, 0};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, readFromMemory);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    if (bgra) png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = out + size_t{y} * w * 4;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

struct Input {
    std::string name;
    Bytes file;
    size_t outputBytes = 0;
};

using Decoder = std::function<bool(const Input&)>;

// Ours into RGBA bytes, or into a bitmap's words as the image loaders decode.
int decodeOurs(unsigned char* data, size_t size, bool bitmap) {
    PngInfo info;
    if (bitmap) {
        JtBitmap words;
        const int code = decodePngToBitmap(data, size, info, words);
        benchmark::DoNotOptimize(words.pixels.get());
        return code;
    }
    std::unique_ptr<unsigned char[]> rgba;
    const int code = decodePng(data, size, info, rgba);
    benchmark::DoNotOptimize(rgba.get());
    return code;
}

Decoder oursDecoder(bool bitmap) {
    auto scratch = std::make_shared<Bytes>();
    return [scratch, bitmap](const Input& in) {
        // The decoder gathers its data in place, so it works on a fresh copy.
        scratch->assign(in.file.begin(), in.file.end());
        return decodeOurs(scratch->data(), scratch->size(), bitmap) == kPngOk;
    };
}

Decoder libpngDecoder(bool bitmap) {
    auto rows = std::make_shared<std::vector<png_bytep>>();
    return [rows, bitmap](const Input& in) {
        std::unique_ptr<unsigned char[]> out(new unsigned char[in.outputBytes]);
        const bool ok = decodeLibpng(in.file, out.get(), *rows, bitmap);
        benchmark::DoNotOptimize(out.get());
        return ok;
    };
}

Decoder stbDecoder(bool) {
    return [](const Input& in) {
        int w, h, n;
        unsigned char* p =
            stbi_load_from_memory(in.file.data(), static_cast<int>(in.file.size()), &w, &h, &n, 4);
        benchmark::DoNotOptimize(p);
        stbi_image_free(p);
        return p != nullptr;
    };
}

// ---- generated images ------------------------------------------------------------

struct Writer {
    Bytes out;
};
void writeToMemory(png_structp png, png_bytep data, png_size_t n) {
    Writer* w = static_cast<Writer*>(png_get_io_ptr(png));
    w->out.insert(w->out.end(), data, data + n);
}
void flushNothing(png_structp) {}

// Encodes with libpng's default filter choice and compression level.
Bytes encode(uint32_t w, uint32_t h, int depth, int colourType, int interlace, const Bytes& rows,
             const std::vector<png_color>& palette = {}) {
    Writer writer;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &writer, writeToMemory, flushNothing);
    png_set_IHDR(png, info, w, h, depth, colourType, interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_write_info(png, info);
    const size_t stride = rows.size() / h;
    std::vector<png_bytep> pointers(h);
    for (uint32_t y = 0; y < h; ++y) pointers[y] = const_cast<png_bytep>(rows.data() + y * stride);
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return writer.out;
}

uint32_t hashNoise(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

// Smooth shading, a few soft shapes and sensor-like noise: compresses like a photo.
double photoValue(uint32_t x, uint32_t y, int channel) {
    const double fx = x / 1024.0, fy = y / 1024.0;
    double v = 0.45 + 0.25 * std::sin(fx * 5.1 + channel) * std::cos(fy * 3.7 - channel * 0.5);
    v += 0.15 * std::sin((fx + fy) * 23.0 + channel * 1.3);
    const double dx = fx - 0.6, dy = fy - 0.4;
    v += 0.2 * std::exp(-(dx * dx + dy * dy) * 18.0);
    v +=
        ((hashNoise(x * 7919u + y * 104729u + static_cast<uint32_t>(channel)) & 0xFF) - 127.5) / 255.0 * 0.06;
    return std::min(1.0, std::max(0.0, v));
}

Input photo() {
    const uint32_t w = 1024, h = 1024;
    Bytes rows(size_t{w} * h * 4);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                rows[(size_t{y} * w + x) * 4 + c] = static_cast<unsigned char>(
                    c == 3 ? 255 - ((x + y) >> 4) % 64 : std::lround(photoValue(x, y, c) * 255));
    return {"photo 1024x1024 RGBA8", encode(w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, rows),
            size_t{w} * h * 4};
}

// Ten frames of a meter: a textured metal face with a scale ring and an anti-aliased
// needle, transparent outside the face; 16 bits with the low byte equal to the high
// byte, as the skin's strips are.
Input strip16() {
    const uint32_t w = 256, h = 2560;
    Bytes rows(size_t{w} * h * 8);
    for (uint32_t y = 0; y < h; ++y) {
        const uint32_t frame = y / 256, fy = y % 256;
        const double angle = -1.2 + frame * 0.26;
        for (uint32_t x = 0; x < w; ++x) {
            const double px = x - 128.0, py = 230.0 - fy;
            const double along = px * std::sin(angle) + py * std::cos(angle);
            const double across = px * std::cos(angle) - py * std::sin(angle);
            const double needle =
                along > 0 && along < 200 ? std::max(0.0, 1.0 - std::fabs(across) / 3.0) : 0.0;
            const double radius = std::sqrt(px * px + py * py);
            const double ring = std::max(0.0, 1.0 - std::fabs(radius - 210.0) / 2.0);
            const double face = std::min(1.0, std::max(0.0, (226.0 - radius) / 2.0));
            const double grain = static_cast<double>(hashNoise(x * 31u + fy * 977u) & 7) - 3.5;
            const double metal = 150 + 60 * std::sin(x / 40.0) * std::cos(fy / 55.0) + grain;
            double rgb[3] = {metal, metal * 0.95, metal * 0.9};
            const double paint[3] = {200.0 + frame * 5, 40, 20.0 + fy / 4};
            for (int c = 0; c < 3; ++c) {
                rgb[c] = rgb[c] * (1 - ring) + 30 * ring;
                rgb[c] = rgb[c] * (1 - needle) + paint[c] * needle;
            }
            const unsigned char colour[4] = {static_cast<unsigned char>(std::lround(rgb[0])),
                                             static_cast<unsigned char>(std::lround(rgb[1])),
                                             static_cast<unsigned char>(std::lround(rgb[2])),
                                             static_cast<unsigned char>(std::lround(face * 255))};
            for (int c = 0; c < 4; ++c) {
                unsigned char* s = &rows[(size_t{y} * w + x) * 8 + c * 2];
                s[0] = s[1] = colour[3] ? colour[c] : 0;
            }
        }
    }
    return {"strip 256x2560 RGBA16", encode(w, h, 16, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, rows),
            size_t{w} * h * 4};
}

// A 12-megapixel photograph in 16 bits per sample, the largest class a skin author
// might export.
Input photo16() {
    const uint32_t w = 4000, h = 3000;
    Bytes rows(size_t{w} * h * 8);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                const uint32_t v = c == 3 ? 65535u - ((x + y) >> 3) % 4096u
                                          : static_cast<uint32_t>(std::lround(photoValue(x, y, c) * 65535.0));
                unsigned char* s16 = &rows[(size_t{y} * w + x) * 8 + static_cast<size_t>(c) * 2];
                s16[0] = static_cast<unsigned char>(v >> 8);
                s16[1] = static_cast<unsigned char>(v);
            }
    return {"photo 4000x3000 RGBA16", encode(w, h, 16, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, rows),
            size_t{w} * h * 4};
}

Input interlacedPalette() {
    const uint32_t w = 1024, h = 1024;
    std::vector<png_color> palette(256);
    for (int i = 0; i < 256; ++i)
        palette[i] = {static_cast<png_byte>((i & 7) * 36), static_cast<png_byte>(((i >> 3) & 7) * 36),
                      static_cast<png_byte>((i >> 6) * 85)};
    Bytes rows(size_t{w} * h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const int r = static_cast<int>(photoValue(x, y, 0) * 7.99),
                      g = static_cast<int>(photoValue(x, y, 1) * 7.99),
                      b = static_cast<int>(photoValue(x, y, 2) * 3.99);
            rows[size_t{y} * w + x] = static_cast<unsigned char>(r | (g << 3) | (b << 6));
        }
    return {"palette 1024x1024 interlaced",
            encode(w, h, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_ADAM7, rows, palette), size_t{w} * h * 4};
}

std::vector<Input> suite() {
    std::vector<Input> out;
    const std::filesystem::path dir = std::filesystem::path(ORVANE_FIXTURES_DIR) / "pngsuite";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".png" || name[0] == 'x') continue;
        Input in{name, {}, 0};
        std::FILE* f = std::fopen(entry.path().string().c_str(), "rb");
        if (!f) continue;
        unsigned char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) in.file.insert(in.file.end(), buf, buf + n);
        std::fclose(f);
        int w, h, c;
        if (!stbi_info_from_memory(in.file.data(), static_cast<int>(in.file.size()), &w, &h, &c)) continue;
        in.outputBytes = size_t(w) * h * 4;
        out.push_back(std::move(in));
    }
    std::sort(out.begin(), out.end(), [](const Input& a, const Input& b) { return a.name < b.name; });
    return out;
}

// The skin's three images, as the library embeds them.
std::vector<Input> embedded() {
    registerOrvaneResources();
    std::vector<Input> out;
    for (const char* name : {"VORL_BG", "HX_NOTE", "HX_METER"}) {
        jt::platform::ResourceBytes resource;
        if (!jt::platform::findResource(name, "PNG_FILE", resource)) continue;
        Input in{name, Bytes(resource.data, resource.data + resource.size), 0};
        int w, h, c;
        if (!stbi_info_from_memory(in.file.data(), static_cast<int>(in.file.size()), &w, &h, &c)) continue;
        in.outputBytes = size_t(w) * h * 4;
        out.push_back(std::move(in));
    }
    return out;
}

const std::vector<std::vector<Input>>& workloads() {
    static const std::vector<std::vector<Input>> all = {
        suite(), {photo()}, {strip16()}, {interlacedPalette()}, {photo16()}, embedded()};
    return all;
}
const char* const kWorkloadNames[] = {"suite",
                                      "photo_rgba8_1024",
                                      "strip_rgba16_256x2560",
                                      "palette_adam7_1024",
                                      "photo_rgba16_4000x3000",
                                      "embedded_skin_images"};
constexpr size_t kWorkloads = sizeof kWorkloadNames / sizeof kWorkloadNames[0];
// Which workloads are decoded into bitmap words, as the image loaders decode them.
constexpr bool kBitmapWords[kWorkloads] = {false, false, false, false, false, true};
constexpr double kGoalTimesLibpng = 1.5;
constexpr double kGoalPeakOverOutput = 1.5;

bool decodeAll(const Decoder& d, const std::vector<Input>& inputs) {
    bool ok = true;
    for (const Input& in : inputs) ok = d(in) && ok;
    return ok;
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void run(benchmark::State& state, size_t workload, Decoder (*make)(bool), bool interleaved) {
    const auto& inputs = workloads()[workload];
    size_t bytes = 0, fileBytes = 0;
    for (const Input& in : inputs) {
        bytes += in.outputBytes;
        fileBytes += in.file.size();
    }
    const Decoder d = make(kBitmapWords[workload]);
    const Decoder peer = libpngDecoder(kBitmapWords[workload]);
    if (!decodeAll(d, inputs)) {
        state.SkipWithError("an input did not decode");
        return;
    }
    double own = 0.0, theirs = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        decodeAll(d, inputs);
        const double mine = seconds(start);
        own += mine;
        state.SetIterationTime(mine);
        if (interleaved) {
            start = std::chrono::steady_clock::now();
            decodeAll(peer, inputs);
            theirs += seconds(start);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["images"] = static_cast<double>(inputs.size());
    state.counters["file_kB"] = static_cast<double>(fileBytes) / 1024.0;
    if (interleaved && own > 0.0) {
        const double ratio = theirs / own;
        state.counters["x_libpng"] = ratio;
        char label[96];
        std::snprintf(label, sizeof label, "x_libpng %.2f, goal >= %.1f: %s", ratio, kGoalTimesLibpng,
                      ratio >= kGoalTimesLibpng ? "met" : "NOT met");
        state.SetLabel(label);
    }
}

// The most our decoder holds at once while decoding, over the output, summed over the
// inputs of the workload (so the suite's tiny images count by their size).
void peakMemory(benchmark::State& state, size_t workload) {
    const auto& inputs = workloads()[workload];
    Bytes scratch;
    double peaks = 0.0, outputs = 0.0;
    for (auto _ : state) {
        for (const Input& in : inputs) {
            scratch.assign(in.file.begin(), in.file.end());
            const size_t before = gLiveBytes.load();
            gPeakBytes.store(before);
            if (decodeOurs(scratch.data(), scratch.size(), kBitmapWords[workload]) != kPngOk ||
                !in.outputBytes)
                continue;
            peaks += static_cast<double>(gPeakBytes.load() - before);
            outputs += static_cast<double>(in.outputBytes);
        }
    }
    const double ratio = outputs > 0.0 ? peaks / outputs : 0.0;
    state.counters["peak_over_output"] = ratio;
    char label[96];
    std::snprintf(label, sizeof label, "peak/output %.2f, goal <= %.1f: %s", ratio, kGoalPeakOverOutput,
                  ratio <= kGoalPeakOverOutput ? "met" : "NOT met");
    state.SetLabel(label);
}

void registerAll() {
    for (size_t w = 0; w < kWorkloads; ++w) {
        const std::string base = kWorkloadNames[w];
        benchmark::RegisterBenchmark((base + "/ours").c_str(),
                                     [w](benchmark::State& s) { run(s, w, oursDecoder, true); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
        benchmark::RegisterBenchmark((base + "/libpng").c_str(),
                                     [w](benchmark::State& s) { run(s, w, libpngDecoder, false); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
        benchmark::RegisterBenchmark((base + "/stb_image").c_str(),
                                     [w](benchmark::State& s) { run(s, w, stbDecoder, false); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
        benchmark::RegisterBenchmark((base + "/ours_peak_memory").c_str(), [w](benchmark::State& s) {
            peakMemory(s, w);
        })->Iterations(1);
    }
}

const int kRegistered = (registerAll(), 0);

}  // namespace
