/*
 * Shows a document's source and translation in two panes and keeps them in step. Attaching
 * registers the layout with the sentence database, makes both panes and activates one; detaching
 * unregisters it and deletes them. The database's callbacks mark what changed in the panes, and
 * ProcessDirtySentences has them work through the marks. The active pane leads: the scroll bar
 * moves it, and SynchroniseScrolling places the other pane to match. Commands try the active pane,
 * then the layout, then the host window.
 */
#include "editor/ui/tadocview_sidebyside.h"

#include "editor/document/sentencedatabase.h"
#include "editor/ui/editorcommandids.h"
#include "editor/ui/editorsentencedatabaseui.h"
#include "editor/ui/printjob.h"
#include "editor/ui/sidebysideprinting.h"
#include "editor/ui/tadocviewcontroller.h"
#include "editor/ui/teview.h"
#include "framework/imecontrol.h"
#include "platform/led/chunkedarraytextstore.h"
#include "platform/ui/longwork.h"

#include <QCursor>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>

#include <algorithm>
#include <optional>

namespace {

// The panes of texts this long (both sides' units) take tens of
// milliseconds to lay out.
constexpr size_t kLongLayoutUnits = size_t(1) << 20;

// A Windows rectangle: left, top and the right and bottom that lie outside.
QRect FromEdges(int left, int top, int right, int bottom) {
    // A window too small for its margins gives width or height 0 instead of a negative one: left 8
    // and right 0 become width 0.
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

} // namespace

TADocView_SideBySide::TADocView_SideBySide() : fScrollBar(new QScrollBar(Qt::Vertical, this)) {
    // Qt no longer clears the widget before painting, so paintEvent has to fill whatever the panes
    // leave uncovered.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // SetScrollBarState raises fSettingScrollBar while it writes to the bar. Without that test, a
    // position the pane has just reported would come back and scroll it again.
    QObject::connect(fScrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        // The bar moves the active pane (which then leads the other).
        if (!fSettingScrollBar && fActivePane != nullptr) {
            fActivePane->ScrollToVerticalPosition(value, TextImager::eDelayedUpdate);
        }
    });
    Commands().OnCommand(ID_TOGGLE_PANE, [this] { OnTogglePane(); });
    Commands().OnUpdate(ID_TOGGLE_PANE, [this](CmdUI& ui) { ui.Enable(fSrcPane != nullptr); });
    Commands().OnCommand(ID_FILE_PRINT, [this] { OnFilePrint(false); });
    Commands().OnCommand(ID_FILE_PRINT_DIRECT, [this] { OnFilePrint(true); });
    Commands().OnCommand(ID_FILE_PRINT_PREVIEW, [this] {
        // Should the layout be destroyed before the callback runs, the pointer reads null and no
        // print job starts.
        QPointer<TADocView_SideBySide> layout(this);
        RunPrintPreview(std::make_unique<SideBySidePrinting>(*this), this, [layout] {
            if (layout) {
                layout->OnFilePrint(false);
            }
        });
    });
}

void TADocView_SideBySide::OnFilePrint(bool direct) {
    SideBySidePrinting printing(*this);
    RunPrintJob(printing, this, direct, printing.DocumentTitle());
}

TADocView_SideBySide::~TADocView_SideBySide() {
    // Detaching has to happen here, while this class's override and fields still exist; from a
    // base destructor the virtual call would no longer reach them.
    SetController(nullptr, nullptr);
}

// Needs an attached controller, because the pane is built on its database. The pane lives until
// DestroyPanes deletes it.
TEView* TADocView_SideBySide::MakePane(bool source) {
    SentenceDatabase& database = GetController()->GetSentenceDatabase();
    TEView* pane = source ? static_cast<TEView*>(new SrcTEView(*this, database))
                          : static_cast<TEView*>(new TrgTEView(*this, database));
    pane->show();
    pane->BindTextStore(source ? SrcPaneRect() : TrgPaneRect());
    return pane;
}

