// Sends arbitrary request sequences through the effect record as a host would:
// every opcode number, index, value and float argument is the fuzzer's, while pointer
// arguments are what a well-behaved host passes (a buffer or null), so faults found
// are the effect's, not the harness's.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "unit/params_test_plugin.h"
#include "vst/AEffEditor.h"

namespace {

struct Reader {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    auto* plugin = new TestPlugin(nullptr, (in.take<uint8_t>() & 1) ? 3 : 1);
    if (in.take<uint8_t>() & 1) plugin->setEditor(new AEffEditor(plugin));
    AEffect* r = plugin->getAeffect();

    alignas(16) unsigned char scratch[1024];
    float left[64] = {}, right[64] = {};
    float* channels[2] = {left, right};

    while (in.more()) {
        const uint8_t kind = in.take<uint8_t>();
        if (kind < 16) {
            // Parameter calls on the record's own entries.
            const VstInt32 index = static_cast<VstInt32>(in.take<int8_t>());
            if (kind & 1)
                r->setParameter(r, index, in.take<float>());
            else
                (void)r->getParameter(r, index);
            continue;
        }
        if (kind < 24) {
            const VstInt32 frames = static_cast<VstInt32>(in.take<int8_t>()) % 65;
            (kind & 1 ? r->process : r->processReplacing)(r, channels, channels, frames);
            continue;
        }
        VstInt32 opcode = static_cast<VstInt32>(kind) - 24;  // 0..231 covers every opcode and beyond
        if (opcode == effClose) opcode = effGetVstVersion;   // the harness closes at the end
        const VstInt32 index = in.take<int32_t>();
        VstIntPtr value = static_cast<VstIntPtr>(in.take<int32_t>());
        const float opt = in.take<float>();
        const uint8_t fill = in.take<uint8_t>();
        // A zero-terminated text of the fuzzer's bytes; also serves as an out-record.
        std::memset(scratch, 0, sizeof scratch);
        size_t textLength = fill % 80;
        for (size_t i = 0; i < textLength && in.more(); ++i) scratch[i] = in.take<uint8_t>();
        void* ptr = (fill & 0x80) ? nullptr : scratch;
        // Hosts speak the truth about the size of what they hand over, and pass
        // pointers where the interface takes pointers in the integer argument.
        if (opcode == effSetChunk && (value < 0 || value > static_cast<VstIntPtr>(sizeof scratch)))
            value = static_cast<VstIntPtr>(sizeof scratch);
        if (opcode == effSetSpeakerArrangement || opcode == effGetSpeakerArrangement) value = 0;
        VstIntPtr answer = r->dispatcher(r, opcode, index, value, ptr, opt);
        if (opcode == effGetChunk && ptr && answer > 0) {
            void* chunk = nullptr;
            std::memcpy(&chunk, scratch, sizeof chunk);
            volatile unsigned char sum = 0;
            const auto* bytes = static_cast<const unsigned char*>(chunk);
            for (VstIntPtr i = 0; i < answer; ++i) sum = static_cast<unsigned char>(sum + bytes[i]);
        }
        if (ptr && scratch[sizeof scratch - 1] != 0) __builtin_trap();
    }
    r->dispatcher(r, effClose, 0, 0, nullptr, 0.0f);
    return 0;
}
