// Restores arbitrary bytes as a program or bank chunk, then asks for everything a
// host or the editor reads afterwards. The first byte picks the layout (one or three
// parameters), preset or bank, and the current program; the rest is the chunk.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "unit/params_test_plugin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t control = data[0];
    TestPlugin plugin(nullptr, (control & 1) ? 3 : 1);
    plugin.setProgram((control >> 2) % 12);  // 10 and 11 are refused
    const bool isPreset = (control & 2) != 0;

    // The host's bytes, in a buffer of exactly their size so any over-read shows.
    std::vector<uint8_t> chunk(data + 1, data + size);
    const VstInt32 taken = plugin.setChunk(chunk.data(), static_cast<VstInt32>(chunk.size()), isPreset);
    const VstInt32 expected = isPreset ? plugin.bank().recordSize() : plugin.bank().bankSize();
    if (taken != 0 && (taken != expected || static_cast<size_t>(taken) != chunk.size())) __builtin_trap();

    // What was taken comes back byte for byte.
    void* out = nullptr;
    VstInt32 bytes = plugin.getChunk(&out, isPreset);
    if (taken && (bytes != taken || std::memcmp(out, chunk.data(), static_cast<size_t>(taken)) != 0))
        __builtin_trap();

    char text[33];
    char name[25];
    volatile float sink = 0.0f;
    for (VstInt32 p = 0; p < 10; ++p) {
        plugin.setProgram(p);
        plugin.getProgramName(name);
        if (std::strlen(name) > 24) __builtin_trap();
        for (VstInt32 j = 0; j < plugin.parameterCount(); ++j) {
            sink = sink + plugin.getParameter(j);
            plugin.getParameterDisplay(j, text);
            if (std::strlen(text) > 32) __builtin_trap();
            (void)plugin.readValue(j);
            (void)plugin.readQuantised(j);
        }
    }
    return 0;
}
