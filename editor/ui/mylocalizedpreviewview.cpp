/*
 * Chooses the preview's tool bar by the UI language and keeps the caption of the one-or-two-page
 * button in step with the view. The tool bars are registered once, while the caption is set again
 * on each update and so replaces the text registered for that button.
 */
#include "editor/ui/mylocalizedpreviewview.h"

#include "framework/uilanguage.h"
#include "platform/ui/resources.h"

std::string MyLocalizedPreviewView::ToolBarTemplate() {
    const std::string english = std::to_string(kEnglishToolBar);
    const std::string japanese = std::to_string(kJapaneseToolBar);
    // Both are registered together, so finding the English one answers for the Japanese one too.
    if (FindDialogTemplate(english) == nullptr) {
        RegisterToolBar(english, EnglishToolBarTexts());
        RegisterToolBar(japanese,
                        {QString::fromUtf8("印刷(&P)..."), QString::fromUtf8("次ページ(&N)"),
                         QString::fromUtf8("前ページ(&V)"), QString::fromUtf8("２頁表示(&T)"),
                         QString::fromUtf8("拡大(&I)"), QString::fromUtf8("縮小(&Z)"),
                         QString::fromUtf8("閉じる(&C)")});
    }
    switch (GetUILanguage()) {
    case kUILanguageEnglish:
        return english;
    case kUILanguageJapanese:
        return japanese;
    default:
        return std::to_string(kDefaultToolBar);
    }
}

void MyLocalizedPreviewView::OnUpdateNumPageChange(CmdUI& ui) {
    PrintPreviewView::OnUpdateNumPageChange(ui);
    const bool japanese = GetUILanguage() == kUILanguageJapanese;
    // The caption names the view a click leads to, not the one shown.
    if (IsTwoPage()) {
        ui.SetText(japanese ? QString::fromUtf8("１頁表示(&O)") : QStringLiteral("&One Page"));
    } else {
        ui.SetText(japanese ? QString::fromUtf8("２頁表示(&T)") : QStringLiteral("&Two Page"));
    }
}
