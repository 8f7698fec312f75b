// The pane's rows: sentences measured in both panes, the gap and separator
// below each, the blanks a sentence starts with hidden, where the caret may
// rest, and the re-partitioning after edits.

#include "editor/document/sentencedatabase.h"
#include "editor/document/sentenceinfomarkers.h"
#include "editor/ui/scbparitition.h"
#include "editor/ui/tadocview_sidebyside.h"
#include "editor/ui/teview.h"
#include "platform/led/chunkedarraytextstore.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

constexpr char16_t kHidden = u'\u200B'; // takes no room
constexpr char16_t kSeparator = u'\0';

bool IsBlank(char16_t c) {
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ';
}

MultiRowPartitionMarker* Rows(PartitionMarker* element) {
    return static_cast<MultiRowPartitionMarker*>(element);
}

} // namespace

int32_t TEView::SentenceAt(size_t position) const {
    return fDatabase.FindSentenceAtOffset(fIsSource, position);
}

size_t TEView::SentenceStart(int32_t index) const {
    return fDatabase.GetSentence(index).GetMarker(fIsSource).GetStart();
}

size_t TEView::SentenceEnd(int32_t index) const {
    return fDatabase.GetSentence(index).GetMarker(fIsSource).GetEnd();
}

void TEView::GetSentenceRange(int32_t index, size_t* start, size_t* end) const {
    fDatabase.GetSentence(index).GetMarker(fIsSource).GetRange(start, end);
}

size_t TEView::VisibleStart(int32_t index) const {
    size_t start = 0;
    size_t end = 0;
    GetSentenceRange(index, &start, &end);
    return VisibleStart(start, end);
}

size_t TEView::VisibleStart(size_t start, size_t end) const {
    const ChunkedArrayTextStore& store = fDatabase.GetTextStore(fIsSource);
    size_t position = start;
    end = std::min(end, store.GetLength());
    while (position < end && IsBlank(store.GetCharAt(position))) {
        ++position;
    }
    return position;
}

int TEView::SentenceHeightInPane(int32_t index) {
    if (fRows == nullptr) {
        return 0;
    }
    const size_t end = SentenceEnd(index);
    int height = 0;
    for (PartitionMarker* element =
             fRows->GetPartitionElementContainingPosition(SentenceStart(index));
         element != nullptr; element = element->GetNext()) {
        height += EstimateElementRowsHeight(Rows(element));
        if (element->GetEnd() >= end || height > kMeasuredSentenceHeight) {
            break;
        }
    }
    return height;
}

bool TEView::IsLastElementOfSentence(const PartitionMarker* element) const {
    return SentenceEnd(SentenceAt(element->GetStart())) == element->GetEnd();
}

int TEView::CalculateInterLineSpace(const PartitionMarker* element) {
    if (!fDatabase.IsTracking() || !IsLastElementOfSentence(element)) {
        return 0;
    }
    const int32_t sentence = SentenceAt(element->GetStart());
    TEView* other = fLayout.GetOtherPane(*this);
    const int own = SentenceHeightInPane(sentence);
    const int beside = other != nullptr ? other->SentenceHeightInPane(sentence) : 0;
    return std::max(own, beside) + kSentenceGap - own;
}

void TEView::DrawInterLineSpace(int interLineSpace, QPainter& painter, const QRect& rect,
                                bool segmentHilighted, bool printing) {
    if (segmentHilighted && !printing) {
        painter.fillRect(rect, GetEffectiveDefaultTextColor(eDefaultSelectedTextBackgroundColor));
    } else {
        EraseBackground(painter, rect, printing);
    }
    // The separator: a light grey line in a white strip 8 pixels high that
    // ends 2 pixels above the gap's bottom, 10 pixels in from either side.
    const QRect strip(rect.left() + 10, rect.top() + interLineSpace - 10, rect.width() - 20, 8);
    if (strip.width() <= 0 || strip.top() < rect.top()) {
        return;
    }
    painter.fillRect(strip, Qt::white);
    painter.fillRect(QRect(strip.left(), strip.top() + 2, strip.width(), 1), QColor(192, 192, 192));
    if (segmentHilighted && !printing) {
        painter.save();
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.fillRect(strip, Qt::black);
        painter.restore();
    }
}

