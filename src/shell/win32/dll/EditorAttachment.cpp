#include "shell/win32/dll/EditorAttachment.h"

#if ORVANE_HAS_EDITOR
#include <new>

#include "controls/JtControlLibraries.h"
#include "editor/JtEditor.h"
#include "shell/JtPlugin.h"
#include "skin/JtSkin.h"
#include "skin/JtSkinParser.h"

namespace {
// The effect knows its editor only as an AEffEditor; these are the only editors it is given.
void requestEditorUpdate(AEffEditor* editor) { static_cast<JtEditor*>(editor)->requestUpdate(); }
void updateEditor(AEffEditor* editor) { static_cast<JtEditor*>(editor)->update(); }
const JtPlugin::EditorHooks kEditorHooks = {requestEditorUpdate, updateEditor};
}  // namespace

void attachSkinnedEditor(JtPlugin& effect, const JtCreatorTable* ownControls) {
    JtEditor* editor = nullptr;
    try {
        // The factory only lives for the parse; the skin does not refer to it.
        JtControlFactory factory(&effect, kFrameworkControls, ownControls ? *ownControls : JtCreatorTable{});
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
void attachSkinnedEditor(JtPlugin&, const JtCreatorTable*) {}
#endif
