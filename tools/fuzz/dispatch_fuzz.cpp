// Sends arbitrary request sequences through the effect record as a host would:
// every opcode number, index, value and float argument is the fuzzer's, while pointer
// arguments are what a well-behaved host passes (a buffer or null), so faults found
// are the effect's, not the harness's.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzedHost.h"
#include "unit/params_test_plugin.h"
#include "vst/AEffEditor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzReader in{data, size};
    auto* plugin = new TestPlugin(nullptr, (in.take<uint8_t>() & 1) ? 3 : 1);
    if (in.take<uint8_t>() & 1) plugin->setEditor(new AEffEditor(plugin));
    AEffect* r = plugin->getAeffect();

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
        // Opcodes 0..231: every one and beyond.
        fuzzDispatch(r, static_cast<VstInt32>(kind) - 24, in);
    }
    r->dispatcher(r, effClose, 0, 0, nullptr, 0.0f);
    return 0;
}