void TEView::PrepareTextForLayout(size_t elementStart, std::u16string& text) {
    TAStyledWordWrappedInteractor::PrepareTextForLayout(elementStart, text);
    const size_t elementEnd = elementStart + text.size();
    for (int32_t sentence = SentenceAt(elementStart);
         sentence < fDatabase.GetSentenceCount() && SentenceStart(sentence) < elementEnd;
         ++sentence) {
        const size_t from = std::max(SentenceStart(sentence), elementStart);
        const size_t to = std::min(VisibleStart(sentence), elementEnd);
        for (size_t p = from; p < to; ++p) {
            text[p - elementStart] = kHidden;
        }
    }
    std::replace(text.begin(), text.end(), kSeparator, kHidden);
}

int64_t TEView::EstimateElementHeight(PartitionMarker* element) {
    size_t start = 0;
    size_t end = 0;
    element->GetRange(&start, &end);
    const int64_t rows = EstimateHeightOfLength(element, end - start);
    // Elements that end a sentence end with its separator, or the text. An
    // edit over several lines leaves empty ones, which are coalesced next.
    const ChunkedArrayTextStore& store = GetTextStore();
    const bool endsSentence =
        end > store.GetLength() || (end > start && store.GetCharAt(end - 1) == kSeparator);
    return rows + (endsSentence ? kSentenceGap : 0);
}

void TEView::InvalidateOwnSentenceRows(int32_t index) {
    if (fRows == nullptr || index < 0 || index >= fDatabase.GetSentenceCount()) {
        return;
    }
    const size_t start = SentenceStart(index);
    const size_t end = SentenceEnd(index);
    fRows->RefreshIfVisible(start, end);
    for (PartitionMarker* element = fRows->GetPartitionElementContainingPosition(start);
         element != nullptr; element = element->GetNext()) {
        InvalidateElement(element);
        if (element->GetEnd() >= end) {
            break;
        }
    }
    InvalidateScrollBarParameters();
}

void TEView::DidLayOutRowsLeft(MultiRowPartitionMarker* element) {
    // The gap beside was measured with the height these rows stood in for.
    if (TEView* other = fLayout.GetOtherPane(*this)) {
        other->InvalidateOwnSentenceGap(SentenceAt(element->GetEnd() - 1), false);
    }
}

void TEView::InvalidateSentenceGap(int32_t index, bool andStart) {
    InvalidateOwnSentenceGap(index, andStart);
    if (TEView* other = fLayout.GetOtherPane(*this)) {
        other->InvalidateOwnSentenceGap(index, andStart);
    }
}

void TEView::InvalidateOwnSentenceGap(int32_t index, bool andStart) {
    if (fRows == nullptr || index < 0 || index >= fDatabase.GetSentenceCount()) {
        return;
    }
    const size_t start = SentenceStart(index);
    const size_t end = SentenceEnd(index);
    fRows->RefreshIfVisible(start, end);
    InvalidateInterLineSpace(
        fRows->GetPartitionElementContainingPosition(std::max(start, end - 1)));
    if (andStart) {
        InvalidateElement(fRows->GetPartitionElementContainingPosition(start));
    }
    InvalidateScrollBarParameters();
}

bool TEView::IsShortSentence(int32_t index) const {
    size_t start = 0;
    size_t end = 0;
    GetSentenceRange(index, &start, &end);
    return IsShortSentence(start, end);
}

void TEView::InvalidateSentenceRows(int32_t index) {
    InvalidateOwnSentenceRows(index);
    if (TEView* other = fLayout.GetOtherPane(*this)) {
        other->InvalidateOwnSentenceRows(index);
    }
}

void TEView::InvalidateLayout() {
    TAStyledWordWrappedInteractor::InvalidateLayout();
    // The gaps beside depend on these rows.
    if (TEView* other = fLayout.GetOtherPane(*this)) {
        other->InvalidateLaidOutRows();
    }
}

void TEView::InvalidateLaidOutRows() {
    if (fRows == nullptr) {
        return;
    }
    // The rows are laid out again where they are next needed; the estimates
    // of the others do not depend on the pane beside.
    for (PartitionMarker* element = fRows->GetFirstElement(); element != nullptr;
         element = element->GetNext()) {
        InvalidateElement(element);
    }
    InvalidateScrollBarParameters();
    Refresh();
}

