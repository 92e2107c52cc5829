// Feeds arbitrary text to the skin parser with the factory the plug-in uses: the
// tuner effect itself, the real resource kinds (the embedded images, decoded once
// and shared as between instances; skin fonts read from a fixture folder) and
// whatever controls are registered. Whatever
// it accepts is then attached and painted once. Nothing may crash, leak, or read or
// write out of bounds. The same text parsed again with a reporter (as orvane-skin
// parses) must give the same skin, and lines counted forward, the refused one last.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "OrvaneResources.h"
#include "controls/display/JtControl.h"
#include "gui/JtSurface.h"
#include "platform/Platform.h"
#include "tuner/TunerPlugin.h"
#include "skin/JtFont.h"
#include "skin/JtResource.h"
#include "skin/JtSkin.h"
#include "skin/JtSkinParser.h"
#include "skin/JtSkinReporter.h"
#include "skin/JtStream.h"
#include "skin/JtControlFactory.h"

#include "controls/JtControlLibraries.h"
#include "controls/display/JtDisplayControls.h"

namespace {

// Large enough for any skin worth painting, small enough to keep runs fast.
constexpr int32_t kMaxPaintedSize = 1024;

void paint(JtSkin& skin) {
    skin.attachView(nullptr, nullptr);
    if (skin.width() < 1 || skin.height() < 1 || skin.width() > kMaxPaintedSize ||
        skin.height() > kMaxPaintedSize)
        return;
    JtSurface surface(skin.width(), skin.height());
    if (skin.background()) skin.background()->drawFrame(surface, skin.pageFrame(skin.startPage()));
    for (JtControl* control : skin.controls()) {
        surface.setViewport(control->x(), control->y(), control->width(), control->height());
        control->prepare(surface);
        control->draw(surface);
        control->draw(surface);
        surface.resetViewport();
    }
    for (JtResource* resource : skin.resources()) {
        if (!isResourceOfType(resource, JtFontResource::kTypeName)) continue;
        JtFont* font = static_cast<JtFontResource*>(resource)->font();
        const char* text = "Orvane 440 Hz \t~\x7f\x80";
        font->drawText(surface, text, -3, 2, font->textWidth(surface, text), 20, 1);
    }
}

// Traps on lines reported out of order, after the refusal, or a refusal without reason.
class OrderedReporter : public JtSkinReporter {
public:
    void lineAccepted(int32_t lineNumber, const char* text, LineKind) override {
        if (refused_ || lineNumber < last_ || !text) __builtin_trap();
        last_ = lineNumber;
    }
    void lineRefused(int32_t lineNumber, const char* text, const char* reason) override {
        if (refused_ || lineNumber < last_ || !text || !reason || reason[0] == '\0') __builtin_trap();
        refused_ = true;
    }

private:
    int32_t last_ = 1;
    bool refused_ = false;
};

bool sameSkin(const JtSkin* a, const JtSkin* b) {
    if (!a || !b) return a == b;
    return a->width() == b->width() && a->height() == b->height() && a->pageCount() == b->pageCount() &&
           a->startPage() == b->startPage() && a->resources().count() == b->resources().count() &&
           a->controls().count() == b->controls().count() &&
           (a->background() != nullptr) == (b->background() != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    registerOrvaneResources();
    jt::platform::setModuleFolder(ORVANE_FIXTURES_DIR "/skin");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TunerPlugin* plugin = [] {
        auto* tuner = new TunerPlugin(nullptr);
        tuner->setSampleRate(44100.0f);
        return tuner;
    }();
    JtControlFactory factory(plugin, kFrameworkControls, kCentDisplayCreators);
    // Held for the whole run, as a first instance holds them for the next: the
    // embedded images are decoded once, and every fuzzed skin shares them.
    static JtSkin* const embedded = loadEmbeddedSkin(factory);
    (void)embedded;
    JtMemoryStream stream(data, size);
    std::unique_ptr<JtSkin> skin(parseSkin(&stream, factory));
    OrderedReporter reporter;
    JtMemoryStream again(data, size);
    std::unique_ptr<JtSkin> reported(parseSkin(&again, factory, &reporter));
    if (!sameSkin(skin.get(), reported.get())) __builtin_trap();
    if (skin) paint(*skin);
    return 0;
}
