/*
 * Ties one pane's editing, selection, mouse, focus and drop events to the window that owns both
 * panes. A selection change ends in HilightFromSelection, which asks the window's finder for the
 * records at both ends of the selection and hands the same pair to ApplyHighlights of both panes.
 * The underlines themselves are two markers in each pane's own text store, so they are set as
 * ranges there. An edit of the source pane is announced twice: the translation is cancelled before
 * the text changes, and the window is told of the new text afterwards.
 */
#include "quickwindow/mainwindoweditview.h"

#include "framework/fontprefs.h"
#include "platform/led/textfont.h"
#include "platform/win/codepage.h"
#include "quickwindow/mainwindow.h"
#include "quickwindow/panetext.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include <algorithm>

namespace {

const QColor kReadOnlyBackground(223, 223, 223);

// The length of an engine-form text in the pane's form.
size_t paneLength(const std::u16string& text) {
    size_t length = text.size();
    // A CR LF pair counts once, a lone CR or LF in full: "a\r\nb" has size 4 and gives 3. Writing
    // the test as i + 1 < size() keeps an empty text from wrapping round, as size() - 1 would.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == u'\r' && text[i + 1] == u'\n')
            --length;
    }
    return length;
}

// The local files a drag carries; none when it carries no file list.
QStringList droppedFiles(const QMimeData& data) {
    QStringList files;
    if (!data.hasUrls())
        return files;
    for (const QUrl& url : data.urls()) {
        // Links that are not local files are left out, so a drag with only web links gives an
        // empty list and is then handled like dropped text.
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

// Only the ending of the name decides, in either case, so "NOTES.TXT" passes whatever it contains.
bool isTextFile(const QString& path) {
    return path.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
}

} // namespace

MainWindowEditView::MainWindowEditView(MainWindow* window, bool sourcePane, QWidget* parent)
    : SnStyledWordWrappedInteractor(parent), fWindow(window), fSourcePane(sourcePane) {
    ChunkedArrayTextStore& store = GetOwnTextStore();
    // The store is given the addresses of member markers. Both start as 0 to 0, the same empty
    // range ApplyHighlights uses to clear an underline.
    store.AddMarker(&fWordMarker, 0, 0, this);
    store.AddMarker(&fSentenceMarker, 0, 0, this);
    setAcceptDrops(true);
    // The hover tip follows the pointer without a button held.
    viewport()->setMouseTracking(true);
}

// The markers are members and die before the base class part does, so they have to leave the store
// here, while they still exist.
MainWindowEditView::~MainWindowEditView() {
    Marker* markers[] = {&fWordMarker, &fSentenceMarker};
    GetOwnTextStore().RemoveMarkers(markers, 2);
}

void MainWindowEditView::SetLanguageFont(const std::string& language) {
    fLanguage = language;
    SetDefaultFont(TextFontFromLogFont(GetFontPref(language, true)));
    viewport()->update();
}

void MainWindowEditView::mouseMoveEvent(QMouseEvent* event) {
    SnStyledWordWrappedInteractor::mouseMoveEvent(event);
    // A pointer inside the tip leaves it up. Anywhere else the old tip goes first and the window
    // then checks the hover afresh. The position is in screen coordinates, so GetTipRect must
    // answer in them too.
    if (!fWindow->GetTipRect().contains(event->globalPosition().toPoint())) {
        fWindow->HideTip();
        fWindow->CheckHover();
    }
}

void MainWindowEditView::SetSelection(size_t start, size_t end) {
    fWindow->HideTip();
    // The base has to store the new range first, because HilightFromSelection reads it back
    // through GetSelectionStart and GetSelectionEnd.
    SnStyledWordWrappedInteractor::SetSelection(start, end);
    HilightFromSelection(false);
}

void MainWindowEditView::AboutToUpdateText(const UpdateInfo& updateInfo) {
    SnStyledWordWrappedInteractor::AboutToUpdateText(updateInfo);
    // Being built as a source pane is not enough: only the pane the window currently reports as
    // its source may stop the translation.
    if (fSourcePane && fWindow->GetSourcePane() == this)
        fWindow->CancelTranslation();
}

void MainWindowEditView::DidUpdateText(const UpdateInfo& updateInfo) {
    SnStyledWordWrappedInteractor::DidUpdateText(updateInfo);
    fWindow->HideTip();
    // A change of the translation refreshes from the source pane's selection, not from this
    // pane's, and forces it: the same words may now lie elsewhere in the new text. It is held back
    // while the window replaces this pane's text.
    if (fSourcePane) {
        if (fWindow->GetSourcePane() == this)
            fWindow->OnSourceTextChanged();
    } else if (fReplacing == 0 && fWindow->GetSourcePane()) {
        fWindow->GetSourcePane()->HilightFromSelection(true);
    }
}

void MainWindowEditView::HilightFromSelection(bool force) {
    // The count belongs to this pane alone, so replacing text here does not hold back a call made
    // on the other pane.
    if (fReplacing != 0 || !fWindow->IsWordCorrespondenceEnabled())
        return;
    MainWindowEditView* source = fWindow->GetSourcePane();
    MainWindowEditView* translation = fWindow->GetTranslationPane();
    if (this != source && this != translation)
        return;
    const bool inSource = this == source;
    if (fWindow->GetSentences().empty()) {
        // Nothing to look up: only underlines still shown go.
        if (fFirst.sentenceIndex < 0 && fLast.sentenceIndex < 0 && !force)
            return;
        // With no sentences ApplyHighlights takes its clearing branch whatever the records hold,
        // since no index lies below a size of 0.
        for (MainWindowEditView* pane : {source, translation}) {
            if (pane)
                pane->ApplyHighlights(Correspondence(), Correspondence());
        }
        return;
    }
    const CorrespondenceFinder finder = fWindow->MakeCorrespondenceFinder();
    Correspondence first;
    const size_t start = GetSelectionStart();
    const size_t end = GetSelectionEnd();
    size_t at = start;
    bool found = finder.Find(first, inSource, uint32_t(at));
    // Walks right until a position has a record, trying the end itself too. For a selection from 3
    // to 6 with the first record at 5 it tries 3, 4 and 5. A bare caret gets just the one lookup
    // above.
    while (!found && at < end) {
        ++at;
        found = finder.Find(first, inSource, uint32_t(at));
    }
    Correspondence last = first;
    // Here the search used up the selection, so one record serves as both first and last. If
    // nothing was found, the update is forced even when the empty record equals the kept one.
    if (at == end) {
        if (!found)
            force = true;
    } else {
        // The test comes before the decrement, so with at 5 and end 9 the positions tried are 8,
        // 7, 6 and 5. It also ends properly when at is 0, though the index is unsigned.
        for (size_t back = end; back-- > at;) {
            if (finder.Find(last, inSource, uint32_t(back)))
                break;
        }
    }
    // Only source positions and the first word's index are compared. A change that moves just the
    // target positions counts as the same, so callers that know of one must pass force.
    const bool same = first.srcWordStart == fFirst.srcWordStart &&
                      first.sentenceSrcStart == fFirst.sentenceSrcStart &&
                      last.srcWordStart == fLast.srcWordStart &&
                      last.sentenceSrcStart == fLast.sentenceSrcStart &&
                      first.wordIndex == fFirst.wordIndex;
    if (same && !force)
        return;
    if (source)
        source->ApplyHighlights(first, last);
    if (translation)
        translation->ApplyHighlights(first, last);
    // The other pane shows its sentence; without one it stays where it is.
    MainWindowEditView* other = inSource ? translation : source;
    if (other) {
        size_t from = 0;
        size_t to = 0;
        other->GetSentenceHighlight(&from, &to);
        if (to > from)
            other->ScrollToShowRange(from, to);
    }
}

void MainWindowEditView::ApplyHighlights(const Correspondence& first, const Correspondence& last) {
    fFirst = first;
    fLast = last;
    ChunkedArrayTextStore& store = GetOwnTextStore();
    const size_t length = store.GetLength();
    // Limits a range to the text now in the pane: with length 10, a range from 12 to 20 becomes 10
    // to 10. The minimum must come first, because std::clamp needs its lower bound not above its
    // upper one. An unchanged marker is not set again.
    auto place = [&](Marker& marker, size_t from, size_t to) {
        from = std::min(from, length);
        to = std::clamp(to, from, length);
        if (marker.GetStart() != from || marker.GetEnd() != to)
            store.SetMarkerRange(&marker, from, to);
    };
    const std::vector<TranslatedSentence>& sentences = fWindow->GetSentences();
    // The last record's index is used on the list below, so one past the end clears both
    // underlines just as a negative one does.
    if (first.sentenceIndex < 0 || last.sentenceIndex < 0 ||
        size_t(last.sentenceIndex) >= sentences.size()) {
        place(fSentenceMarker, 0, 0);
        place(fWordMarker, 0, 0);
        Refresh();
        return;
    }
    // From the first sentence to the last the range would run backwards in the translation, so
    // neither marker is moved, though both records are already kept.
    if (first.sentenceTrgStart > last.sentenceTrgStart) {
        Refresh();
        return;
    }
    const TranslatedSentence& sentence = sentences[size_t(last.sentenceIndex)];
    if (fSourcePane) {
        // The end is the last sentence's start plus its length in the pane. If it starts at 20 and
        // its source is "Hi.\r\n", the five engine characters count as four and the range ends at
        // 24.
        place(fSentenceMarker, first.sentenceSrcStart,
              last.sentenceSrcStart + paneLength(sentence.source));
        // A word is underlined only when both ends of the selection fall on the same one; a
        // selection over several words keeps just the sentence underline.
        if (first.srcWordStart == last.srcWordStart && first.word)
            place(fWordMarker, first.srcWordStart,
                  last.srcWordStart + paneLength(last.altWord.sourceWord));
        else
            place(fWordMarker, 0, 0);
    } else {
        place(fSentenceMarker, first.sentenceTrgStart,
              last.sentenceTrgStart + paneLength(sentence.translation));
        // Target positions are compared here, so two source words with one translated position
        // still get a word underline in this pane while the source pane shows none.
        if (first.trgWordStart == last.trgWordStart && first.word)
            place(fWordMarker, first.trgWordStart,
                  last.trgWordStart + paneLength(last.altWord.translation));
        else
            place(fWordMarker, 0, 0);
    }
    Refresh();
}

void MainWindowEditView::GetSentenceHighlight(size_t* start, size_t* end) const {
    fSentenceMarker.GetRange(start, end);
}

void MainWindowEditView::GetWordHighlight(size_t* start, size_t* end) const {
    fWordMarker.GetRange(start, end);
}

void MainWindowEditView::EraseBackground(QPainter& painter, const QRect& rect, bool printing) {
    // Printing goes to the base class even for a read-only pane, which keeps the grey off the
    // paper.
    if ((IsReadOnly() || !isEnabled()) && !printing) {
        painter.fillRect(rect, kReadOnlyBackground);
        return;
    }
    SnStyledWordWrappedInteractor::EraseBackground(painter, rect, printing);
}

void MainWindowEditView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    fWindow->OnShowContextMenu(event->globalPos());
}

