#include "shell/win32/dll/EditorAttachment.h"

#if ORVANE_HAS_EDITOR
#include <new>

#include "controls/display/JtDisplayControls.h"
#include "editor/JtEditor.h"
#include "shell/TunerPlugin.h"
#include "skin/JtSkin.h"
#include "skin/JtSkinParser.h"
#include "skin/TunerControlFactory.h"

namespace {
// The effect knows its editor only as an AEffEditor; these are the only editors it is given.
void requestEditorUpdate(AEffEditor* editor) { static_cast<JtEditor*>(editor)->requestUpdate(); }
void updateEditor(AEffEditor* editor) { static_cast<JtEditor*>(editor)->update(); }
const TunerPlugin::EditorHooks kEditorHooks = {requestEditorUpdate, updateEditor};
}  // namespace

void attachSkinnedEditor(TunerPlugin& effect) {
    JtEditor* editor = nullptr;
    try {
        // The factory only lives for the parse; the skin does not refer to it.
        TunerControlFactory factory(&effect);
        registerDisplayControls(factory);
        JtSkin* skin = loadEmbeddedSkin(factory);
        if (!skin) return;
        editor = new (std::nothrow) JtEditor(&effect);
        if (!editor) {
            delete skin;
            return;
        }
        editor->attachSkin(skin);
        effect.attachEditor(editor, &kEditorHooks);
    } catch (...) {
        // A half-built editor is worse than none; the effect still works without it.
        if (editor && effect.getEditor() != editor) delete editor;
    }
}
#else
// Built without the editor: the effect has none.
void attachSkinnedEditor(TunerPlugin&) {}
#endif
