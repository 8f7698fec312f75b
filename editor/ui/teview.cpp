// The side-by-side pane: what it answers about sentences, its font and code
// page, its focus, wheel, context menu and commands. Its rows are in
// teview_rows.cpp.

#include "editor/ui/teview.h"

#include "editor/document/sentencedatabase.h"
#include "editor/ui/scbparitition.h"
#include "editor/ui/tadocview_sidebyside.h"
#include "editor/ui/tadocviewcontroller.h"
#include "editor/ui/translatorassistantview.h"
#include "framework/codepages.h"
#include "framework/imecontrol.h"
#include "platform/led/chunkedarraytextstore.h"
#include "platform/ui/dialogcontrols.h"
#include "platform/ui/mdichildwnd.h"
#include "platform/ui/mdiframewnd.h"
#include "platform/ui/uiapplication.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFrame>
#include <QWheelEvent>

namespace {

// Both ends are included, so this covers three ids, which OnCmdMsg offers to the layout before the
// pane.
bool IsPrintCommand(UINT id) {
    return id >= 57607 && id <= 57609;
}

} // namespace

// The pane has no text yet: until BindTextStore attaches the store, methods that can be called
// early test PeekAtTextStore first.
TEView::TEView(TADocView_SideBySide& layout, SentenceDatabase& database, bool isSource)
    : TAStyledWordWrappedInteractor(&layout), fLayout(layout), fDatabase(database),
      fIsSource(isSource) {
    setFrameStyle(QFrame::NoFrame);
    SetDefaultWindowMargins(QMargins());
}

void TEView::BindTextStore(const QRect& place) {
    // Placed and in its font before it has text: its rows are estimated
    // once, at the width they are shown.
    setGeometry(place);
    ApplyPaneFont(eNoUpdate);
    PlaceWindowRect(place.size());
    // Each side has its own undo handler, so Undo in one pane takes back that side's edits.
    SetCommandHandler(&fDatabase.GetUndoHandler(fIsSource));
    SpecifyTextStore(&fDatabase.GetTextStore(fIsSource));
    // The marker starts as an empty range, which highlights nothing until SetWordHighlight moves
    // it. HookLosingTextStore takes it out again.
    GetTextStore().AddMarker(&fWordMarker, 0, 0, this);
}

// Detached here and not left to a base destructor: virtual calls still reach this class's
// overrides at this point, and the word marker is still alive.
TEView::~TEView() {
    SetCommandHandler(nullptr);
    SpecifyTextStore(nullptr);
}

void TEView::HookLosingTextStore() {
    // Must come before the base's hook, while the store can still be reached. The store would
    // otherwise keep a pointer to a marker that is a member of this pane.
    GetTextStore().RemoveMarker(&fWordMarker);
    fRows = nullptr;
    TAStyledWordWrappedInteractor::HookLosingTextStore();
}

std::shared_ptr<Partition> TEView::MakeDefaultPartition() {
    auto rows = std::make_shared<SCBParitition>(GetTextStore(), *this, fDatabase);
    rows->FinalConstruct();
    // A plain pointer for quick access; the returned shared pointer owns the rows.
    // HookLosingTextStore clears it so that it does not outlive them.
    fRows = rows.get();
    return rows;
}

UINT TEView::GetTextCodePage() {
    try {
        TADocViewController* controller = fLayout.GetController();
        if (controller == nullptr) {
            return 0;
        }
        return CodePageForLanguageW(fIsSource ? controller->GetSrcLanguage()
                                              : controller->GetTrgLanguage());
    } catch (...) {
        // A failure while asking for the language must not stop a paste, so the text is then read
        // with the default code page.
        return 0;
    }
}

ViewSelection TEView::GetSelectedSentenceRange() {
    const int32_t kind = fIsSource ? ViewSelection::kSource : ViewSelection::kTranslation;
    const size_t s = GetSelectionStart();
    const size_t e = GetSelectionEnd();
    const int32_t i = SentenceAt(s);
    const size_t start = SentenceStart(i);
    // Example: a selection from sentence 2 into the leading blanks of sentence 5 gives j = 5,
    // reduced to 4, and so a count of 3. If it ends in sentence 3, the count is 2 even among the
    // blanks.
    if (e > fDatabase.GetSentence(i).GetEnd(fIsSource)) {
        int32_t j = SentenceAt(e);
        // A selection that ends among the blanks a later sentence starts
        // with does not take that sentence in (the very next one it does).
        if (j > i + 1 && e <= VisibleStart(j)) {
            --j;
        }
        return {kind, i, -1, -1, j - i + 1};
    }
    // Offsets count from the start of the sentence: with a sentence at 100, a selection from 104
    // to 109 gives 4 and 9. A caret gives two equal offsets.
    return {kind, i, int32_t(s - start), int32_t(e - start), 1};
}