// SetController stores the new controller before it calls this, so GetController is not null here.
// The panes must exist and one must be active before the selection is applied, because the
// selection goes to the active pane.
void TADocView_SideBySide::CreateTextViews(const ViewSelection* selection) {
    TADocViewController* controller = GetController();
    // Null when the host window is no command target; OnHostCmdMsg then reports its commands as
    // not handled.
    fHostCommands = dynamic_cast<CommandTarget*>(controller->GetCView());
    setParent(controller->GetCView());
    // It covers its host's client area, as the host keeps it.
    setGeometry(controller->GetCView()->rect());
    show();
    SentenceDatabase& database = controller->GetSentenceDatabase();
    database.AddWatcher(this);
    database.SetUserInterface(&EditorSentenceDatabaseUI::Get());
    // A long document's pane takes a while to lay out: the window answers
    // between the two.
    const size_t units =
        database.GetSrcTextStore().GetLength() + database.GetTrgTextStore().GetLength();
    std::optional<LongWork> work;
    if (units >= kLongLayoutUnits)
        work.emplace(units);
    // Until the second pane is made, fTrgPane is null while events may already arrive, so handlers
    // have to test each pane pointer.
    fSrcPane = MakePane(true);
    if (work)
        work->Advance(database.GetSrcTextStore().GetLength());
    fTrgPane = MakePane(false);
    // The source pane's gaps were laid out before the translation existed.
    fSrcPane->InvalidateLaidOutRows();
    LayOutPanes();
    ActivatePane(fSrcPane);
    if (selection == nullptr || selection->kind == ViewSelection::kNone) {
        return;
    }
    // The source pane was activated just above, so a single toggle makes the translation pane the
    // active one.
    if (selection->kind == ViewSelection::kTranslation) {
        OnTogglePane();
    }
    if (fActivePane == nullptr) {
        return;
    }
    TEView& pane = *fActivePane;
    const int32_t index = std::clamp(selection->sentence, 0, database.GetSentenceCount() - 1);
    const size_t start = pane.SentenceStart(index);
    const size_t end = database.GetSentence(index).GetEnd(pane.IsSource());
    // An empty selection here is what remains when the request names no single sentence, has no
    // start (-1) or is of a kind without a text range.
    size_t from = pane.VisibleStart(index);
    size_t to = from;
    if (selection->count == 1 && selection->from != -1 &&
        (selection->kind == ViewSelection::kSource ||
         selection->kind == ViewSelection::kTranslation)) {
        // Both offsets count from the sentence's start.
        from = std::min(start + size_t(std::max(0, selection->from)), end);
        // Keeps the range inside the sentence and never reversed. With a sentence from 100 to 120,
        // offsets 5 and 40 give 105 to 120, and offsets 5 and 2 give the empty range at 105.
        to = std::clamp(start + size_t(std::max(0, selection->to)), from, end);
    }
    pane.SetSelection(from, to);
    pane.ScrollToShowRange(from, to);
}

void TADocView_SideBySide::DetachFromController() {
    // Unregistering comes before the panes are destroyed, so the database does not call a layout
    // that is being taken apart.
    if (TADocViewController* controller = GetController()) {
        controller->GetSentenceDatabase().RemoveWatcher(this);
    }
    fHostCommands = nullptr;
    DestroyPanes();
    hide();
}

void TADocView_SideBySide::DestroyPanes() {
    TEView* src = fSrcPane;
    TEView* trg = fTrgPane;
    // The fields are cleared before the deletes, because destroying a pane can move the focus and
    // call back into the layout. Such a call then finds null rather than a pane that is half
    // destroyed.
    fSrcPane = fTrgPane = fActivePane = nullptr;
    delete src;
    delete trg;
}

TEView* TADocView_SideBySide::GetOtherPane(const TEView& pane) const {
    if (&pane == fSrcPane) {
        return fTrgPane;
    }
    return &pane == fTrgPane ? fSrcPane : nullptr;
}

ViewSelection TADocView_SideBySide::GetSelection() {
    return fActivePane != nullptr ? fActivePane->GetSelectedSentenceRange() : ViewSelection{};
}

ViewSelection TADocView_SideBySide::GetSentenceUnderCursor() {
    for (TEView* pane : {fSrcPane, fTrgPane}) {
        // The cursor position is in screen coordinates, so the pane's rectangle is moved there
        // before the test.
        if (pane != nullptr && pane->isVisible() &&
            QRect(pane->mapToGlobal(QPoint(0, 0)), pane->size()).contains(QCursor::pos())) {
            return pane->GetSentenceAtCursor();
        }
    }
    return {};
}

