#pragma once
// The in-place text box a JtValue opens over itself. On Windows this is the
// editor's JtTextEdit ("Edit" child of the view, keyboard hook, repaint suspended
// while open); natively there are no windows, so opening only records the request
// (what the box would cover and with which font), which keeps the control's click
// behaviour the same and testable on both builds.
//
// Editor thread only. Construction allocates the box object; opening it allocates a
// system window on Windows.
#include <cstdint>

#include "base/JtGeometry.h"
#include "gui/JtTextGdi.h"

class JtEditorView;
class JtPlugin;

class JtValueEntry {
public:
    JtValueEntry(JtPlugin* plugin, int32_t parameterIndex);
    // Destroys the box's window if it is still open.
    ~JtValueEntry();
    JtValueEntry(const JtValueEntry&) = delete;
    JtValueEntry& operator=(const JtValueEntry&) = delete;

    // False when the box object could not be made (no memory).
    bool valid() const;
    void setView(JtEditorView* view);
    void setFont(JtFontHandle font);
    // Opens the box over rect (view coordinates, right and bottom exclusive),
    // pre-filled with the parameter's value text and selected.
    void startEditing(const JtRect& rect);
    void close();
    bool isOpen() const;

    // What the last opening asked for, and how many there were.
    int32_t openings() const { return openings_; }
    const JtRect& lastRect() const { return lastRect_; }
    JtFontHandle font() const { return font_; }

private:
    struct Box;
    Box* box_ = nullptr;  // owned; defined by the build's implementation
    JtFontHandle font_ = nullptr;
    JtRect lastRect_;
    int32_t openings_ = 0;
};
