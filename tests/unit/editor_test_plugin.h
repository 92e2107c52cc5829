#pragma once
// A small effect with what the editor tests need: the Tune parameter, the tuner's
// features, the product's names for the credit strip, and a host callback that
// records the automation messages it receives.
#include <cstdint>
#include <vector>

#include "unit/skin_test_plugin.h"

struct AutomationRecord {
    int32_t index;
    float value;
};

inline std::vector<AutomationRecord>& automationLog() {
    static std::vector<AutomationRecord> log;
    return log;
}

inline VstIntPtr VSTCALLBACK editorTestHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*,
                                            float opt) {
    if (opcode == audioMasterAutomate) automationLog().push_back({index, opt});
    if (opcode == audioMasterVersion) return 2400;
    return 0;
}

class EditorTestPlugin : public SkinTestPlugin {
public:
    explicit EditorTestPlugin(audioMasterCallback host = editorTestHost) : SkinTestPlugin(host) {}

    const char* vendorName() override { return "Vorl"; }
    const char* productName() override { return "Orvane"; }
    const char* longCredit() override { return "Chromatic Tuner 1.0"; }
    const char* shortCredit() override { return "1.0"; }
    void onParametersChanged(bool) override { ++parameterChanges; }

    int parameterChanges = 0;
};
