/*
 * Owns the resources and controls of a skin and keeps its page table in step with the page count.
 * The lists hold raw pointers that clear() deletes, both on destruction and on reuse.
 */
#include "skin/JtSkin.h"

#include "base/JtText.h"
#include "controls/display/JtControl.h"
#include "skin/JtResource.h"

JtSkin::JtSkin(JtPlugin* plugin) : plugin_(plugin) { clear(); }

JtSkin::~JtSkin() { clear(); }

JtResource* JtSkin::findResource(const char* name) const {
    // Searching from the end lets a later declaration hide an earlier one of the same name.
    for (int32_t i = resources_.count() - 1; i >= 0; --i) {
        if (jtEqualsNoCase(resources_[i]->name(), name)) return resources_[i];
    }
    return nullptr;
}

void JtSkin::attachView(JtEditorView* view, ShowPage showPage) {
    view_ = view;
    for (JtControl* control : controls_) {
        control->setView(view);
        control->reset();
    }
    if (showPage) showPage(view, startPage_);
}

void JtSkin::clear() {
    width_ = height_ = pageCount_ = 0;
    // Resources go first: controls only point into them and must not use them while
    // they are destroyed.
    for (JtResource* resource : resources_) delete resource;
    resources_.clear();
    for (JtControl* control : controls_) delete control;
    controls_.clear();
    // The background is a borrowed pointer, so it must not outlive the resources deleted above.
    background_ = nullptr;
    pageFrames_.clear();
}

bool JtSkin::setPageCount(int32_t n) {
    if (n > kMaxPageCount) return false;
    // Resized before pageCount_ changes, so a failed allocation leaves the old count.
    if (!pageFrames_.resize(n > 0 ? n : 0)) return false;
    pageCount_ = n;
    return true;
}

bool JtSkin::setPageFrame(int32_t page, int32_t frameIndex) {
    if (page < 1 || page > pageCount_ || !pageFrames_.inRange(page - 1)) return false;
    pageFrames_[page - 1] = frameIndex;
    return true;
}

bool JtSkin::addResource(JtResource* resource) {
    if (!resource) return false;
    if (resources_.append(resource)) return true;
    // The caller has already given the resource up, so it must be deleted here or it would leak.
    delete resource;
    return false;
}

bool JtSkin::addControl(JtControl* control) {
    if (!control) return false;
    if (controls_.append(control)) return true;
    delete control;
    return false;
}
