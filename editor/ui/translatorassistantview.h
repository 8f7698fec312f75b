#pragma once
// The view of an editor document window: a thin window that owns the
// side-by-side layout, keeps it covering its client area, and answers the
// layout's questions from its document. The document's requests that
// concern "the view" (the selection, the selected text, showing a sentence,
// fonts and the word highlight) go through it to the layout.

#include "editor/document/translatorassistantviewinterface.h"
#include "editor/ui/tadocviewcontroller.h"
#include "platform/ui/view.h"

#include <functional>

class TADocView;
class TADocView_SideBySide;

class TranslatorAssistantView : public View,
                                public TADocViewController,
                                public TranslatorAssistantViewInterface {
public:
    TranslatorAssistantView();
    ~TranslatorAssistantView() override;

    // Where the panes' context menu opens: the program shows its menu at the
    // screen point. Without one nothing opens.
    static void SetContextMenuHandler(std::function<void(int x, int y)> handler);

    TADocView* GetLayout() const;
    TADocView_SideBySide* GetSideBySideLayout() const { return fLayout; }
    // The name the workspace keeps for the layout.
    std::string GetLayoutName() const { return "DefaultView"; }
    // A new window for the document, made by its template and shown.
    static void OpenAnotherWindow(TranslatorAssistantDoc* document);

    // TranslatorAssistantViewInterface: the layout's answers, the empty ones
    // without a layout.
    ViewSelection GetSelection() override;
    std::u16string GetSelectedText(int32_t side, bool wholeWord) override;
    void SelectSentence(int32_t index) override;
    void HighlightCorrespondingWords() override;
    void RefreshPaneFonts() override;
    void ExportSentencePairs(const std::string& path, bool asHTML, const std::string& srcFontFace,
                             const std::string& trgFontFace) override;
    void SelectSrcRange(int32_t index, int32_t from, int32_t to, bool scroll) override;
    void SelectTrgRange(int32_t index, int32_t from, int32_t to, bool scroll) override;
    void ActivateTrgPane() override;

    // TADocViewController: from the document.
    SentenceDatabase& GetSentenceDatabase() override;
    TranslatorAssistantDoc* GetDocument() override;
    QWidget* GetCView() override { return this; }
    StyleDatabase& GetSrcStyleDatabase() override;
    StyleDatabase& GetTrgStyleDatabase() override;
    ChunkedArrayTextStore& GetSrcTextStore() override;
    ChunkedArrayTextStore& GetTrgTextStore() override;
    void ResetSelection(int32_t unused) override;
    LOGFONTA GetSrcFont() override;
    LOGFONTA GetTrgFont() override;
    std::u16string GetSrcLanguage() override;
    std::u16string GetTrgLanguage() override;
    ComPtr<IDispatch> GetEngine() override;
    ComPtr<IDispatch> GetEnginePreferences() override;
    Span GetCorrespondingWord(bool source) override;
    Span GetSelectedSentencesSpan(bool source) override;

    // View
    // Opening a window never marks the document modified.
    void OnInitialUpdate() override;
    void OnActivateView(bool activate, View* activated, View* deactivated) override;
    void OnActivateFrame(UINT state, MDIChildWnd* frame) override;
    void OnDestroy() override;
    // The layout's route first (its active pane, itself), then the view's
    // own and its document's.
    bool OnCmdMsg(UINT id, CommandCode code, CmdUI* ui) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void CreateLayout();
    void DeleteLayout();

    TADocView_SideBySide* fLayout = nullptr;
};
