// The editor's real WM_PAINT, in the 32-bit Orvane.dll under Wine: the editor open in a
// shown window on the display, painted by the system (InvalidateRect, then
// UpdateWindow sends WM_PAINT at once), as a host's window shows it:
// - full: the first paint after the editor opens, every control drawn and the whole
//   window copied to the screen;
// - unchanged: the paint that an audio block asks for (processReplacing, then the
//   host's effEditIdle) when nothing the editor shows has changed: the copy alone.
// The floor, in the same rounds: a bare window of the editor's size whose WM_PAINT
// copies a back buffer of that size with BitBlt. No goal is set for these; the
// figures are the ratios to the floor.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <cstdio>
#include <vector>

#include "Win32Host.h"
#include "vst/VstInterface.h"

namespace {

const char* const kDll = ORVANE_DLL;
constexpr int kBlock = 512;

using namespace win32_host;

LRESULT CALLBACK frameProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

// The floor's window: its paint is one BitBlt of a back buffer the editor's size.
struct FloorBuffer {
    HDC dc = nullptr;
    HBITMAP dib = nullptr;
    HGDIOBJ saved = nullptr;
    int width = 0;
    int height = 0;
};
FloorBuffer gFloor;

LRESULT CALLBACK floorProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_ERASEBKGND) return 1;
    if (m != WM_PAINT) return DefWindowProcA(w, m, wp, lp);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(w, &paint);
    if (dc) BitBlt(dc, 0, 0, gFloor.width, gFloor.height, gFloor.dc, 0, 0, SRCCOPY);
    EndPaint(w, &paint);
    return 0;
}

bool makeFloorBuffer(int width, int height) {
    gFloor.width = width;
    gFloor.height = height;
    gFloor.dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    gFloor.dib = gFloor.dc ? CreateDIBSection(gFloor.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (!gFloor.dib || !bits) return false;
    gFloor.saved = SelectObject(gFloor.dc, gFloor.dib);
    // Something other than black, so no copy can be skipped as trivial.
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int i = 0; i < width * height; ++i) pixels[i] = 0x00305070u + static_cast<uint32_t>(i % 97);
    return true;
}

void freeFloorBuffer() {
    if (gFloor.dc && gFloor.saved) SelectObject(gFloor.dc, gFloor.saved);
    if (gFloor.dib) DeleteObject(gFloor.dib);
    if (gFloor.dc) DeleteDC(gFloor.dc);
    gFloor = FloorBuffer{};
}

HWND makeFrame() {
    WNDCLASSA frame{};
    frame.lpfnWndProc = frameProc;
    frame.hInstance = GetModuleHandleA(nullptr);
    frame.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    frame.lpszClassName = "OrvanePaintFrame";
    RegisterClassA(&frame);
    WNDCLASSA bare{};
    bare.lpfnWndProc = floorProc;
    bare.hInstance = GetModuleHandleA(nullptr);
    bare.lpszClassName = "OrvanePaintFloor";
    RegisterClassA(&bare);
    HWND window = CreateWindowExA(0, "OrvanePaintFrame", "paint", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640,
                                  480, nullptr, nullptr, frame.hInstance, nullptr);
    if (!window) return nullptr;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    // The window system maps the window in its own time; paints before that are not
    // paints to the screen.
    for (int i = 0; i < 20; ++i) {
        pump();
        Sleep(10);
    }
    return window;
}

// Silence in, whatever out: the same signal block after block, so that after the
// first blocks nothing the editor shows changes.
struct Audio {
    std::vector<std::vector<float>> in, out;
    std::vector<float*> inPointers, outPointers;
    void prepare(const AEffect& effect) {
        in.assign(static_cast<size_t>(effect.numInputs > 0 ? effect.numInputs : 0),
                  std::vector<float>(kBlock));
        out.assign(static_cast<size_t>(effect.numOutputs > 0 ? effect.numOutputs : 0),
                   std::vector<float>(kBlock));
        inPointers.clear();
        outPointers.clear();
        for (auto& channel : in) inPointers.push_back(channel.data());
        for (auto& channel : out) outPointers.push_back(channel.data());
    }
    void process(AEffect* effect) {
        effect->processReplacing(effect, inPointers.data(), outPointers.data(), kBlock);
    }
};