ViewSelection TEView::GetSentenceAtCursor() {
    if (PeekAtTextStore() == nullptr) {
        return {};
    }
    const size_t at = GetCharAtWindowLocation(viewport()->mapFromGlobal(QCursor::pos()));
    const int32_t i = SentenceAt(at);
    // The nearest character may belong to a sentence although the pointer is past its text. The
    // position right at the end still counts as inside.
    if (at > fDatabase.GetSentence(i).GetEnd(fIsSource)) {
        return {};
    }
    const int32_t offset = int32_t(at - SentenceStart(i));
    return {fIsSource ? ViewSelection::kSource : ViewSelection::kTranslation, i, offset, offset, 1};
}

void TEView::ApplyPaneFont(UpdateMode mode) {
    TADocViewController* controller = fLayout.GetController();
    if (controller == nullptr) {
        return;
    }
    const LOGFONTA font = fIsSource ? controller->GetSrcFont() : controller->GetTrgFont();
    // SetDefaultFont takes no update mode, so the wanted one is made the default for this call and
    // the old one is put back after it.
    const UpdateMode saved = GetDefaultUpdateMode();
    SetDefaultUpdateMode(RealUpdateMode(mode));
    SetDefaultFont(TextFontFromLogFont(font, Qt::black));
    SetDefaultUpdateMode(saved);
    if (hasFocus()) {
        SetIMEStateForLanguage(this, fIsSource ? controller->GetSrcLanguage()
                                               : controller->GetTrgLanguage());
    }
}

bool TEView::SetWordHighlight(size_t start, size_t end) {
    if (fWordMarker.GetStart() == start && fWordMarker.GetEnd() == end) {
        return false;
    }
    // The store shows the style change where the marker was and is.
    GetTextStore().SetMarkerRange(&fWordMarker, start, end);
    return true;
}

void TEView::SetSelection(size_t start, size_t end) {
    const size_t oldStart = GetSelectionStart();
    const size_t oldEnd = GetSelectionEnd();
    TAStyledWordWrappedInteractor::SetSelection(start, end);
    // Compares what the selection really became, not the arguments, so the layout hears of it only
    // when it changed.
    if (GetSelectionStart() != oldStart || GetSelectionEnd() != oldEnd) {
        fLayout.PaneSelectionChanged(*this);
    }
}

// Goes straight to the base class, so a command the layout hands to a pane this way does not come
// back to the layout.
bool TEView::OnOwnCmdMsg(UINT id, CommandCode code, CmdUI* ui) {
    return TAStyledWordWrappedInteractor::OnCmdMsg(id, code, ui);
}

bool TEView::OnCmdMsg(UINT id, CommandCode code, CmdUI* ui) {
    // Executing a print command goes to the layout first, ahead of any handler in the pane. Update
    // queries, and print commands the layout declines, take the usual way: pane, then layout.
    if (IsPrintCommand(id) && code == CommandCode::Execute &&
        fLayout.OnCmdMsgFromPane(id, code, ui)) {
        return true;
    }
    return OnOwnCmdMsg(id, code, ui) || fLayout.OnCmdMsgFromPane(id, code, ui);
}

void TEView::AfterInteractiveEdit() {
    fLayout.ProcessDirtySentences();
}

void TEView::focusInEvent(QFocusEvent* event) {
    TAStyledWordWrappedInteractor::focusInEvent(event);
    // Only a click moves the keyboard to another pane: focus that Qt passes
    // on by itself (a document window closed, restored, hidden or
    // activated) goes back to the pane the user left active in the
    // document window in front.
    if (event->reason() != Qt::MouseFocusReason) {
        // The return below skips PaneGotFocus for this pane. The leading pane gets its own focus
        // event, finds itself leading and reports there, so the focus does not bounce. With no
        // leading pane, this one keeps it.
        TEView* leading = LeadingPane();
        if (leading != nullptr && leading != this) {
            // A pane whose window is being shown again takes it once shown.
            auto lead = [leading] {
                if (leading->isVisible())
                    leading->setFocus(Qt::OtherFocusReason);
            };
            if (leading->isVisible())
                lead();
            else
                QMetaObject::invokeMethod(leading, lead, Qt::QueuedConnection);
            return;
        }
    }
    fLayout.PaneGotFocus(*this);
}

