// Orvane Level's embedded skin is the framework's showcase: it uses every one of the
// 26 general control keywords, and with the real factory every line of it loads, so
// none is cut off by a refused line before it. Natively the skin comes from the files
// the resource script embeds; under Windows from OrvaneLevel.dll itself, whose
// resources and folder (the skin font beside it) the loader then reads.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "controls/JtControlLibraries.h"
#include "level/LevelPlugin.h"
#include "platform/Platform.h"
#include "skin/JtControlFactory.h"
#include "skin/JtSkin.h"
#include "skin/JtSkinParser.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "LevelResources.h"
#endif

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

// The skin text's lines, as the parser splits them into words (quotes kept out).
struct SkinLines {
    int resources = 0;
    std::vector<std::string> controlKeywords;
};

SkinLines readLines(const std::string& text) {
    SkinLines lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string directive;
        if (!(words >> directive) || directive[0] == '#') continue;
        if (lower(directive) == "addresource") ++lines.resources;
        if (lower(directive) != "addcontrol") continue;
        std::string page, x, y, w, h, keyword;
        words >> page >> x >> y >> w >> h >> keyword;
        lines.controlKeywords.push_back(keyword);
    }
    return lines;
}

class LevelSkin : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
#ifdef _WIN32
        module = LoadLibraryA(ORVANE_LEVEL_DLL);
        ASSERT_NE(module, nullptr) << ORVANE_LEVEL_DLL;
        jt::platform::setModuleHandle(module);
#else
        jt::platform::clearRegisteredResources();
        registerLevelResources();
        jt::platform::setModuleFolder(ORVANE_SOURCE_DIR "/examples/level/");
#endif
    }
    static void TearDownTestSuite() {
#ifdef _WIN32
        jt::platform::setModuleHandle(nullptr);
        if (module) FreeLibrary(module);
        module = nullptr;
#endif
    }

    std::string embeddedText() {
        jt::platform::ResourceBytes bytes;
        EXPECT_TRUE(jt::platform::findResource("VORL_SKIN", "SKIN_FILE", bytes));
        return std::string(reinterpret_cast<const char*>(bytes.data), bytes.size);
    }

#ifdef _WIN32
    static HMODULE module;
#endif
};

#ifdef _WIN32
HMODULE LevelSkin::module = nullptr;
#endif

TEST_F(LevelSkin, UsesEveryGeneralControlKeyword) {
    const SkinLines lines = readLines(embeddedText());
    std::set<std::string> used;
    for (const std::string& k : lines.controlKeywords) used.insert(lower(k));
    for (int32_t i = 0; i < JtControlFactory::kKeywordCount; ++i)
        EXPECT_EQ(used.count(lower(JtControlFactory::keyword(i))), 1u) << JtControlFactory::keyword(i);
    EXPECT_EQ(used.size(), static_cast<size_t>(JtControlFactory::kKeywordCount))
        << "no keyword of another table";
}

TEST_F(LevelSkin, LoadsEveryLineWithTheRealFactory) {
    const SkinLines lines = readLines(embeddedText());
    LevelPlugin effect(nullptr);
    JtControlFactory factory(&effect, kFrameworkControls);
    std::unique_ptr<JtSkin> skin(loadEmbeddedSkin(factory));
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->controls().count(), static_cast<int32_t>(lines.controlKeywords.size()))
        << "a refused line cut the skin short";
    EXPECT_EQ(skin->resources().count(), lines.resources);
    EXPECT_EQ(skin->pageCount(), 3);
}

}  // namespace