QRect TADocView_SideBySide::GetRangeScreenRect(int32_t side, size_t from, size_t to) {
    TEView* pane = side == 0 ? fSrcPane : side == 1 ? fTrgPane : nullptr;
    if (fActivePane == nullptr || pane == nullptr) {
        return {};
    }
    const QRect bounds = pane->GetTextWindowRegion(from, to).boundingRect();
    // The region is relative to the viewport, the part of the pane that shows text, so the
    // viewport's origin is mapped and not the pane's.
    return bounds.translated(pane->viewport()->mapToGlobal(QPoint(0, 0)));
}

// The offsets count from the sentence's start. Negative ones become 0, and an end before the start
// gives an empty selection: with the sentence at 50, offsets 4 and 2 select 54 to 54. The end is
// not limited to the sentence, so callers must pass offsets that fit it. An index out of range
// changes nothing.
void TADocView_SideBySide::SelectRange(TEView* pane, int32_t index, int32_t from, int32_t to,
                                       bool scroll) {
    if (pane == nullptr || index < 0 || index >= pane->GetSentenceDatabase().GetSentenceCount()) {
        return;
    }
    const size_t start = pane->SentenceStart(index);
    const size_t first = start + size_t(std::max(0, from));
    const size_t last = std::max(first, start + size_t(std::max(0, to)));
    pane->SetSelection(first, last);
    if (scroll) {
        pane->ScrollToShowRange(first, last);
    }
}

void TADocView_SideBySide::SelectSentence(int32_t index) {
    if (fActivePane == nullptr || index < 0 ||
        index >= fActivePane->GetSentenceDatabase().GetSentenceCount()) {
        return;
    }
    const SentenceInfo& sentence = fActivePane->GetSentenceDatabase().GetSentence(index);
    const size_t start = sentence.GetStart(fActivePane->IsSource());
    // SelectRange expects offsets, so the absolute end is made relative: a sentence from 40 to 65
    // is passed as 0 and 25.
    SelectRange(fActivePane, index, 0, int32_t(sentence.GetEnd(fActivePane->IsSource()) - start),
                true);
}

void TADocView_SideBySide::SelectSrcRange(int32_t index, int32_t from, int32_t to, bool scroll) {
    SelectRange(fSrcPane, index, from, to, scroll);
}

void TADocView_SideBySide::SelectTrgRange(int32_t index, int32_t from, int32_t to, bool scroll) {
    SelectRange(fTrgPane, index, from, to, scroll);
}

void TADocView_SideBySide::ActivateTrgPane() {
    ActivatePane(fTrgPane);
}

void TADocView_SideBySide::HighlightCorrespondingWords() {
    TADocViewController* controller = GetController();
    // fHighlighting turns away a nested call that arrives while the panes are still being updated.
    if (controller == nullptr || fSrcPane == nullptr || fTrgPane == nullptr || fHighlighting) {
        return;
    }
    fHighlighting = true;
    try {
        for (TEView* pane : {fSrcPane, fTrgPane}) {
            const auto [start, length] = controller->GetCorrespondingWord(pane->IsSource());
            const int64_t textLength = int64_t(pane->GetLength());
            // Only a word that lies wholly inside the text is highlighted; the sum is taken in 64
            // bits so that it cannot overflow. In a text of 10 units, start 8 with length 3 ends
            // at 11 and is refused, and the pane gets the empty range instead.
            if (start >= 0 && start < textLength && length > 0 &&
                int64_t(start) + length <= textLength) {
                pane->SetWordHighlight(size_t(start), size_t(start) + size_t(length));
            } else {
                pane->SetWordHighlight(0, 0);
            }
        }
    } catch (...) {
        // The flag must fall on an exception too; left raised, it would turn away all later calls.
        fHighlighting = false;
        throw;
    }
    fHighlighting = false;
}

std::u16string TADocView_SideBySide::GetSelectedText(int32_t side, bool wholeWord) {
    TEView* pane = side == 0 ? fSrcPane : side == 1 ? fTrgPane : nullptr;
    return pane != nullptr ? pane->GetSelectedText(wholeWord) : std::u16string();
}

void TADocView_SideBySide::RefreshPaneFonts(TextImager::UpdateMode mode) {
    for (TEView* pane : {fSrcPane, fTrgPane}) {
        if (pane != nullptr) {
            pane->ApplyPaneFont(mode);
        }
    }
}