TEView* TEView::LeadingPane() const {
    UiApplication* app = UiApplication::Instance();
    auto* main = dynamic_cast<MDIFrameWnd*>(app != nullptr ? app->MainWindow() : nullptr);
    MDIChildWnd* front = main != nullptr ? main->MDIGetActive() : nullptr;
    // With no window in front, or with this pane inside it, the pane's own layout answers.
    // Otherwise the front window is asked, and a failed cast on the way gives null.
    if (front == nullptr || front->isAncestorOf(this))
        return fLayout.GetActivePane();
    auto* view = dynamic_cast<TranslatorAssistantView*>(front->GetActiveView());
    auto* layout =
        dynamic_cast<TADocView_SideBySide*>(view != nullptr ? view->GetLayout() : nullptr);
    return layout != nullptr ? layout->GetActivePane() : nullptr;
}

void TEView::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier) ||
        PeekAtTextStore() == nullptr) {
        // Qt passes an ignored wheel event on to the parent widget, so the layout can handle it.
        event->ignore();
        return;
    }
    WheelScroll(event->angleDelta().y());
    event->accept();
}

void TEView::WheelScroll(int delta) {
    if (delta == 0) {
        return;
    }
    // Turning the wheel the other way discards the unfinished part of a notch, so the reverse
    // movement answers at once.
    if ((delta > 0) != (fWheelRemainder > 0) && fWheelRemainder != 0) {
        fWheelRemainder = 0;
    }
    fWheelRemainder += delta;
    // Fine-grained wheels send less than 120 at a time: three deltas of 50 add up to 150, which
    // makes one notch and leaves 30. Division truncates towards zero, so it works alike for
    // negative deltas.
    const int notches = fWheelRemainder / 120;
    fWheelRemainder %= 120;
    if (notches == 0) {
        return;
    }
    // No more rows a notch than the window shows.
    int shown = 0;
    int64_t used = 0;
    RowReference row = GetTopRowInWindow();
    // Counts the rows from the top that fit whole: in a window 100 high, rows of 30, 30 and 50
    // give 2. A first row taller than the window gives 0, which is raised to 1 below so that the
    // wheel still moves.
    while (row.element != nullptr && used + GetRowHeight(row) <= GetWindowRect().height()) {
        used += GetRowHeight(row);
        ++shown;
        if (!GetNextRowReference(row)) {
            break;
        }
    }
    const int lines = std::min(QApplication::wheelScrollLines(), std::max(1, shown));
    // The offset lines this pane up with the other one; it is dropped before the pane scrolls by
    // whole rows on its own.
    if (!fLayout.IsActivePane(*this)) {
        SetDrawingOffset(0);
    }
    // A positive delta scrolls towards the start of the text, hence the minus sign.
    ScrollByRows(-notches * lines);
}

void TEView::contextMenuEvent(QContextMenuEvent* event) {
    TADocViewController* controller = fLayout.GetController();
    QWidget* target = controller != nullptr ? controller->GetCView() : nullptr;
    if (target == nullptr || PeekAtTextStore() == nullptr) {
        event->ignore();
        return;
    }
    QPoint global = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // From the keyboard: at the caret, or at the end of the selection.
        ScrollToSelection();
        // The selection was scrolled into view first, so that its location lies in the window and
        // the menu opens just below it.
        const size_t start = GetSelectionStart();
        const size_t end = GetSelectionEnd();
        const QRect at = GetCharWindowLocation(start == end ? start : end);
        global = viewport()->mapToGlobal(at.bottomLeft());
    }
    // The menu belongs to the hosting window, so it gets a new event with the position in its own
    // coordinates. The event queue takes ownership of it and delivers it after this handler has
    // returned.
    QApplication::postEvent(
        target, new QContextMenuEvent(event->reason(), target->mapFromGlobal(global), global));
    event->accept();
}

// The `true` settles the side for good: each choice by fIsSource in TEView then picks the source
// store, undo handler, font and language.
SrcTEView::SrcTEView(TADocView_SideBySide& layout, SentenceDatabase& database)
    : TEView(layout, database, true) {
    setObjectName(QStringLiteral("SrcTEView"));
    SetDlgCtrlID(this, kWindowId);
}

// The counterpart for the translation, with its own window id so that the two panes can be told
// apart.
TrgTEView::TrgTEView(TADocView_SideBySide& layout, SentenceDatabase& database)
    : TEView(layout, database, false) {
    setObjectName(QStringLiteral("TrgTEView"));
    SetDlgCtrlID(this, kWindowId);
}
