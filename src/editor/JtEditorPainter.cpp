/*
 * Renders the editor's face in two passes over the same control list and finds the control under a
 * point. redrawAll lays down the background, the credit strip and each shown control's static
 * parts; drawControls then lets the controls paint their changing parts over that. Both passes and
 * the hit test share one page filter, so a control hidden on a page gets no clicks there either.
 * Nothing is kept between calls: page, skin and surface come from the caller.
 */
#include "editor/JtEditorPainter.h"

#include "base/JtText.h"
#include "controls/display/JtControl.h"
#include "gui/JtPrimitives.h"
#include "gui/JtSurface.h"
#include "shell/JtPlugin.h"
#include "skin/JtFont.h"
#include "skin/JtResource.h"
#include "skin/JtSkin.h"

namespace {

// Grey on black: readable, but quieter than anything the skin shows.
constexpr JtColour kStripColour{0, 0, 0, 255};
constexpr JtColour kCreditColour{127, 127, 127, 255};
constexpr int32_t kCreditFontSize = 12;
constexpr int32_t kTextInset = 2;

}  // namespace

// Pages count from 1 and the table from 0. With the table {0, 3}, page 2 reads entry 1 and gets
// frame 3; an image of three frames has only 0 to 2, so the result falls back to 0.
int32_t JtEditorPainter::backgroundFrame(const JtSkin& skin, int32_t page) {
    const JtImageResource* background = skin.background();
    int32_t frame = 0;
    if (page >= 1 && page <= skin.pageFrames().count()) frame = skin.pageFrames().at(page - 1);
    if (frame < 0) frame = 0;
    if (background && frame >= background->frameCount()) frame = 0;
    return frame;
}

bool JtEditorPainter::isShown(const JtControl& control, int32_t page) { return control.isOnPage(page); }

int32_t JtEditorPainter::hitTest(const JtSkin& skin, int32_t page, int32_t x, int32_t y) {
    const JtArray<JtControl*>& controls = skin.controls();
    for (int32_t i = 0; i < controls.count(); ++i) {
        const JtControl* control = controls.at(i);
        // The index counts null and hidden entries too, so it can be used directly with
        // skin.controls().at().
        if (control && isShown(*control, page) && control->contains(x, y)) return i;
    }
    return -1;
}

void JtEditorPainter::redrawAll(JtSurface& surface, const JtSkin& skin, JtPlugin* plugin, int32_t page) {
    if (surface.width() <= 0 || surface.height() <= 0) return;
    // Background and strip are placed in whole-surface coordinates, so a viewport left set would
    // shift them.
    surface.resetViewport();
    if (const JtImageResource* background = skin.background())
        background->drawFrame(surface, backgroundFrame(skin, page));
    drawCreditLine(surface, plugin, skin.width(), skin.height());
    const JtArray<JtControl*>& controls = skin.controls();
    for (int32_t i = 0; i < controls.count(); ++i) {
        JtControl* control = controls.at(i);
        if (!control || !isShown(*control, page)) continue;
        // The viewport lets a control draw relative to its own corner; it is reset afterwards so
        // that the next drawing starts from the whole surface.
        surface.setViewport(control->x(), control->y(), control->width(), control->height());
        control->prepare(surface);
        surface.resetViewport();
    }
}

void JtEditorPainter::drawControls(JtSurface& surface, const JtSkin& skin, int32_t page) {
    if (surface.width() <= 0 || surface.height() <= 0) return;
    const JtArray<JtControl*>& controls = skin.controls();
    for (int32_t i = 0; i < controls.count(); ++i) {
        JtControl* control = controls.at(i);
        if (!control || !isShown(*control, page)) continue;
        surface.setViewport(control->x(), control->y(), control->width(), control->height());
        // Called for every shown control; whether anything is painted is left to its draw.
        control->draw(surface);
        surface.resetViewport();
    }
}

// The strip starts at y = height, directly below the skin, so the surface needs kCreditHeight more
// rows than the skin.
void JtEditorPainter::drawCreditLine(JtSurface& surface, JtPlugin* plugin, int32_t width, int32_t height) {
    surface.resetViewport();
    fillRect(surface, 0, height, width, kCreditHeight, kStripColour);

    const int32_t boxX = kTextInset;
    const int32_t boxWidth = width - 2 * kTextInset;
    char left[kMaxLeftTextLength + 1] = {};
    const char* longText = "";
    const char* shortText = "";
    // Without a plugin the three texts keep their initial values, and a null credit does the same,
    // so the font gets no null pointer.
    if (plugin) {
        jtAppendText(left, sizeof left, plugin->vendorName());
        jtAppendText(left, sizeof left, " ");
        jtAppendText(left, sizeof left, plugin->productName());
        if (plugin->longCredit()) longText = plugin->longCredit();
        if (plugin->shortCredit()) shortText = plugin->shortCredit();
    }

    JtDefFont font(kCreditFontSize, kCreditColour);
    // All three widths are measured before any text is drawn, because the left text gives way to
    // the long credit.
    const int32_t leftWidth = font.textWidth(surface, left);
    const int32_t longWidth = font.textWidth(surface, longText);
    const int32_t shortWidth = font.textWidth(surface, shortText);
    // At width 400 the box is 396 wide: texts of 150 and 240 both fit, but 160 and 240 make 400,
    // so only the credit is drawn. The test uses the long credit even when the short one ends up
    // shown, so the left text is then left out as well.
    if (leftWidth + longWidth < boxWidth)
        font.drawText(surface, left, boxX, height, boxWidth, kCreditHeight, JtFont::kAlignLeft);
    // The comparison is strict: a credit exactly as wide as the box counts as too long.
    if (longWidth < boxWidth)
        font.drawText(surface, longText, boxX, height, boxWidth, kCreditHeight, JtFont::kAlignRight);
    else if (shortWidth < boxWidth)
        font.drawText(surface, shortText, boxX, height, boxWidth, kCreditHeight, JtFont::kAlignRight);
}
