#pragma once
// One skin loaded the way the plug-in loads it, for checking and rendering: the
// effect as its library makes it, the real factory, parser, resources and controls,
// and a reporter that hears which lines were accepted and why one was refused.
//
// The portable platform's resource table and module folder are process-wide, so one
// session at a time: load() replaces what an earlier session registered.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ToolEffects.h"
#include "skin/JtSkinReporter.h"

class JtControlFactory;
class JtPlugin;
class JtSkin;

namespace skintool {

struct SkinLine {
    int32_t number = 0;
    std::string text;
    JtSkinReporter::LineKind kind = JtSkinReporter::LineKind::kSetting;
};

struct Refusal {
    int32_t number = 0;  // 0: nothing was refused
    std::string text;
    std::string reason;
};

// A picture of the editor: width x height words 0x00RRGGBB.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

class SkinSession {
public:
    // Renders larger than this many pixels (scale included) are refused: a skin may
    // name any 32-bit size.
    static constexpr int64_t kMaxRenderPixels = int64_t{1} << 26;
    static constexpr int32_t kMaxScale = 8;

    SkinSession();
    ~SkinSession();
    SkinSession(const SkinSession&) = delete;
    SkinSession& operator=(const SkinSession&) = delete;

    // Parses text for the effect. Images of PngResource lines come from
    // resourcesDir/NAME.png when resourcesDir is not empty, else from the effect's
    // embedded images; skin fonts are read from fontDir. False when the text gave no
    // skin at all (refusal() then says why, when a line was refused).
    bool load(const ToolEffect& effect, const std::vector<unsigned char>& text,
              const std::string& resourcesDir, const std::string& fontDir);

    JtPlugin* plugin() const { return plugin_.get(); }
    JtSkin* skin() const { return skin_; }
    const std::vector<SkinLine>& accepted() const { return accepted_; }
    const Refusal& refusal() const { return refusal_; }

    // Shows value on whatever is bound to the feature / parameter (texts as typed
    // into a value field; a history holds a steady envelope of amplitude value).
    // Empty on success, else what is wrong.
    std::string setFeature(const std::string& name, const std::string& value);
    std::string setParameter(const std::string& name, const std::string& value);

    // Draws page as the editor shows it (background frame, credit strip, controls),
    // each pixel as a scale x scale block. Empty on success, else why nothing was drawn.
    std::string render(int32_t page, int32_t scale, Picture& out);

private:
    class Reporter;

    std::unique_ptr<JtPlugin> plugin_;
    JtSkin* skin_ = nullptr;
    bool attached_ = false;
    std::vector<SkinLine> accepted_;
    Refusal refusal_;
    std::vector<std::vector<unsigned char>> images_;   // registered with the platform
    std::vector<std::unique_ptr<std::string>> texts_;  // behind "char*" features
};

// The line as it can be printed: bytes outside printable ASCII as \xNN.
std::string printable(const std::string& text);

}  // namespace skintool
