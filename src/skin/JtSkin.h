#pragma once
// A loaded skin: window size, pages, resources and controls. Filled once by the
// parser on the loading thread, then owned and used by the editor view on the
// editor's thread. Nothing here locks; the setters allocate (page table, lists).
#include <cstdint>

#include "base/JtArray.h"

class JtControl;
class JtEditorView;
class JtImageResource;
class JtPlugin;
class JtResource;

class JtSkin {
public:
    // Pages beyond this make no sense for a tuner editor and would let a skin line
    // ask for gigabytes of page table.
    static constexpr int32_t kMaxPageCount = 1024;

    explicit JtSkin(JtPlugin* plugin);
    virtual ~JtSkin();
    JtSkin(const JtSkin&) = delete;
    JtSkin& operator=(const JtSkin&) = delete;

    // The resource named name (letter case ignored) declared last, or null.
    JtResource* findResource(const char* name) const;

    // How the skin asks its view to show a page (the view's setPage). The view is
    // built above the skin, so the skin cannot call it by name; the view passes
    // e.g. [](JtEditorView* v, int32_t p) { v->setPage(p); }.
    using ShowPage = void (*)(JtEditorView* view, int32_t page);

    // Stores the view, binds every control to it (setView, then reset, in list
    // order) and then shows the start page through showPage (skipped when null).
    void attachView(JtEditorView* view, ShowPage showPage);

    // Size and page count 0, resources then controls destroyed, no background,
    // empty page table; the start page stays.
    void clear();

    JtPlugin* plugin() const { return plugin_; }
    JtEditorView* view() const { return view_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int32_t pageCount() const { return pageCount_; }
    int32_t startPage() const { return startPage_; }
    JtImageResource* background() const { return background_; }
    const JtArray<JtResource*>& resources() const { return resources_; }
    const JtArray<JtControl*>& controls() const { return controls_; }
    const JtArray<int32_t>& pageFrames() const { return pageFrames_; }
    // 0-based background frame of page (1-based); 0 for a page outside the table.
    int32_t pageFrame(int32_t page) const { return page >= 1 ? pageFrames_.at(page - 1) : 0; }

    // Used by the parser.
    void setWidth(int32_t w) { width_ = w; }
    void setHeight(int32_t h) { height_ = h; }
    // Sets the page count and a page table of n zeros (empty for n < 1); false
    // (nothing changed) above kMaxPageCount or when the table cannot be allocated.
    bool setPageCount(int32_t n);
    void setStartPage(int32_t page) { startPage_ = page; }
    void setBackground(JtImageResource* image) { background_ = image; }
    // false for a page outside 1..page count.
    bool setPageFrame(int32_t page, int32_t frameIndex);
    // Takes ownership; on failure (no memory for the list) the object is destroyed
    // and false returned.
    bool addResource(JtResource* resource);
    bool addControl(JtControl* control);

private:
    JtPlugin* plugin_;
    JtEditorView* view_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t pageCount_ = 0;
    int32_t startPage_ = 1;
    JtArray<JtResource*> resources_;
    JtArray<JtControl*> controls_;
    JtImageResource* background_ = nullptr;
    JtArray<int32_t> pageFrames_;
};