double paint(HWND window) {
    const double t = now();
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    return now() - t;
}

void BM_EditorPaint(benchmark::State& state) {
    HMODULE module = LoadLibraryA(kDll);
    const EntryPoint entry = entryOf(module);
    HWND frame = makeFrame();
    AEffect* probe = configure(entry);
    if (!probe || !frame) {
        if (module) FreeLibrary(module);
        return state.SkipWithError("no effect or no window");
    }
    ERect* rect = nullptr;
    probe->dispatcher(probe, effEditGetRect, 0, 0, &rect, 0.0f);
    const int width = rect ? rect->right - rect->left : 0;
    const int height = rect ? rect->bottom - rect->top : 0;
    destroy(probe);
    HWND bare = nullptr;
    if (width > 0 && height > 0 && makeFloorBuffer(width, height))
        bare = CreateWindowExA(0, "OrvanePaintFloor", "", WS_CHILD | WS_VISIBLE, width + 8, 0, width, height,
                               frame, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!bare) {
        freeFloorBuffer();
        DestroyWindow(frame);
        FreeLibrary(module);
        return state.SkipWithError("no editor size or no floor window");
    }
    pump();

    double full = 0.0, unchanged = 0.0, floor = 0.0;
    int64_t rounds = 0, unchangedRounds = 0;
    Audio audio;
    for (auto _ : state) {
        // A new instance each round: its editor's first paint draws everything, and its
        // first idle is due at once.
        AEffect* effect = configure(entry);
        if (!effect) return state.SkipWithError("no effect");
        audio.prepare(*effect);
        for (int i = 0; i < 4; ++i) audio.process(effect);
        effect->dispatcher(effect, effEditOpen, 0, 0, frame, 0.0f);
        HWND view = GetWindow(frame, GW_CHILD);
        while (view == bare) view = GetWindow(view, GW_HWNDNEXT);
        if (!view) return state.SkipWithError("the editor made no window");
        ValidateRect(view, nullptr);  // its own first paint is the one measured

        // Which of the pair paints first alternates: a paint can find the display still
        // busy with the one before it.
        const bool floorFirst = rounds % 2 == 0;
        if (floorFirst) floor += paint(bare);
        full += paint(view);
        if (!floorFirst) floor += paint(bare);

        audio.process(effect);
        if (!floorFirst) floor += paint(bare);
        // The host's idle passes the block's request on as an invalidation, which the
        // floor's own InvalidateRect stands for; only when it did is the paint the one
        // the audio drives.
        double t = now();
        effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
        const double idle = now() - t;
        if (GetUpdateRect(view, nullptr, FALSE)) {
            t = now();
            UpdateWindow(view);
            unchanged += idle + (now() - t);
            ++unchangedRounds;
        }
        if (floorFirst) floor += paint(bare);

        effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
        destroy(effect);
        pump();
        ++rounds;
    }
    DestroyWindow(bare);
    freeFloorBuffer();
    DestroyWindow(frame);
    pump();
    FreeLibrary(module);
    if (!rounds || !unchangedRounds) return state.SkipWithError("no audio-driven paint happened");
    const double floorMs = 1000.0 * floor / static_cast<double>(2 * rounds);
    const double fullMs = 1000.0 * full / static_cast<double>(rounds);
    const double unchangedMs = 1000.0 * unchanged / static_cast<double>(unchangedRounds);
    state.counters["full_ms"] = fullMs;
    state.counters["unchanged_ms"] = unchangedMs;
    state.counters["floor_ms"] = floorMs;
    state.counters["x_floor_full"] = fullMs / floorMs;
    state.counters["x_floor_unchanged"] = unchangedMs / floorMs;
    char text[160];
    std::snprintf(text, sizeof text,
                  "%dx%d: full paint %.2fx, unchanged paint %.2fx a bare BitBlt paint (no goal)", width,
                  height, fullMs / floorMs, unchangedMs / floorMs);
    state.SetLabel(text);
}
BENCHMARK(BM_EditorPaint)->Iterations(300);

}  // namespace
