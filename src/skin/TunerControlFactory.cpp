#include "skin/TunerControlFactory.h"

#include "base/JtText.h"

namespace {
constexpr const char* kTunerKeywords[TunerControlFactory::kTunerKeywordCount] = {"JtCentDisplay",
                                                                                 "JtImgCentDisplay"};

bool isTunerKeyword(const char* keyword) {
    for (const char* k : kTunerKeywords) {
        if (jtEqualsNoCase(k, keyword)) return true;
    }
    return false;
}
}  // namespace

JtControl* TunerControlFactory::createControl(JtSkin* skin, const char* keyword,
                                              const JtArray<const char*>& args) {
    // A tuner keyword without its creator is refused here rather than looked up in
    // the framework's table, which does not know it anyway.
    if (isTunerKeyword(keyword))
        return createFrom(kTunerKeywords, tunerCreators_, kTunerKeywordCount, skin, keyword, args);
    return JtControlFactory::createControl(skin, keyword, args);
}

bool TunerControlFactory::setCreator(const char* keyword, ControlCreator creator) {
    if (setIn(kTunerKeywords, tunerCreators_, kTunerKeywordCount, keyword, creator)) return true;
    return JtControlFactory::setCreator(keyword, creator);
}

const char* TunerControlFactory::tunerKeyword(int32_t index) {
    return (index >= 0 && index < kTunerKeywordCount) ? kTunerKeywords[index] : nullptr;
}
