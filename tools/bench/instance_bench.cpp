// What a host pays for Orvane.dll, loaded as a host loads it (LoadLibrary, the entry
// point, the dispatcher), in the 32-bit build under Wine:
// - the first instance: LoadLibrary to a configured effect (open, rate, block size,
//   resumed), the library freed after each round so every round loads it afresh;
//   beside LoadLibrary of Orvane.dll alone and of a library with nothing of its own but
//   the same runtime and imports (instance_floor.dll: what Wine charges any such
//   library), interleaved. The process has user32 and gdi32 loaded, as every host has;
// - every further instance with its editor opened, while a first one stays open;
//   against the floor of a bare Win32 child window made and painted, interleaved;
// - the working set each further instance adds without an editor.
// Each prints its goal and whether it is met.
#include <benchmark/benchmark.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Win32Host.h"
#include "vst/VstInterface.h"

namespace {

const char* const kDll = ORVANE_DLL;
const char* const kFloorDll = ORVANE_FLOOR_DLL;

using namespace win32_host;

void label(benchmark::State& state, const char* what, double value, double goal) {
    char text[160];
    std::snprintf(text, sizeof text, "%s %.3f, goal <= %.3f: %s", what, value, goal,
                  value <= goal ? "met" : "NOT met");
    state.SetLabel(text);
}

void BM_FirstInstanceLoadLibraryToConfigured(benchmark::State& state) {
    // A host has its windowing libraries in use long before it loads a plug-in; loading
    // them is not the plug-in's cost.
    if (!GetStockObject(BLACK_BRUSH) || !GetDesktopWindow()) return state.SkipWithError("no gdi32 or user32");
    double ours = 0.0, loadOnly = 0.0, floor = 0.0;
    int64_t rounds = 0;
    for (auto _ : state) {
        double t = now();
        HMODULE least = LoadLibraryA(kFloorDll);
        floor += now() - t;
        if (!least) return state.SkipWithError("instance_floor.dll does not load");
        FreeLibrary(least);

        t = now();
        HMODULE bare = LoadLibraryA(kDll);
        loadOnly += now() - t;
        if (!bare) return state.SkipWithError("Orvane.dll does not load");
        FreeLibrary(bare);

        t = now();
        HMODULE module = LoadLibraryA(kDll);
        AEffect* effect = configure(entryOf(module));
        ours += now() - t;
        if (!effect) return state.SkipWithError("no effect");
        destroy(effect);
        FreeLibrary(module);
        ++rounds;
    }
    if (!rounds) return;
    const double perRound = 1000.0 / static_cast<double>(rounds);
    const double ms = ours * perRound;
    state.counters["ms"] = ms;
    state.counters["load_only_ms"] = loadOnly * perRound;
    state.counters["wine_floor_ms"] = floor * perRound;
    // What is the plug-in's own: everything above the least library's load.
    state.counters["own_ms"] = (ours - floor) * perRound;
    state.counters["x_wine_floor"] = ours / floor;
    label(state, "ms", ms, 4.0);
}
BENCHMARK(BM_FirstInstanceLoadLibraryToConfigured);

LRESULT CALLBACK frameProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

HWND hostFrame() {
    static HWND frame = [] {
        WNDCLASSA c{};
        c.lpfnWndProc = frameProc;
        c.hInstance = GetModuleHandleA(nullptr);
        c.lpszClassName = "OrvaneBenchFrame";
        RegisterClassA(&c);
        return CreateWindowExA(0, "OrvaneBenchFrame", "bench", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                               nullptr, c.hInstance, nullptr);
    }();
    return frame;
}

void BM_FurtherInstanceWithEditor(benchmark::State& state) {
    HMODULE module = LoadLibraryA(kDll);
    EntryPoint entry = entryOf(module);
    HWND frame = hostFrame();
    AEffect* first = configure(entry);
    if (!first || !frame) return state.SkipWithError("no effect or no window");
    first->dispatcher(first, effEditOpen, 0, 0, frame, 0.0f);
    pump();
    double ours = 0.0, floor = 0.0, creating = 0.0;
    int64_t rounds = 0;
    for (auto _ : state) {
        // The floor: a child window of the editor's size made and painted once.
        double t = now();
        HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 267, 218, frame, nullptr,
                                     GetModuleHandleA(nullptr), nullptr);
        UpdateWindow(child);
        floor += now() - t;
        DestroyWindow(child);

        t = now();
        AEffect* effect = configure(entry);
        const double made = now();
        if (!effect) return state.SkipWithError("no effect");
        effect->dispatcher(effect, effEditOpen, 0, 0, frame, 0.0f);
        const double opened = now();
        ours += opened - t;
        creating += made - t;
        effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
        destroy(effect);
        pump();
        ++rounds;
    }
    first->dispatcher(first, effEditClose, 0, 0, nullptr, 0.0f);
    destroy(first);
    FreeLibrary(module);
    if (!rounds) return;
    const double ms = 1000.0 * ours / static_cast<double>(rounds);
    state.counters["ms"] = ms;
    state.counters["bare_window_ms"] = 1000.0 * floor / static_cast<double>(rounds);
    state.counters["effect_ms"] = 1000.0 * creating / static_cast<double>(rounds);
    state.counters["editor_open_ms"] = 1000.0 * (ours - creating) / static_cast<double>(rounds);
    state.counters["x_bare_window"] = ours / floor;
    label(state, "ms", ms, 1.5);
}
BENCHMARK(BM_FurtherInstanceWithEditor);

double workingSetMB() {
    PROCESS_MEMORY_COUNTERS c{};
    c.cb = sizeof c;
    GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c);
    return static_cast<double>(c.WorkingSetSize) / (1024.0 * 1024.0);
}

void BM_WorkingSetPerFurtherInstance(benchmark::State& state) {
    constexpr int kInstances = 32;
    HMODULE module = LoadLibraryA(kDll);
    EntryPoint entry = entryOf(module);
    AEffect* first = configure(entry);
    if (!first) return state.SkipWithError("no effect");
    double perInstance = 0.0;
    int64_t rounds = 0;
    for (auto _ : state) {
        std::vector<AEffect*> more;
        const double before = workingSetMB();
        for (int i = 0; i < kInstances; ++i) more.push_back(configure(entry));
        const double after = workingSetMB();
        perInstance += (after - before) / kInstances;
        for (AEffect* e : more) destroy(e);
        ++rounds;
    }
    destroy(first);
    FreeLibrary(module);
    if (!rounds) return;
    const double mb = perInstance / static_cast<double>(rounds);
    state.counters["MB_per_instance"] = mb;
    label(state, "MB per instance", mb, 0.3);
}
BENCHMARK(BM_WorkingSetPerFurtherInstance)->Iterations(4);

}  // namespace