// Marks the sentence and its two neighbours in both panes, leaving out indexes that do not exist:
// index 0 of 5 marks 0 and 1. The controller needs no test, because the panes are destroyed before
// SetController clears it.
void TADocView_SideBySide::WidenDirtyRanges(int32_t index, bool onlyBounds) {
    if (fSrcPane == nullptr || fTrgPane == nullptr) {
        return;
    }
    const int32_t count = GetController()->GetSentenceDatabase().GetSentenceCount();
    for (TEView* pane : {fSrcPane, fTrgPane}) {
        for (int32_t n : {index - 1, index, index + 1}) {
            if (n >= 0 && n < count) {
                pane->WidenDirtyRange(n, onlyBounds);
            }
        }
    }
}

void TADocView_SideBySide::NoteBoundsMoved() {
    for (TEView* pane : {fSrcPane, fTrgPane}) {
        if (pane != nullptr) {
            pane->NoteBoundsMoved();
        }
    }
}

void TADocView_SideBySide::SentenceBoundariesRemoved(int32_t index, int32_t) {
    // The joined sentences are one at `index` now.
    NoteBoundsMoved();
    WidenDirtyRanges(index);
}

void TADocView_SideBySide::SentenceBoundsMoved(int32_t index, int32_t count) {
    NoteBoundsMoved();
    for (int32_t k = 0; k < count; ++k)
        WidenDirtyRanges(index + k);
}

void TADocView_SideBySide::SentencesInserted(int32_t index, int32_t count) {
    // A split: the text on either side of the new boundaries is as it was.
    // Each range covers the neighbours of the sentences it is widened by;
    // the sentences an edit left waiting may lie past the new ones.
    for (TEView* pane : {fSrcPane, fTrgPane}) {
        if (pane != nullptr) {
            // Sentences already waiting are renumbered before the new ones are marked under their
            // present indexes. In the other order the shift could move the fresh marks as well.
            pane->MoveDirtySentences(index, count);
        }
    }
    NoteBoundsMoved();
    // Only the two ends of the new run are marked with their neighbours. Index 4 with count 5
    // marks 3 to 5 and 7 to 9.
    WidenDirtyRanges(index, true);
    WidenDirtyRanges(index + count - 1, true);
}

void TADocView_SideBySide::SentenceEdited(int32_t index) {
    WidenDirtyRanges(index);
}

void TADocView_SideBySide::SentencesEdited(int32_t index, int32_t count) {
    // Translations written together: the translation pane takes them in
    // (with the edit, or else in its re-partition pass), and the gaps below
    // them in the source pane follow their heights.
    if (fSrcPane != nullptr) {
        fSrcPane->InvalidateOwnGapsOf(index, index + count - 1);
    }
    WidenDirtyRanges(index);
    WidenDirtyRanges(index + count - 1);
}

void TADocView_SideBySide::ProcessDirtySentences() {
    for (TEView* pane : {fSrcPane, fTrgPane}) {
        if (pane != nullptr) {
            pane->ProcessDirtySentences();
        }
    }
}

int TADocView_SideBySide::ClientWidth() const {
    // The bar takes the width it asks for, also before it is placed.
    return width() - fScrollBar->sizeHint().width();
}

// Both panes come out equally wide, (w - 3) / 2 - 16. With a client width of 800, a is 398: this
// pane spans 8 to 390 and the translation pane 410 to 792, the right edges lying outside. That
// leaves room for the frames and the two divider lines around x = 400.
QRect TADocView_SideBySide::SrcPaneRect() const {
    const int w = ClientWidth();
    const int h = height();
    const int a = (w - 3) / 2;
    return FromEdges(8, 8, a - 8, h - 8);
}

QRect TADocView_SideBySide::TrgPaneRect() const {
    const int w = ClientWidth();
    const int h = height();
    const int a = (w - 3) / 2;
    return FromEdges(w / 2 + 10, 8, a + w / 2 - 6, h - 8);
}

void TADocView_SideBySide::LayOutPanes() {
    const int barWidth = fScrollBar->sizeHint().width();
    fScrollBar->setGeometry(width() - barWidth, 0, barWidth, height());
    for (TEView* pane : {fSrcPane, fTrgPane}) {
        if (pane == nullptr) {
            continue;
        }
        const QRect rect = pane == fSrcPane ? SrcPaneRect() : TrgPaneRect();
        if (pane->geometry() != rect) {
            pane->setGeometry(rect);
        }
    }
}

