#pragma once
// A small effect offering what the display controls bind to: the tuner's "Tune"
// (435..445 Hz in ten steps), a continuous "Gain", a "Locked" parameter that takes
// no typed text, and features of every type the controls read, plus features that
// have no value location.
#include <cstdint>

#include "params/JtFeature.h"
#include "params/JtLinearParameter.h"
#include "shell/JtPlugin.h"

class ControlsTestPlugin : public JtPlugin {
public:
    static constexpr int32_t kTune = 0;
    static constexpr int32_t kGain = 1;
    static constexpr int32_t kLocked = 2;

    ControlsTestPlugin() : JtPlugin(nullptr, 10, 3) {
        addParameter(linear("Tune", "Hz", 435.0, 445.0, 10, 440.0));
        addParameter(linear("Gain", "dB", 0.0, 1.0, 0, 0.5));
        addParameter(new NoTextParameter);
        buildBank();
        addFeature(new JtFeature("NoteInt", JtFeature::kTypeLong, &note));
        addFeature(new JtFeature("CentInt", JtFeature::kTypeLong, &cents));
        addFeature(new JtFeature("FreqStr", JtFeature::kTypeText, &frequencyText));
        addFeature(new JtFeature("Level", JtFeature::kTypeDouble, &level));
        addFeature(new JtFeature("Unbound", JtFeature::kTypeLong, nullptr));
        addFeature(new JtFeature("NoLevel", JtFeature::kTypeDouble, nullptr));
        addFeature(new JtFeature("NoText", JtFeature::kTypeText, nullptr));
    }

    void processReplacing(float**, float**, VstInt32) override {}
    void resetProcessing() override {}
    void onParametersChanged(bool) override {}

    int32_t note = -1;
    int32_t cents = 0;
    const char* frequencyText = "";
    double level = 0.0;

private:
    struct NoTextParameter : JtLinearParameter {
        NoTextParameter() {
            setShortName("Locked");
            setRange(0.0, 1.0);
        }
        bool acceptsText() override { return false; }
    };

    static JtLinearParameter* linear(const char* name, const char* unit, double lo, double hi, int32_t steps,
                                     double value) {
        auto* p = new JtLinearParameter;
        p->setShortName(name);
        p->setUnitLabel(unit);
        p->setRange(lo, hi);
        p->setSteps(steps);
        p->setDefaultValue(value);
        p->setDecimals(0);
        return p;
    }
};
