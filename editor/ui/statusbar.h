#pragma once
// The editor's status bar: the message pane, the active document's
// background status (23402), the kind of its selection (23403) and the
// engine chooser (23401), whose pane is 35 pixels wide.

#include "engine/enginechooserstatusbar.h"

class StatusBar : public EngineChooserStatusBar {
public:
    static constexpr int kChooserPaneWidth = 35;
    // Pane indexes.
    static constexpr int kBackgroundPane = 1;
    static constexpr int kSelectionPane = 2;
    static constexpr int kChooserPane = 3;

    StatusBar();

    // The four panes, no engine owner yet.
    bool Create(QMainWindow* parent);
    // The editor's prompts.
    std::string GetPromptText(UINT id) override;
};
