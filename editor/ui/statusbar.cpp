/*
 * Sets up the engine chooser's bar with the editor's four panes and takes its prompt texts from
 * the editor's own command prompts.
 */
#include "editor/ui/statusbar.h"

#include "editor/ui/editorcommandids.h"
#include "editor/ui/editorcommandprompts.h"

StatusBar::StatusBar() : EngineChooserStatusBar(kChooserPaneWidth) {}

bool StatusBar::Create(QMainWindow* parent) {
    return EngineChooserStatusBar::Create(
        parent, {0, ID_STATUS_BACKGROUND, ID_STATUS_SELECTION, ID_STATUS_ENGINE_CHOOSER}, nullptr);
}

std::string StatusBar::GetPromptText(UINT id) {
    return GetEditorCommandPromptText(id);
}
