#pragma once
// An effect for the input controls: a continuous "Level" (default 0.25), "Tune"
// with ten steps (default 0.5), two-state "Mute" (default 0), four-state "Route",
// a momentary "Dim", and two commands. Its host callback keeps every notification
// the host gets, in order (automation with index and value, begin edit, end edit),
// and onCommand is kept in the same list, so a test reads one sequence.
#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include "params/JtLinearParameter.h"
#include "shell/JtPlugin.h"

struct HostNote {
    enum Kind { automate, beginEdit, endEdit, command };
    Kind kind;
    int32_t index;
    // automate: the value the host was given; command: shift + 2 x control.
    float value = 0.0f;

    bool operator==(const HostNote& o) const {
        return kind == o.kind && index == o.index &&
               (kind != automate || std::fabs(value - o.value) < 1e-6f) &&
               (kind != command || value == o.value);
    }
};

inline std::ostream& operator<<(std::ostream& out, const HostNote& n) {
    static const char* const kNames[] = {"automate", "beginEdit", "endEdit", "command"};
    out << kNames[n.kind] << ' ' << n.index;
    if (n.kind == HostNote::automate || n.kind == HostNote::command) out << ' ' << n.value;
    return out;
}

inline HostNote automated(int32_t index, double value) {
    return {HostNote::automate, index, static_cast<float>(value)};
}
inline HostNote began(int32_t index) { return {HostNote::beginEdit, index}; }
inline HostNote ended(int32_t index) { return {HostNote::endEdit, index}; }
inline HostNote fired(int32_t command, bool shift, bool control) {
    return {HostNote::command, command, static_cast<float>((shift ? 1 : 0) + (control ? 2 : 0))};
}

class InputTestPlugin : public JtPlugin {
public:
    static constexpr int32_t kLevel = 0;
    static constexpr int32_t kTune = 1;
    static constexpr int32_t kMute = 2;
    static constexpr int32_t kRoute = 3;
    static constexpr int32_t kDim = 4;
    static constexpr int32_t kResetPeaks = 0;
    static constexpr int32_t kUnity = 1;

    explicit InputTestPlugin(bool withHost = true) : JtPlugin(withHost ? &host : nullptr, 10, 5) {
        addParameter(linear("Level", "Main level", 0.0, 1.0, 0, 0.25));
        addParameter(linear("Tune", "", 435.0, 445.0, 10, 440.0));
        addParameter(linear("Mute", "Mute output", 0.0, 1.0, 1, 0.0));
        addParameter(linear("Route", "Routing", 0.0, 3.0, 3, 0.0));
        addParameter(linear("Dim", "", 0.0, 1.0, 1, 0.0));
        buildBank();
        addCommandName("ResetPeaks");
        addCommandName("Unity");
    }

    void processReplacing(float**, float**, VstInt32) override {}
    void resetProcessing() override {}
    void onParametersChanged(bool) override {}
    void onCommand(int32_t command, bool shift, bool control) override {
        notes.push_back(fired(command, shift, control));
    }

    // Whether every begin edit of the notes so far was closed by an end edit of the
    // same index before the next begin, and none is open at the end.
    bool bracketsClosed() const {
        int32_t open = -1;
        for (const HostNote& n : notes) {
            if (n.kind == HostNote::beginEdit) {
                if (open >= 0) return false;
                open = n.index;
            } else if (n.kind == HostNote::endEdit) {
                if (open != n.index) return false;
                open = -1;
            }
        }
        return open < 0;
    }

    std::vector<HostNote> notes;

private:
    static VstIntPtr VSTCALLBACK host(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr, void*,
                                      float opt) {
        if (opcode == audioMasterVersion) return 2400;
        auto* self =
            effect ? dynamic_cast<InputTestPlugin*>(static_cast<AudioEffect*>(effect->object)) : nullptr;
        if (!self) return 0;
        if (opcode == audioMasterAutomate) self->notes.push_back(automated(index, opt));
        if (opcode == audioMasterBeginEdit) self->notes.push_back(began(index));
        if (opcode == audioMasterEndEdit) self->notes.push_back(ended(index));
        return 1;
    }

    static JtLinearParameter* linear(const char* name, const char* longName, double lo, double hi,
                                     int32_t steps, double value) {
        auto* p = new JtLinearParameter;
        p->setShortName(name);
        p->setLongName(longName);
        p->setRange(lo, hi);
        p->setSteps(steps);
        p->setDefaultValue(value);
        p->setDecimals(2);
        return p;
    }
};