void TEView::WidenDirtyRange(int32_t index, bool onlyBounds) {
    fDirtyFirst = fDirtyFirst < 0 ? index : std::min(fDirtyFirst, index);
    fDirtyLast = std::max(fDirtyLast, index);
    if (!onlyBounds) {
        fInsideFirst = fInsideFirst < 0 ? index : std::min(fInsideFirst, index);
        fInsideLast = std::max(fInsideLast, index);
    }
    if (!fProcessPosted) {
        fProcessPosted = true;
        QTimer::singleShot(0, this, [this] {
            fProcessPosted = false;
            if (IsHoldingTyping()) {
                // An edit is waiting on the user: later.
                WidenDirtyRange(fDirtyFirst < 0 ? 0 : fDirtyFirst, true);
                return;
            }
            try {
                ProcessDirtySentences(kRowsSlice);
            } catch (const std::exception& e) {
                // The next edit tries again.
            }
        });
    }
}

void TEView::MoveDirtySentences(int32_t index, int32_t count) {
    for (int32_t* dirty : {&fDirtyFirst, &fDirtyLast, &fInsideFirst, &fInsideLast}) {
        if (*dirty >= index) {
            *dirty += count;
        }
    }
}

bool TEView::AnyPaneHasDirtySentences() {
    const QWidgetList widgets = QApplication::allWidgets();
    return std::any_of(widgets.begin(), widgets.end(), [](QWidget* widget) {
        auto* pane = dynamic_cast<TEView*>(widget);
        return pane != nullptr && pane->HasDirtySentences();
    });
}

void TEView::InvalidateOwnRowsOf(int32_t first, int32_t through, int32_t insideFirst,
                                 int32_t insideLast) {
    if (fRows == nullptr) {
        return;
    }
    fRows->RefreshIfVisible(SentenceStart(first), SentenceEnd(through));
    // Sentences follow each other: their elements are found by walking on,
    // each element's end asked once.
    PartitionMarker* element = nullptr;
    size_t elementEnd = 0;
    const auto walkOn = [&] {
        element = element->GetNext();
        elementEnd = element->GetEnd();
    };
    for (int32_t index = first; index <= through; ++index) {
        size_t start = 0;
        size_t end = 0;
        GetSentenceRange(index, &start, &end);
        if (!IsShortSentence(start, end)) {
            InvalidateOwnSentenceGap(index, index < insideFirst || index > insideLast);
            element = nullptr;
            continue;
        }
        if (element == nullptr) {
            element = fRows->GetPartitionElementContainingPosition(start);
            elementEnd = element->GetEnd();
        }
        while (elementEnd <= start && element->GetNext() != nullptr) {
            walkOn();
        }
        for (;;) {
            InvalidateElement(element);
            if (elementEnd >= end || element->GetNext() == nullptr) {
                break;
            }
            walkOn();
        }
    }
    InvalidateScrollBarParameters();
}

void TEView::InvalidateOwnGapsOf(int32_t first, int32_t through) {
    if (fRows == nullptr) {
        return;
    }
    const size_t from = SentenceStart(first);
    PartitionMarker* element = fRows->GetPartitionElementContainingPosition(from);
    size_t elementEnd = element->GetEnd();
    size_t to = from;
    for (int32_t index = first; index <= through; ++index) {
        // The element that holds the sentence's last position carries the gap.
        size_t start = 0;
        GetSentenceRange(index, &start, &to);
        const size_t last = std::max(start, to - 1);
        if (!IsShortSentence(start, to)) {
            // A long sentence's rows (the text not yet split into
            // sentences, say) are passed over in the tree, not one by one.
            element = fRows->GetPartitionElementContainingPosition(last);
            elementEnd = element->GetEnd();
        }
        while (elementEnd <= last && element->GetNext() != nullptr) {
            element = element->GetNext();
            elementEnd = element->GetEnd();
        }
        InvalidateInterLineSpace(element);
    }
    fRows->RefreshIfVisible(from, to);
    InvalidateScrollBarParameters();
}