void TADocView_SideBySide::resizeEvent(QResizeEvent* event) {
    View::resizeEvent(event);
    LayOutPanes();
}

QRect TADocView_SideBySide::PaneRing(const TEView& pane) const {
    // The pane grown by 5 and 4, the right and bottom edges one more.
    const QRect rect = pane.geometry();
    // QRect's right and bottom are the last pixels inside. A pane with left 8 and width 382 has
    // right 389, so its ring runs from 3 to 395 and stays clear of the divider line at 399.
    return QRect(QPoint(rect.left() - 5, rect.top() - 4),
                 QPoint(rect.right() + 6, rect.bottom() + 5));
}

void TADocView_SideBySide::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QPalette palette = this->palette();
    QRegion background(rect());
    for (TEView* pane : {fSrcPane, fTrgPane}) {
        if (pane != nullptr) {
            // The panes paint their own area, so it is taken out of what is filled here.
            background -= pane->geometry();
        }
    }
    painter.setClipRegion(event->region());
    for (const QRect& part : background) {
        painter.fillRect(part, palette.color(QPalette::Base));
    }
    const int w = ClientWidth();
    const int h = height();
    painter.setPen(Qt::black);
    // The dividers use the same w / 2 as TrgPaneRect; a change to one has to be matched in the
    // other.
    painter.drawLine(w / 2 - 1, 2, w / 2 - 1, h - 3);
    painter.drawLine(w / 2 + 1, 2, w / 2 + 1, h - 3);
    if (fActivePane != nullptr) {
        painter.setPen(QPen(palette.color(QPalette::Text), 1));
        painter.setBrush(Qt::NoBrush);
        const QRect ring = PaneRing(*fActivePane);
        // QPainter draws a one pixel outline one pixel wider and higher than the rectangle it is
        // given. Taking one off puts the right and bottom lines on the ring's last column and row.
        painter.drawRect(ring.adjusted(0, 0, -1, -1));
    }
}

void TADocView_SideBySide::ActivatePane(TEView* pane) {
    // OnTogglePane, OnActivateView and focusInEvent pass null while there are no panes.
    if (pane == nullptr) {
        return;
    }
    // The pane leads before the focus comes (which reaches a window only
    // where it is shown).
    if (fActivePane != pane) {
        PaneGotFocus(*pane);
    }
    pane->setFocus(Qt::OtherFocusReason);
}

void TADocView_SideBySide::PaneGotFocus(TEView& pane) {
    TEView* other = GetOtherPane(pane);
    if (fActivePane != &pane) {
        for (TEView* p : {fSrcPane, fTrgPane}) {
            if (p != nullptr) {
                // Both rings are repainted, since the frame leaves one pane and appears around the
                // other. The extra 4 pixels leave a margin around the outline.
                update(PaneRing(*p).adjusted(-4, -4, 4, 4));
            }
        }
    }
    // Set before the calls on the panes, so that whatever they send back to the layout already
    // meets the new leader.
    fActivePane = &pane;
    if (other != nullptr && other->GetSelectionStart() != other->GetSelectionEnd()) {
        other->SetSelectionShown(false);
    }
    pane.SetSelectionShown(true);
    pane.UpdateScrollBars();
    if (TADocViewController* controller = GetController()) {
        try {
            SetIMEStateForLanguage(&pane, pane.IsSource() ? controller->GetSrcLanguage()
                                                          : controller->GetTrgLanguage());
        } catch (...) {
            // The input method stays as it is.
        }
    }
}

void TADocView_SideBySide::PaneSelectionChanged(TEView& pane) {
    (void)pane;
    // With only one pane present, as while the panes are being made, the change is not passed on
    // to the controller.
    if (TADocViewController* controller = GetController();
        controller != nullptr && fSrcPane != nullptr && fTrgPane != nullptr) {
        controller->ResetSelection(0);
    }
}

