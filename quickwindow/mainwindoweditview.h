#pragma once
// One pane of the quick translation window, source or translation: it
// tells the window when its text is about to change and has changed (the
// translation stops and becomes due again), underlines the sentence and
// the word at its selection and their counterparts in the other pane, shows
// a grey background while read-only, takes one dropped .txt file or dropped
// text, and opens the window's context menu.

#include "quickwindow/correspondence.h"
#include "quickwindow/snhilightstylemarker.h"
#include "quickwindow/snstyledwordwrappedinteractor.h"

#include <cstdint>
#include <string>

class MainWindow;
class QMimeData;

class MainWindowEditView : public SnStyledWordWrappedInteractor {
public:
    MainWindowEditView(MainWindow* window, bool sourcePane, QWidget* parent = nullptr);
    ~MainWindowEditView() override;

    bool IsSourcePane() const { return fSourcePane; }

    // Refreshes the underlines of both panes from this pane's selection;
    // `force` even when the words under it are the same as before.
    void HilightFromSelection(bool force);
    // Keeps the two records and places this pane's underlines from them.
    void ApplyHighlights(const Correspondence& first, const Correspondence& last);
    // The ranges of the two underlines.
    void GetSentenceHighlight(size_t* start, size_t* end) const;
    void GetWordHighlight(size_t* start, size_t* end) const;

    // The pane's font becomes the shared font of the language (8-bit name).
    void SetLanguageFont(const std::string& language);
    const std::string& GetLanguage() const { return fLanguage; }

    // While the window itself replaces the pane's text, the pane does not
    // react to its own selection changes. Balanced calls.
    void BeginReplacing() { ++fReplacing; }
    void EndReplacing() { --fReplacing; }
    int32_t ReplacementCount() const { return fReplacing; }

    void SetSelection(size_t start, size_t end) override;
    void AboutToUpdateText(const UpdateInfo& updateInfo) override;
    void EraseBackground(QPainter& painter, const QRect& rect, bool printing) override;

    // Whether a drop of `data` would be taken: never by the translation
    // pane or a read-only one; files only as exactly one ".txt" file.
    bool AcceptsDrop(const QMimeData& data) const;

protected:
    void DidUpdateText(const UpdateInfo& updateInfo) override;

    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    MainWindow* fWindow;
    bool fSourcePane;
    int32_t fReplacing = 0;
    WordHilightStyleMarker fWordMarker;
    SentenceHilightStyleMarker fSentenceMarker;
    Correspondence fFirst;
    Correspondence fLast;
    std::string fLanguage;
};
