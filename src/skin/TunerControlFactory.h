#pragma once
// The tuner's factory: the two cent display keywords, tested before the
// framework's table. Runs on the skin-loading thread.
#include "skin/JtControlFactory.h"

class TunerControlFactory : public JtControlFactory {
public:
    static constexpr int32_t kTunerKeywordCount = 2;

    explicit TunerControlFactory(JtPlugin* plugin) : JtControlFactory(plugin) {}

    JtControl* createControl(JtSkin* skin, const char* keyword, const JtArray<const char*>& args) override;
    bool setCreator(const char* keyword, ControlCreator creator) override;

    static const char* tunerKeyword(int32_t index);

private:
    ControlCreator tunerCreators_[kTunerKeywordCount] = {};
};