void TADocView_SideBySide::SynchroniseScrolling(TEView& leader) {
    TEView* follower = GetOtherPane(leader);
    // Moving the follower may bring a call with the follower as leader. Refusing all but the
    // active pane keeps the two from driving each other in turn.
    if (!IsActivePane(leader) || follower == nullptr) {
        return;
    }
    const MultiRowTextImager::RowReference top = leader.GetTopRowInWindow();
    if (top.element == nullptr) {
        return;
    }
    // How far the leader has scrolled into the sentence at its top...
    const int32_t sentence = leader.SentenceAt(leader.GetStartOfRow(top));
    const MultiRowTextImager::RowReference first =
        leader.GetRowReferenceContainingPosition(leader.SentenceStart(sentence));
    // With the leader's top row at 350 and its sentence's first row at 300, the leader is 50
    // pixels into the sentence.
    const int64_t into = std::max<int64_t>(0, leader.GetRowTop(top) - leader.GetRowTop(first));
    // ... the follower goes as far into it, by rows while they last, then
    // by drawing above its window, so that the next sentence begins at the
    // same height in both.
    const size_t end = follower->SentenceEnd(sentence);
    MultiRowTextImager::RowReference row =
        follower->GetRowReferenceContainingPosition(follower->SentenceStart(sentence));
    int64_t passed = 0;
    // Stops at the row that holds the leader's depth, or at the sentence's last row. For a depth
    // of 50 and rows 20 high, two rows are passed, the third goes on top and is drawn 10 higher.
    // If the sentence has only two rows, the second goes on top with an offset of 30, more than
    // its own height, which makes up for the missing rows.
    for (;;) {
        MultiRowTextImager::RowReference next = row;
        const int height = follower->GetRowHeight(row);
        if (passed + height > into || !follower->GetNextRowReference(next) ||
            follower->GetStartOfRow(next) >= end) {
            break;
        }
        passed += height;
        row = next;
    }
    follower->SetTopRowInWindow(row);
    follower->SetDrawingOffset(int(into - passed));
}

void TADocView_SideBySide::SetScrollBarState(int64_t last, int page, int step, int64_t position) {
    // The flag covers the whole update, because setRange can also change the value and signal it.
    // The range is set before the value, as setValue clamps to the range in force. QScrollBar
    // works with int, so larger 64-bit positions are capped at INT32_MAX.
    fSettingScrollBar = true;
    fScrollBar->setRange(0, int(std::min<int64_t>(last, INT32_MAX)));
    fScrollBar->setPageStep(page);
    fScrollBar->setSingleStep(step);
    fScrollBar->setValue(int(std::min<int64_t>(position, INT32_MAX)));
    fSettingScrollBar = false;
}

void TADocView_SideBySide::OnTogglePane() {
    // With no active pane this picks the source pane.
    ActivatePane(fActivePane == fSrcPane ? fTrgPane : fSrcPane);
}

bool TADocView_SideBySide::OnCmdMsgFromPane(UINT id, CommandCode code, CmdUI* ui) {
    // The base class is named explicitly: the layout's own OnCmdMsg would ask the active pane
    // again, which has just passed this command on.
    return CommandTarget::OnCmdMsg(id, code, ui) || OnHostCmdMsg(id, code, ui);
}

bool TADocView_SideBySide::OnHostCmdMsg(UINT id, CommandCode code, CmdUI* ui) {
    return GetController() != nullptr && fHostCommands != nullptr &&
           fHostCommands->OnCmdMsg(id, code, ui);
}

bool TADocView_SideBySide::OnCmdMsgInLayout(UINT id, CommandCode code, CmdUI* ui) {
    // The host is left out on purpose, as it asks the layout through this method; handing an
    // unhandled command back to it would send the command round in a circle.
    return (fActivePane != nullptr && fActivePane->OnOwnCmdMsg(id, code, ui)) ||
           CommandTarget::OnCmdMsg(id, code, ui);
}

bool TADocView_SideBySide::OnCmdMsg(UINT id, CommandCode code, CmdUI* ui) {
    return OnCmdMsgInLayout(id, code, ui) || OnHostCmdMsg(id, code, ui);
}

void TADocView_SideBySide::OnActivateView(bool activate, View* activated, View* deactivated) {
    (void)activated;
    (void)deactivated;
    if (activate) {
        // Returns to the pane that was active before, or starts with the source pane when none
        // was.
        ActivatePane(fActivePane != nullptr ? fActivePane : fSrcPane);
    }
}

void TADocView_SideBySide::focusInEvent(QFocusEvent* event) {
    View::focusInEvent(event);
    // Focus that lands on the layout itself, for example by a click in the margin, is handed on to
    // a pane.
    ActivatePane(fActivePane != nullptr ? fActivePane : fSrcPane);
}
