#pragma once
// The editor's print preview: the platform's preview with its tool bar in
// the UI language and a one-or-two-pages button that says so too.

#include "platform/ui/printpreviewview.h"

class MyLocalizedPreviewView : public PrintPreviewView {
public:
    static constexpr int kEnglishToolBar = 111;
    static constexpr int kJapaneseToolBar = 112;

    using PrintPreviewView::PrintPreviewView;

    // The tool bar of the UI language (registered on first use).
    static std::string ToolBarTemplate();

protected:
    void OnUpdateNumPageChange(CmdUI& ui) override;
};
