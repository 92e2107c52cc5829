#pragma once
// A small effect on the framework base that offers what the tuner's skin binds to:
// the parameter "Tune" and the features NoteInt, CentInt (long) and FreqStr (char*),
// plus a long feature without a value. Used by the skin tests, the skin fuzz target
// and, with a host callback, the editor tests.
#include <cstdint>

#include "params/JtFeature.h"
#include "params/JtLinearParameter.h"
#include "shell/JtPlugin.h"

class SkinTestPlugin : public JtPlugin {
public:
    explicit SkinTestPlugin(audioMasterCallback host = nullptr) : JtPlugin(host, 10, 1) {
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
        addFeature(new JtFeature("Unbound", JtFeature::kTypeLong, nullptr));
    }

    void processReplacing(float** inputs, float** outputs, VstInt32 frames) override {
        for (VstInt32 i = 0; i < frames; ++i) {
            outputs[0][i] = inputs[0][i];
            outputs[1][i] = inputs[1][i];
        }
    }
    void resetProcessing() override {}
    void onParametersChanged(bool) override {}

    int32_t note = -1;
    int32_t cents = 0;
    const char* frequencyText = "";
};