void TEView::ProcessDirtySentences(std::chrono::steady_clock::duration slice) {
    if (fRows == nullptr) {
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + slice;
    const UpdateMode saved = GetDefaultUpdateMode();
    SetDefaultUpdateMode(eDelayedUpdate);
    try {
        if (fDatabase.RepairDirtySentences()) {
            UpdateScrollBars();
        }
        // Elements follow the pane's text and where its sentences start and
        // end: where neither changed (the other side's text was edited)
        // they and their rows stand, and the pane beside sees to the gaps
        // below them.
        if (fDirtyFirst >= 0 && !fBoundsMoved && !fRows->HasEdits()) {
            fDirtyFirst = fDirtyLast = -1;
            fInsideFirst = fInsideLast = -1;
        }
        if (fDirtyFirst >= 0) {
            const int32_t last = fDatabase.GetSentenceCount() - 1;
            const int32_t first = std::clamp(fDirtyFirst, 0, last);
            const int32_t through = std::clamp(fDirtyLast, first, last);
            const int32_t insideFirst = fInsideFirst;
            const int32_t insideLast = fInsideLast;
            const bool boundsMoved = fBoundsMoved;
            fDirtyFirst = fDirtyLast = -1;
            fInsideFirst = fInsideLast = -1;
            fBoundsMoved = false;
            // A short sentence is laid out again whole. A long one keeps its
            // rows: the elements whose text changed, or that are split or
            // joined below, know it themselves; only its gap is measured
            // again, and after a split at its bounds where it starts.
            auto inside = [&](int32_t index) {
                return index >= insideFirst && index <= insideLast;
            };
            // A batch at a time, so that a slice can end between batches.
            constexpr int32_t kBatch = 128;
            int32_t index = first;
            while (index <= through) {
                const int32_t batchFirst = index;
                const int32_t batchLast = std::min(through, index + kBatch - 1);
                while (index <= batchLast) {
                    int32_t run = index;
                    while (run <= batchLast && (inside(run) || IsShortSentence(run))) {
                        ++run;
                    }
                    if (run > index) {
                        fRows->RefineRange(SentenceStart(index), SentenceEnd(run - 1));
                        index = run;
                    } else {
                        fRows->RefineSentenceStart(index);
                        ++index;
                    }
                }
                // Elements split or joined above are laid out afresh, and
                // the gaps beside follow.
                InvalidateOwnRowsOf(batchFirst, batchLast, insideFirst, insideLast);
                if (TEView* other = fLayout.GetOtherPane(*this)) {
                    other->InvalidateOwnGapsOf(batchFirst, batchLast);
                }
                if (index <= through && slice.count() > 0 &&
                    std::chrono::steady_clock::now() >= deadline) {
                    // The rest at the next turn, once the window had its own.
                    fBoundsMoved = fBoundsMoved || boundsMoved;
                    WidenDirtyRange(index, true);
                    WidenDirtyRange(through, true);
                    if (insideLast >= index) {
                        WidenDirtyRange(std::max(insideFirst, index));
                        WidenDirtyRange(insideLast);
                    }
                    break;
                }
            }
            InvalidateScrollBarParameters();
            // Sentences below the window change only the scroll bar.
            if (!IsBelowDrawnRows(SentenceStart(first))) {
                Refresh();
            }
        }
        if (fDirtyFirst < 0) {
            fRows->ForgetEdits();
        }
    } catch (...) {
        SetDefaultUpdateMode(saved);
        throw;
    }
    SetDefaultUpdateMode(saved);
}

void TEView::SetDrawingOffset(int offset) {
    if (offset != fDrawingOffset) {
        fDrawingOffset = offset;
        PlaceWindowRect();
        viewport()->update();
    }
}

// Showing and maximising a frame sizes its panes several times within one
// event, and each new width estimates the rows of the whole text again: a
// new width is taken once, when that event is done (or before a paint).
// Until then the rows stay laid out for the width before.
void TEView::PlaceWindowRect() {
    const QSize shown = viewport()->size();
    if (PeekAtTextStore() == nullptr || std::max(1, shown.width()) == GetWindowRect().width()) {
        PlaceWindowRect(shown);
        return;
    }
    PlaceWindowRect(QSize(GetWindowRect().width(), shown.height()));
    if (!fWidthPending) {
        fWidthPending = true;
        QMetaObject::invokeMethod(
            this, [this] { SettleWindowWidth(); }, Qt::QueuedConnection);
    }
}

void TEView::SettleWindowWidth() {
    if (std::exchange(fWidthPending, false)) {
        PlaceWindowRect(viewport()->size());
    }
}

void TEView::PlaceWindowRect(const QSize& shown) {
    QRect rect(QPoint(0, 0), shown);
    rect.setWidth(std::max(1, rect.width()));
    rect.setHeight(std::max(1, rect.height()));
    rect.setTop(rect.top() - fDrawingOffset);
    SetWindowRect(rect);
}

void TEView::UpdateScrollBars() {
    // The layout's bar serves the active pane only, which leads the other.
    if (PeekAtTextStore() == nullptr || !fLayout.IsActivePane(*this)) {
        return;
    }
    SetDrawingOffset(0);
    const int page = GetWindowRect().height();
    const int64_t position = GetVerticalScrollPosition();
    const int64_t last = std::max(GetTotalHeight() - page, position);
    const int step = std::max(1, qRound(GetDefaultFontMetrics().height()));
    fLayout.SetScrollBarState(last, page, step, position);
    fLayout.SynchroniseScrolling(*this);
}

void TEView::paintEvent(QPaintEvent* event) {
    SettleWindowWidth();
    TAStyledWordWrappedInteractor::paintEvent(event);
    if (PeekAtTextStore() != nullptr) {
        fDrawnWindowStart = GetMarkerPositionOfStartOfWindow();
    }
}

size_t TEView::PastHiddenBlanks(size_t position) const {
    const int32_t sentence = SentenceAt(position);
    return std::max(position, VisibleStart(sentence));
}

size_t TEView::FindPreviousCharacter(size_t position) const {
    const size_t back = TAStyledWordWrappedInteractor::FindPreviousCharacter(position);
    if (fRawCharacterMoves) {
        return back;
    }
    // Among the hidden blanks: on to the end of the sentence before.
    const int32_t sentence = SentenceAt(back);
    if (back < VisibleStart(sentence)) {
        const size_t start = SentenceStart(sentence);
        return start > 0 ? start - 1 : 0;
    }
    return back;
}

size_t TEView::FindNextCharacter(size_t position) const {
    const size_t next = TAStyledWordWrappedInteractor::FindNextCharacter(position);
    return fRawCharacterMoves ? next : PastHiddenBlanks(next);
}

size_t TEView::GetStartOfRowContainingPosition(size_t position) {
    return PastHiddenBlanks(
        TAStyledWordWrappedInteractor::GetStartOfRowContainingPosition(position));
}

size_t TEView::GetEndOfRowContainingPosition(size_t position) {
    const size_t end = TAStyledWordWrappedInteractor::GetEndOfRowContainingPosition(position);
    // A row that ends with a separator ends before it.
    if (end > 0 && end <= GetLength() && GetTextStore().GetCharAt(end - 1) == kSeparator) {
        return end - 1;
    }
    return end;
}

size_t TEView::GetCharAtWindowLocation(const QPoint& point) {
    size_t at = TAStyledWordWrappedInteractor::GetCharAtWindowLocation(point);
    // A click right of a separator lands before it, unless it was on the
    // row that starts after it.
    if (at > 0 && at <= GetLength() && GetTextStore().GetCharAt(at - 1) == kSeparator &&
        point.y() < GetCharWindowLocation(at).top()) {
        --at;
    }
    return PastHiddenBlanks(at);
}

void TEView::DoSingleCharCursorEdit(CursorMovementDirection direction, CursorMovementUnit unit,
                                    CursorMovementAction action, UpdateMode mode) {
    // Deleting takes one character at a time, hidden or not.
    fRawCharacterMoves = action == eCursorDestroying;
    try {
        TAStyledWordWrappedInteractor::DoSingleCharCursorEdit(direction, unit, action, mode);
    } catch (...) {
        fRawCharacterMoves = false;
        throw;
    }
    fRawCharacterMoves = false;
}