void MainWindowEditView::focusInEvent(QFocusEvent* event) {
    fWindow->SetActiveView(this);
    SnStyledWordWrappedInteractor::focusInEvent(event);
}

void MainWindowEditView::focusOutEvent(QFocusEvent* event) {
    GetUndoHandler().BreakInGroupedCommands();
    SnStyledWordWrappedInteractor::focusOutEvent(event);
}

bool MainWindowEditView::AcceptsDrop(const QMimeData& data) const {
    if (IsReadOnly() || !fSourcePane)
        return false;
    const QStringList files = droppedFiles(data);
    // Once local files are present they alone decide: two files or one .pdf are refused even if
    // the drag also carries text.
    if (data.hasUrls() && !files.isEmpty())
        return files.size() == 1 && isTextFile(files.front());
    return data.hasText() || data.hasUrls();
}

void MainWindowEditView::dragEnterEvent(QDragEnterEvent* event) {
    if (!AcceptsDrop(*event->mimeData())) {
        event->ignore();
        return;
    }
    // Plain text is left to the base class, which also handles its drop; a file is accepted here
    // because dropEvent loads it itself.
    if (droppedFiles(*event->mimeData()).isEmpty())
        SnStyledWordWrappedInteractor::dragEnterEvent(event);
    else
        event->acceptProposedAction();
}

void MainWindowEditView::dragMoveEvent(QDragMoveEvent* event) {
    if (!AcceptsDrop(*event->mimeData())) {
        event->ignore();
        return;
    }
    if (droppedFiles(*event->mimeData()).isEmpty())
        SnStyledWordWrappedInteractor::dragMoveEvent(event);
    else
        event->acceptProposedAction();
}

void MainWindowEditView::dropEvent(QDropEvent* event) {
    const QStringList files = droppedFiles(*event->mimeData());
    if (files.isEmpty()) {
        SnStyledWordWrappedInteractor::dropEvent(event);
        return;
    }
    // The order matters: the second call does the loading, so it must not run for a refused drop.
    // A failed load is reported to the drag's source as not taken.
    if (!AcceptsDrop(*event->mimeData()) ||
        !LoadTextFileIntoPane(QFile::encodeName(files.front()).toStdString(), *this)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}
