// The display settings of the quick translation window applied in one go.

#include "quickwindow/mainwindow.h"

#include "engine/enginechooserstatusbar.h"
#include "framework/uilanguage.h"
#include "platform/ui/resources.h"
#include "quickwindow/mainwindoweditview.h"
#include "quickwindow/panetext.h"

#include <QLayout>
#include <QMenuBar>
#include <QSplitter>

namespace {

// Brings the window in line with the stored display preferences: which of the two splitter layouts
// is active, whether the translation stands alone, the stay-on-top flag, status bar and menu.
// ApplyDisplaySettings reads both texts, moves the fActive pointers to the chosen layout and then
// lets showTranslationOnly make or delete the single pane. The later steps work through those
// pointers, so the order of its calls matters. ApplyDisplaySettings and UpdateMenuBar do nothing
// until the frame is created.
constexpr int kMenuWithoutTranslate = 4126;
constexpr int kMenuWithTranslate = 4127;
constexpr int kMinimumPane = 16;

} // namespace

void MainWindow::ApplyDisplaySettings() {
    if (!fFrameCreated)
        return;
    // DoIdleTask holds a translation back until this many ticks have passed since the last change
    // to the source text.
    fTickCount = DWORD(fPrefs.GetTypingPause());
    const bool wasSideBySide = fActiveSplitter == fSideBySide;
    // Both texts are read before the active pointers move; afterwards the panes of the other
    // layout would answer.
    const std::u16string source = GetSourceText();
    const std::u16string translation = PaneGetText(*GetTranslationPane(), 0, -1);

    const bool sideBySide = GetUseSplitterHandV();
    QSplitter* picked = sideBySide ? fSideBySide : fStacked;
    QSplitter* other = sideBySide ? fStacked : fSideBySide;
    const bool switched = picked != fActiveSplitter;
    fActiveSplitter = picked;
    fActiveSource = sideBySide ? fHVSource : fStackedSource;
    fActiveTranslation = sideBySide ? fHVTranslation : fStackedTranslation;
    other->hide();

    const bool translationOnly = GetTranslationPaneOnly();
    if (!translationOnly) {
        picked->show();
        UpdatePaneFonts(false);
        fActiveTranslation->SetReadOnly(true);
        fActiveSource->setFocus();
        SetActiveView(fActiveSource);
        if (switched && wasSideBySide != sideBySide) {
            // The other layout shows the same text, translated anew.
            CancelTranslation();
            UpdateStatus();
            // SetSourceText returns early for text equal to the current one, so the source is
            // emptied first. Without this the second call would do nothing and the new layout's
            // pane would keep its old content.
            SetSourceText(u"");
            SetSourceText(source);
        }
    }
    applyFloating();
    UpdateClipboardObserver();
    if (fStatusBar)
        fStatusBar->setVisible(GetShowStatusBar());
    showTranslationOnly(translationOnly);
    // A single pane made just now was filled from the new layout's translation pane, so the text
    // saved at the start replaces it.
    if (switched && translationOnly && fTranslationOnly)
        PaneSetText(*fTranslationOnly, translation);
    if (GetAutoResizeCommand() && !translationOnly)
        equalizeSplitter();
    UpdateMenuBar();
    RegisterTranslateHotKey();
}

void MainWindow::showTranslationOnly(bool only) {
    QLayout* layout = centralWidget()->layout();
    if (only && !fTranslationOnly) {
        // The text is carried over into the single pane here, and back into the splitter's pane
        // when that mode ends.
        const std::u16string text = PaneGetText(*fActiveTranslation, 0, -1);
        fActiveSplitter->hide();
        fTranslationOnly = new MainWindowEditView(this, false);
        layout->addWidget(fTranslationOnly);
        PaneSetText(*fTranslationOnly, text);
        fTranslationOnly->SetReadOnly(true);
        fTranslationOnly->setFocus();
        SetActiveView(fTranslationOnly);
        fTargetLanguage.clear();
        UpdatePaneFonts(false);
        return;
    }
    if (!only && fTranslationOnly) {
        const std::u16string text = PaneGetText(*fTranslationOnly, 0, -1);
        // The active view is let go before the delete, so that it does not point at a destroyed
        // pane.
        SetActiveView(nullptr);
        delete fTranslationOnly;
        fTranslationOnly = nullptr;
        PaneSetText(*fActiveTranslation, text);
        fActiveSplitter->show();
        fActiveSource->setFocus();
        SetActiveView(fActiveSource);
        fActiveTranslation->SetReadOnly(true);
        const QList<int> sizes = fActiveSplitter->sizes();
        // A first pane of size 0 would leave the source out of sight, so the space is halved. A
        // width of 601 gives 300 and 301; a width of 20 gives 16 for both, the minimum.
        if (!sizes.isEmpty() && sizes.front() == 0) {
            const int whole = fActiveSplitter->orientation() == Qt::Horizontal
                                  ? centralWidget()->width()
                                  : centralWidget()->height();
            const int half = std::max(kMinimumPane, whole / 2);
            fActiveSplitter->setSizes({half, std::max(kMinimumPane, whole - half)});
        }
        return;
    }
    // The single pane already exists, but the layout may have changed beneath it, so the splitter
    // now active is hidden too.
    if (only)
        fActiveSplitter->hide();
}

void MainWindow::applyFloating() {
    const bool floats = GetAppFloats();
    ChangeWindowFlag(Qt::WindowStaysOnTopHint, floats);
}

// Keeps the source panes of both layouts in step, so a later switch of layout finds the right
// state. A pane not yet made is skipped, and one already in that state is not repainted.
void MainWindow::updateSourceReadOnly() {
    const bool readOnly = fSourceInputLocked || GetSrcFromClipboard();
    for (MainWindowEditView* pane : {fHVSource, fStackedSource}) {
        if (pane && pane->IsReadOnly() != readOnly) {
            pane->SetReadOnly(readOnly);
            pane->viewport()->update();
        }
    }
}

void MainWindow::UpdateMenuBar() {
    if (!fFrameCreated)
        return;
    if (!GetShowMenuBar()) {
        menuBar()->clear();
        menuBar()->hide();
        return;
    }
    const bool automatic = fPrefs.GetBoolOr("AutoTranslate", true);
    // If the menu cannot be loaded, the bar keeps the visibility it had.
    if (LoadFrameMenu(
            ResourceName(automatic ? kMenuWithoutTranslate : kMenuWithTranslate, GetUILanguage())))
        menuBar()->show();
}
