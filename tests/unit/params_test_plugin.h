#pragma once
// A small effect on the framework base with the tuner's one parameter (435..445 Hz in
// ten steps, default 440) or, for layout tests, three parameters; it counts the hooks
// so tests can see what a request set off. Used by the params and vst tests and the
// chunk and dispatcher fuzz targets.
#include <atomic>
#include <cstdint>
#include <cstring>

#include "params/JtFeature.h"
#include "params/JtLinearParameter.h"
#include "shell/JtPlugin.h"

class TestPlugin : public JtPlugin {
public:
    // Set by the destructor so tests can see effClose delete the object.
    static inline bool* destroyedFlag = nullptr;

    explicit TestPlugin(audioMasterCallback host = nullptr, int32_t parameters = 1)
        : JtPlugin(host, 10, parameters) {
        for (int32_t i = 0; i < parameters; ++i) {
            auto* p = new JtLinearParameter;
            p->setShortName(i == 0 ? "Tune" : (i == 1 ? "Gain" : "Mix"));
            p->setLongName("Calib");
            p->setUnitLabel(i == 0 ? "Hz" : "");
            p->setRange(435.0, 445.0);
            p->setSteps(10);
            p->setDefaultValue(440.0);
            p->setDecimals(0);
            addParameter(p);
        }
        buildBank();
        addFeature(new JtFeature("FreqStr", JtFeature::kTypeText, &frequencyText));
        addFeature(new JtFeature("NoteInt", JtFeature::kTypeLong, &note));
        addCommandName("Reset");
        addCommandName("Hold");
    }
    ~TestPlugin() override {
        if (destroyedFlag) *destroyedFlag = true;
    }

    void processReplacing(float** inputs, float** outputs, VstInt32 frames) override {
        lastFrames = frames;
        for (VstInt32 i = 0; i < frames; ++i) {
            outputs[0][i] = inputs[0][i];
            outputs[1][i] = inputs[1][i];
        }
    }
    void process(float** inputs, float** outputs, VstInt32 frames) override {
        lastFrames = frames;
        for (VstInt32 i = 0; i < frames; ++i) {
            outputs[0][i] += inputs[0][i];
            outputs[1][i] += inputs[1][i];
        }
    }

    void resetProcessing() override { ++resets; }
    void onParametersChanged(bool initial) override {
        ++rereads;
        if (initial) ++initialRereads;
    }
    void onParameterChanged(int32_t index) override {
        ++changes;
        lastChanged = index;
    }
    const char* pluginName() override { return name; }
    const char* vendorName() override { return vendor; }

    const char* name = nullptr;
    const char* vendor = "Orvane";
    const char* frequencyText = "";
    int32_t note = -1;
    // Atomic because the concurrency tests change values from several threads.
    std::atomic<int> resets{0};
    std::atomic<int> rereads{0};
    std::atomic<int> initialRereads{0};
    std::atomic<int> changes{0};
    std::atomic<int32_t> lastChanged{-1};
    VstInt32 lastFrames = -1;
};
