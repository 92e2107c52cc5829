#pragma once
// What the effect-record fuzzers share: the fuzzer's bytes read as values of any type
// (zero-filled once they run out), and one dispatcher call as a hostile but honest
// host makes it. The opcode, index, value and float are the fuzzer's; the pointer is
// a buffer of the fuzzer's bytes or null, sized truthfully where the interface takes
// a size, so a fault found is the effect's and not the harness's.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vst/VstInterface.h"

struct FuzzReader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    bool more() const { return pos < size; }
    template <typename T>
    T take() {
        T v{};
        size_t n = sizeof v < size - pos ? sizeof v : size - pos;
        std::memcpy(&v, data + pos, n);
        pos += n;
        return v;
    }
};

// Never effClose: the harness closes the effect at the end. Traps when the effect
// writes past the end of a text it was handed, or hands back a chunk it cannot read.
inline void fuzzDispatch(AEffect* effect, VstInt32 opcode, FuzzReader& in) {
    alignas(16) unsigned char scratch[1024];
    if (opcode == effClose) opcode = effGetVstVersion;
    const VstInt32 index = in.take<int32_t>();
    VstIntPtr value = static_cast<VstIntPtr>(in.take<int32_t>());
    const float opt = in.take<float>();
    const uint8_t fill = in.take<uint8_t>();
    // A zero-terminated text of the fuzzer's bytes; also serves as an out-record.
    std::memset(scratch, 0, sizeof scratch);
    const size_t textLength = fill % 80;
    for (size_t i = 0; i < textLength && in.more(); ++i) scratch[i] = in.take<uint8_t>();
    void* ptr = (fill & 0x80) ? nullptr : scratch;
    if (opcode == effSetChunk && (value < 0 || value > static_cast<VstIntPtr>(sizeof scratch)))
        value = static_cast<VstIntPtr>(sizeof scratch);
    // Where the interface takes pointers in the integer argument, hosts pass them.
    if (opcode == effSetSpeakerArrangement || opcode == effGetSpeakerArrangement) value = 0;
    const VstIntPtr answer = effect->dispatcher(effect, opcode, index, value, ptr, opt);
    if (opcode == effGetChunk && ptr && answer > 0) {
        void* chunk = nullptr;
        std::memcpy(&chunk, scratch, sizeof chunk);
        volatile unsigned char sum = 0;
        const auto* bytes = static_cast<const unsigned char*>(chunk);
        for (VstIntPtr i = 0; i < answer; ++i) sum = static_cast<unsigned char>(sum + bytes[i]);
    }
    if (ptr && scratch[sizeof scratch - 1] != 0) __builtin_trap();
}
