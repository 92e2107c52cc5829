#pragma once
// A small effect with what the editor tests need: the Tune parameter, the tuner's
// features, the product's names for the credit strip, and a host callback that
// records the automation messages it receives.
#include <cstdint>
#include <vector>

#include "params/JtFeature.h"
#include "params/JtLinearParameter.h"
#include "shell/JtPlugin.h"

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

class EditorTestPlugin : public JtPlugin {
public:
    explicit EditorTestPlugin(audioMasterCallback host = editorTestHost) : JtPlugin(host, 10, 1) {
        auto* tune = new JtLinearParameter;
        tune->setShortName("Tune");
        tune->setLongName("Calib");
        tune->setUnitLabel("Hz");
        tune->setRange(435.0, 445.0);
        tune->setSteps(10);
        tune->setDefaultValue(440.0);
        tune->setDecimals(0);
        addParameter(tune);
        buildBank();
        addFeature(new JtFeature("NoteInt", JtFeature::kTypeLong, &note));
        addFeature(new JtFeature("CentInt", JtFeature::kTypeLong, &cents));
        addFeature(new JtFeature("FreqStr", JtFeature::kTypeText, &frequencyText));
    }

    const char* vendorName() override { return "Vorl"; }
    const char* productName() override { return "Orvane"; }
    void processReplacing(float** inputs, float** outputs, VstInt32 frames) override {
        for (VstInt32 i = 0; i < frames; ++i) {
            outputs[0][i] = inputs[0][i];
            outputs[1][i] = inputs[1][i];
        }
    }
    void resetProcessing() override {}
    void onParametersChanged(bool) override { ++parameterChanges; }

    int32_t note = -1;
    int32_t cents = 0;
    const char* frequencyText = "";
    int parameterChanges = 0;
};
