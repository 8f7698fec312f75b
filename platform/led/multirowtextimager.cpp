#include "platform/led/multirowtextimager.h"

#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/linebasedpartition.h"
#include "platform/led/stylemarker.h"

#include <QChar>
#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QTextOption>
#include <QtMath>

#include <algorithm>
#include <stdexcept>

namespace {

constexpr int kUnboundedWidth = 1 << 24;

} // namespace

MultiRowTextImager::MultiRowTextImager() = default;

MultiRowTextImager::~MultiRowTextImager() {
    DetachPartition();
    if (ChunkedArrayTextStore* store = PeekAtTextStore()) {
        store->RemoveMarker(&fTopRowAnchor);
    }
}

MultiRowPartitionMarker* MultiRowTextImager::AsRows(PartitionMarker* element) {
    auto* rows = dynamic_cast<MultiRowPartitionMarker*>(element);
    if (element != nullptr && rows == nullptr) {
        throw std::logic_error("MultiRowTextImager: the partition must make row elements");
    }
    return rows;
}

std::shared_ptr<Partition> MultiRowTextImager::MakeDefaultPartition() {
    class RowPartition : public LineBasedPartition {
    public:
        using LineBasedPartition::LineBasedPartition;
        PartitionMarker* MakeElementMarker() override { return new MultiRowPartitionMarker(); }
    };
    auto partition = std::make_shared<RowPartition>(GetTextStore());
    partition->FinalConstruct();
    return partition;
}

void MultiRowTextImager::DetachPartition() {
    if (fPartition) {
        fPartition->RemoveWatcher(this);
        fLayouts.Clear();
        fPartition.reset();
    }
}

void MultiRowTextImager::SetPartition(std::shared_ptr<Partition> partition) {
    if (PeekAtTextStore() == nullptr) {
        throw std::logic_error("MultiRowTextImager::SetPartition: no text store");
    }
    if (partition && &partition->GetTextStore() != PeekAtTextStore()) {
        throw std::invalid_argument("MultiRowTextImager::SetPartition: another store's partition");
    }
    DetachPartition();
    fPartition = partition ? std::move(partition) : MakeDefaultPartition();
    fPartition->AddWatcher(this);
    for (PartitionMarker* e = fPartition->GetFirstElement(); e != nullptr; e = e->GetNext()) {
        AsRows(e)->InvalidateCache();
    }
    EstimateAllHeights();
    InvalidateScrollBarParameters();
    Refresh();
}

void MultiRowTextImager::HookGainedNewTextStore() {
    GetTextStore().AddMarker(&fTopRowAnchor, 0, 0, this);
    SetPartition(nullptr);
}

void MultiRowTextImager::HookLosingTextStore() {
    DetachPartition();
    GetTextStore().RemoveMarker(&fTopRowAnchor);
}

QFontMetricsF MultiRowTextImager::GetDefaultFontMetrics() const {
    if (!fMetrics) {
        const_cast<MultiRowTextImager*>(this)->fMetrics.emplace(MakeQFont(GetDefaultFont()),
                                                                GetMetricsDevice());
    }
    return *fMetrics;
}

void MultiRowTextImager::InvalidateLayout() {
    fMetrics.reset();
    InvalidateAllCaches();
}

void MultiRowTextImager::InvalidateAllCaches() {
    if (!fPartition) {
        return;
    }
    fLayouts.Clear();
    for (PartitionMarker* e = fPartition->GetFirstElement(); e != nullptr; e = e->GetNext()) {
        e->InvalidateCache();
    }
    EstimateAllHeights();
    InvalidateScrollBarParameters();
}

void MultiRowTextImager::EstimateAllHeights() {
    for (PartitionMarker* e = fPartition->GetFirstElement(); e != nullptr; e = e->GetNext()) {
        fPartition->SetElementExtent(e, EstimateElementHeight(e));
    }
}

void MultiRowTextImager::InvalidateElement(PartitionMarker* element) {
    if (element != nullptr) {
        element->InvalidateCache();
    }
}

int64_t MultiRowTextImager::EstimateElementHeight(PartitionMarker* element) {
    QFontMetricsF metrics = GetDefaultFontMetrics();
    const double lineHeight = std::ceil(metrics.height());
    if (!WrapsRows()) {
        return int64_t(lineHeight);
    }
    int lhs = 0;
    int rhs = 0;
    GetLayoutMargins({AsRows(element), 0}, &lhs, &rhs);
    const double width = std::max(1, rhs - lhs);
    // Wide (East Asian) characters take about twice an average character.
    const double chars = double(element->GetLength()) * 1.5;
    const double rows = std::max(1.0, std::ceil(chars * metrics.averageCharWidth() / width));
    return int64_t(rows * lineHeight);
}

void MultiRowTextImager::GetLayoutMargins(const RowReference& row, int* lhs, int* rhs) {
    (void)row;
    *lhs = 0;
    *rhs = kUnboundedWidth;
}

int MultiRowTextImager::CalculateInterLineSpace(const PartitionMarker* element) {
    (void)element;
    return 0;
}

void MultiRowTextImager::DrawInterLineSpace(int interLineSpace, QPainter& painter,
                                            const QRect& rect, bool segmentHilighted,
                                            bool printing) {
    (void)interLineSpace;
    (void)segmentHilighted;
    EraseBackground(painter, rect, printing);
}

void MultiRowTextImager::PrepareTextForLayout(size_t elementStart, std::u16string& text) {
    (void)elementStart;
    for (char16_t& c : text) {
        if (c == u'\n') {
            c = u'\u2028'; // a line separator breaks the row where it stands
        }
    }
}

qreal MultiRowTextImager::GetTabStopWidth() {
    // Half an inch.
    QPaintDevice* device = GetMetricsDevice();
    return (device != nullptr ? device->logicalDpiX() : 96) / 2.0;
}

std::unique_ptr<QTextLayout>
MultiRowTextImager::BuildLayout(MultiRowPartitionMarker* element,
                                std::vector<MultiRowPartitionMarker::Row>* rows,
                                size_t* displayLength) {
    ChunkedArrayTextStore& store = GetTextStore();
    size_t start = 0;
    size_t end = 0;
    element->GetRange(&start, &end);
    const size_t textEnd = std::min(end, store.GetLength());
    std::u16string text = store.GetText(start, textEnd);
    if (!text.empty() && text.back() == u'\n') {
        text.pop_back();
    }
    *displayLength = text.size();
    PrepareTextForLayout(start, text);

    auto layout = std::make_unique<QTextLayout>(QString::fromStdU16String(text),
                                                MakeQFont(GetDefaultFont()), GetMetricsDevice());
    QTextOption option;
    option.setWrapMode(WrapsRows() ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                   : QTextOption::NoWrap);
    option.setTabStopDistance(GetTabStopWidth());
    layout->setTextOption(option);

    // Style markers over the element, the highest priority laid last.
    std::vector<Marker*> markers;
    store.CollectAllMarkersInRange(start, std::max(textEnd, start + 1), markers);
    std::vector<StyleMarker*> styles;
    for (Marker* m : markers) {
        if (auto* style = dynamic_cast<StyleMarker*>(m)) {
            styles.push_back(style);
        }
    }
    std::stable_sort(styles.begin(), styles.end(), [](const StyleMarker* a, const StyleMarker* b) {
        return a->GetPriority() < b->GetPriority();
    });
    QList<QTextLayout::FormatRange> formats;
    for (StyleMarker* style : styles) {
        size_t s = std::max(style->GetStart(), start) - start;
        size_t e = std::min(style->GetEnd(), start + text.size()) - start;
        if (e > s) {
            formats.append({int(s), int(e - s), style->GetStyle().AsCharFormat()});
        }
    }
    layout->setFormats(formats);
    layout->setCacheEnabled(true);

    rows->clear();
    layout->beginLayout();
    int y = 0;
    for (size_t index = 0;; ++index) {
        QTextLine line = layout->createLine();
        if (!line.isValid()) {
            break;
        }
        int lhs = 0;
        int rhs = 0;
        GetLayoutMargins({element, index}, &lhs, &rhs);
        line.setLineWidth(std::max(1, rhs - lhs));
        line.setPosition(QPointF(lhs, y));
        const int height = std::max(1, qCeil(line.height()));
        rows->push_back({size_t(line.textStart()), y, height, qCeil(line.naturalTextWidth())});
        y += height;
    }
    layout->endLayout();
    return layout;
}

void MultiRowTextImager::LayOut(MultiRowPartitionMarker* element) {
    if (element == nullptr || element->fLaidOut) {
        return;
    }
    size_t displayLength = 0;
    std::unique_ptr<QTextLayout> layout = BuildLayout(element, &element->fRows, &displayLength);
    element->fDisplayLength = displayLength;
    element->fLaidOut = true;
    fLayouts.Keep(element, std::move(layout));
    // The rows count from here on: the space below may ask for them.
    element->fInterLineSpace = CalculateInterLineSpace(element);
    const int64_t extent = element->GetRowsHeight() + element->fInterLineSpace;
    if (extent != element->GetExtent()) {
        fPartition->SetElementExtent(element, extent);
        InvalidateScrollBarParameters();
    }
}

QTextLayout& MultiRowTextImager::GetLayout(MultiRowPartitionMarker* element) {
    LayOut(element);
    if (QTextLayout* kept = fLayouts.Use(element)) {
        return *kept;
    }
    std::vector<MultiRowPartitionMarker::Row> rows;
    size_t displayLength = 0;
    fLayouts.Keep(element, BuildLayout(element, &rows, &displayLength));
    return *fLayouts.Use(element);
}

int MultiRowTextImager::GetElementRowsHeight(MultiRowPartitionMarker* element) {
    LayOut(element);
    return element->GetRowsHeight();
}

size_t MultiRowTextImager::GetRowCount(MultiRowPartitionMarker* element) {
    LayOut(element);
    return element->fRows.size();
}

MultiRowTextImager::RowReference
MultiRowTextImager::GetRowReferenceContainingPosition(size_t position) {
    if (!fPartition) {
        return {};
    }
    MultiRowPartitionMarker* element =
        AsRows(fPartition->GetPartitionElementContainingPosition(position));
    LayOut(element);
    const size_t offset = position - std::min(position, element->GetStart());
    size_t subRow = 0;
    while (subRow + 1 < element->fRows.size() && element->fRows[subRow + 1].start <= offset) {
        ++subRow;
    }
    return {element, subRow};
}

size_t MultiRowTextImager::GetStartOfRow(const RowReference& row) {
    LayOut(row.element);
    return row.element->GetStart() + row.element->fRows[row.subRow].start;
}

size_t MultiRowTextImager::GetEndOfRow(const RowReference& row) {
    LayOut(row.element);
    const auto& rows = row.element->fRows;
    size_t offset =
        row.subRow + 1 < rows.size() ? rows[row.subRow + 1].start : row.element->fDisplayLength;
    return row.element->GetStart() + offset;
}

size_t MultiRowTextImager::GetRealEndOfRow(const RowReference& row) {
    LayOut(row.element);
    if (row.subRow + 1 < row.element->fRows.size()) {
        return GetEndOfRow(row);
    }
    return std::min(row.element->GetEnd(), GetLength());
}

int MultiRowTextImager::GetRowHeight(const RowReference& row) {
    LayOut(row.element);
    return row.element->fRows[row.subRow].height;
}

bool MultiRowTextImager::GetNextRowReference(RowReference& row) {
    LayOut(row.element);
    if (row.subRow + 1 < row.element->fRows.size()) {
        ++row.subRow;
        return true;
    }
    MultiRowPartitionMarker* next = AsRows(row.element->GetNext());
    if (next == nullptr) {
        return false;
    }
    row = {next, 0};
    return true;
}

bool MultiRowTextImager::GetPreviousRowReference(RowReference& row) {
    if (row.subRow > 0) {
        --row.subRow;
        return true;
    }
    MultiRowPartitionMarker* previous = AsRows(row.element->GetPrevious());
    if (previous == nullptr) {
        return false;
    }
    LayOut(previous);
    row = {previous, previous->fRows.size() - 1};
    return true;
}

size_t MultiRowTextImager::GetStartOfRowContainingPosition(size_t position) {
    return GetStartOfRow(GetRowReferenceContainingPosition(position));
}

size_t MultiRowTextImager::GetEndOfRowContainingPosition(size_t position) {
    RowReference row = GetRowReferenceContainingPosition(position);
    const size_t end = GetEndOfRow(row);
    // A wrapped row ends before the space it broke at, so that the caret
    // stays on it.
    RowReference next = row;
    if (end > GetStartOfRow(row) && GetNextRowReference(next) && next.element == row.element &&
        QChar(GetTextStore().GetCharAt(end - 1)).isSpace()) {
        return end - 1;
    }
    return end;
}

int64_t MultiRowTextImager::GetTotalHeight() const {
    return fPartition ? fPartition->GetTotalExtent() : 0;
}

int64_t MultiRowTextImager::GetRowTop(const RowReference& row) {
    LayOut(row.element);
    return fPartition->GetExtentBefore(row.element) + row.element->fRows[row.subRow].top;
}

void MultiRowTextImager::PlaceAnchor(size_t position) {
    GetTextStore().SetMarkerRange(&fTopRowAnchor, position, position);
}

MultiRowTextImager::RowReference MultiRowTextImager::GetTopRowInWindow() {
    if (!fPartition) {
        return {};
    }
    return GetRowReferenceContainingPosition(
        std::min(fTopRowAnchor.GetStart(), GetTextStore().GetLength()));
}

void MultiRowTextImager::SetTopRowInWindow(const RowReference& row, UpdateMode mode) {
    size_t start = GetStartOfRow(row);
    if (start == fTopRowAnchor.GetStart()) {
        return;
    }
    PlaceAnchor(start);
    InvalidateScrollBarParameters();
    Refresh(mode);
}

int64_t MultiRowTextImager::GetVerticalScrollPosition() {
    RowReference top = GetTopRowInWindow();
    return top.element == nullptr ? 0 : GetRowTop(top);
}

MultiRowTextImager::RowReference MultiRowTextImager::GetRowAtVerticalPosition(int64_t y,
                                                                              bool* pastEnd) {
    y = std::max<int64_t>(0, y);
    // Laying an element out may change its height, and so where `y` falls.
    MultiRowPartitionMarker* element = nullptr;
    int64_t elementTop = 0;
    for (int tries = 0; tries < 4; ++tries) {
        element = AsRows(fPartition->GetElementAtExtent(y, &elementTop));
        if (element->fLaidOut) {
            break;
        }
        LayOut(element);
    }
    elementTop = fPartition->GetExtentBefore(element);
    if (pastEnd != nullptr) {
        *pastEnd = y >= elementTop + element->GetExtent() && element->GetNext() == nullptr;
    }
    const int64_t within = y - elementTop;
    size_t subRow = 0;
    while (subRow + 1 < element->fRows.size() && element->fRows[subRow + 1].top <= within) {
        ++subRow;
    }
    return {element, subRow};
}

void MultiRowTextImager::ScrollToVerticalPosition(int64_t y, UpdateMode mode) {
    if (fPartition) {
        SetTopRowInWindow(GetRowAtVerticalPosition(y, nullptr), mode);
    }
}

void MultiRowTextImager::ScrollByRows(int rows, UpdateMode mode) {
    RowReference top = GetTopRowInWindow();
    if (top.element == nullptr) {
        return;
    }
    for (; rows > 0 && GetNextRowReference(top); --rows) {
    }
    for (; rows < 0 && GetPreviousRowReference(top); ++rows) {
    }
    SetTopRowInWindow(top, mode);
}

int64_t MultiRowTextImager::GetElementWindowTop(MultiRowPartitionMarker* element) {
    RowReference top = GetTopRowInWindow();
    return GetWindowRect().top() + fPartition->GetExtentBefore(element) - GetRowTop(top);
}

void MultiRowTextImager::Draw(QPainter& painter, const QRect& subsetToDraw, bool printing) {
    const QRect windowRect = GetWindowRect();
    const QRect clip = subsetToDraw & windowRect;
    if (clip.isEmpty() || !fPartition) {
        return;
    }
    EraseBackground(painter, clip, printing);
    RowReference top = GetTopRowInWindow();
    MultiRowPartitionMarker* element = top.element;
    LayOut(element);
    int64_t y = windowRect.top() - element->fRows[top.subRow].top;

    size_t selStart = 0;
    size_t selEnd = 0;
    GetSelection(&selStart, &selEnd);
    const bool showSelection = GetSelectionShown() && selStart < selEnd;
    QTextCharFormat selected;
    selected.setBackground(GetEffectiveDefaultTextColor(eDefaultSelectedTextBackgroundColor));
    selected.setForeground(GetEffectiveDefaultTextColor(eDefaultSelectedTextColor));
    painter.save();
    painter.setPen(GetEffectiveDefaultTextColor(eDefaultTextColor));

    for (; element != nullptr && y <= clip.bottom(); element = AsRows(element->GetNext())) {
        LayOut(element);
        const int rowsHeight = element->GetRowsHeight();
        const int64_t extent = rowsHeight + element->fInterLineSpace;
        if (y + extent > clip.top()) {
            const size_t start = element->GetStart();
            const size_t realEnd = std::min(element->GetEnd(), GetLength());
            const size_t shownEnd = start + element->fDisplayLength;
            QTextLayout& layout = GetLayout(element);
            QList<QTextLayout::FormatRange> selections;
            if (showSelection && selStart < shownEnd && selEnd > start) {
                size_t s = std::max(selStart, start) - start;
                size_t e = std::min(selEnd, shownEnd) - start;
                selections.append({int(s), int(e - s), selected});
            }
            layout.draw(&painter, QPointF(windowRect.left(), y), selections, clip);
            // A selected line end shows to the right edge.
            if (showSelection && shownEnd < realEnd && selStart <= shownEnd && selEnd > shownEnd) {
                const auto& last = element->fRows.back();
                int lhs = 0;
                int rhs = 0;
                GetLayoutMargins({element, element->fRows.size() - 1}, &lhs, &rhs);
                QRect tail(windowRect.left() + lhs + last.width, int(y) + last.top,
                           windowRect.right() - (windowRect.left() + lhs + last.width) + 1,
                           last.height);
                painter.fillRect(tail & clip, selected.background());
            }
            if (element->fInterLineSpace > 0) {
                const size_t end = element->GetEnd();
                const bool hilighted = showSelection && selStart < end && selEnd >= end;
                DrawInterLineSpace(element->fInterLineSpace, painter,
                                   QRect(windowRect.left(), int(y) + rowsHeight, windowRect.width(),
                                         element->fInterLineSpace),
                                   hilighted, printing);
            }
        }
        y += extent;
    }
    painter.restore();
}

QRect MultiRowTextImager::GetCharWindowLocation(size_t position) {
    if (!fPartition) {
        return {};
    }
    position = std::min(position, GetLength());
    RowReference row = GetRowReferenceContainingPosition(position);
    MultiRowPartitionMarker* element = row.element;
    QTextLayout& layout = GetLayout(element);
    const int offset = int(position - element->GetStart());
    QTextLine line = layout.lineAt(int(row.subRow));
    const qreal x = line.cursorToX(offset);
    qreal next = x;
    if (offset < line.textStart() + line.textLength()) {
        next = line.cursorToX(offset + 1);
    }
    if (next <= x) {
        next = x + std::max(1.0, GetDefaultFontMetrics().averageCharWidth() / 2);
    }
    const auto& r = element->fRows[row.subRow];
    const int64_t top = GetElementWindowTop(element) + r.top;
    return QRect(GetWindowRect().left() + qFloor(x), int(top), std::max(1, qCeil(next - x)),
                 r.height);
}

size_t MultiRowTextImager::GetCharAtWindowLocation(const QPoint& point) {
    if (!fPartition) {
        return 0;
    }
    const int64_t y = GetVerticalScrollPosition() + (point.y() - GetWindowRect().top());
    if (y < 0) {
        return GetMarkerPositionOfStartOfWindow();
    }
    bool pastEnd = false;
    const RowReference row = GetRowAtVerticalPosition(y, &pastEnd);
    if (pastEnd) {
        return GetLength();
    }
    MultiRowPartitionMarker* element = row.element;
    const size_t subRow = row.subRow;
    QTextLayout& layout = GetLayout(element);
    QTextLine line = layout.lineAt(int(subRow));
    int offset = line.xToCursor(point.x() - GetWindowRect().left());
    // A click past a wrapped row's end stays on that row.
    const int lineEnd = line.textStart() + line.textLength();
    if (subRow + 1 < element->fRows.size() && offset >= lineEnd && lineEnd > line.textStart()) {
        offset = lineEnd - 1;
        QString text = layout.text();
        if (offset > 0 && QChar::isLowSurrogate(text.at(offset).unicode())) {
            --offset;
        }
        if (text.at(offset) != u' ' && text.at(offset) != u'\u200B') {
            offset = lineEnd;
        }
    }
    return std::min(element->GetStart() + size_t(std::max(0, offset)), GetLength());
}

QRegion MultiRowTextImager::GetTextWindowRegion(size_t from, size_t to) {
    QRegion region;
    if (!fPartition || from > to) {
        return region;
    }
    const QRect windowRect = GetWindowRect();
    from = std::min(from, GetLength());
    to = std::min(to, GetLength());
    const size_t windowStart = GetMarkerPositionOfStartOfWindow();
    const size_t windowEnd = GetMarkerPositionOfEndOfWindow();
    if (from > windowEnd || to < windowStart) {
        return region;
    }
    RowReference row = GetRowReferenceContainingPosition(std::max(from, windowStart));
    for (;;) {
        const size_t rowStart = GetStartOfRow(row);
        const size_t shownEnd = GetEndOfRow(row);
        const size_t realEnd = GetRealEndOfRow(row);
        QRect first = GetCharWindowLocation(std::max(from, rowStart));
        int right = first.right();
        if (from != to) {
            // A range that goes on past the row's text reaches the right edge.
            right = to > shownEnd ? windowRect.right()
                                  : GetCharWindowLocation(std::min(to, shownEnd)).left() - 1;
        }
        region += QRect(QPoint(first.left(), first.top()),
                        QPoint(std::max(first.left(), right), first.bottom())) &
                  windowRect;
        if (to <= realEnd || realEnd >= windowEnd || !GetNextRowReference(row)) {
            break;
        }
    }
    return region;
}

size_t MultiRowTextImager::GetMarkerPositionOfStartOfWindow() {
    RowReference top = GetTopRowInWindow();
    return top.element == nullptr ? 0 : GetStartOfRow(top);
}

size_t MultiRowTextImager::GetMarkerPositionOfEndOfWindow() {
    RowReference row = GetTopRowInWindow();
    if (row.element == nullptr) {
        return 0;
    }
    const int height = GetWindowRect().height();
    int64_t used = 0;
    for (;;) {
        used += GetRowHeight(row);
        if (row.subRow + 1 == row.element->fRows.size()) {
            used += row.element->fInterLineSpace;
        }
        RowReference next = row;
        if (used >= height || !GetNextRowReference(next)) {
            return GetRealEndOfRow(row);
        }
        row = next;
    }
}

void MultiRowTextImager::ScrollToShowRange(size_t from, size_t to, UpdateMode mode) {
    if (!fPartition || GetWindowRect().height() <= 0) {
        return;
    }
    const int64_t windowHeight = GetWindowRect().height();
    auto show = [&](size_t position) {
        RowReference target = GetRowReferenceContainingPosition(position);
        const int64_t targetTop = GetRowTop(target);
        const int64_t top = GetVerticalScrollPosition();
        if (targetTop < top) {
            SetTopRowInWindow(target, mode);
            return;
        }
        const int64_t bottom = targetTop + GetRowHeight(target);
        if (bottom <= top + windowHeight) {
            return;
        }
        // The highest top that still shows the whole target row.
        RowReference newTop = target;
        RowReference before = target;
        while (GetPreviousRowReference(before) && bottom - GetRowTop(before) <= windowHeight) {
            newTop = before;
        }
        SetTopRowInWindow(newTop, mode);
    };
    show(std::min(to, GetLength()));
    show(std::min(from, GetLength()));
}

void MultiRowTextImager::ElementChanged(PartitionMarker* element, bool made) {
    (void)made;
    // A split or joined element keeps no height of its old text.
    fPartition->SetElementExtent(element, EstimateElementHeight(element));
}

void MultiRowTextImager::ElementRemoved(PartitionMarker* element) {
    fLayouts.Forget(AsRows(element));
}

void MultiRowTextImager::PartitionUpdated(const UpdateInfo* edit) {
    (void)edit;
    InvalidateScrollBarParameters();
    Refresh();
}

void MultiRowTextImager::DidUpdateStyle(size_t from, size_t to) {
    if (!fPartition) {
        return;
    }
    // A style may change heights: the elements under it are laid out anew.
    for (PartitionMarker* e = fPartition->GetPartitionElementContainingPosition(from);
         e != nullptr && e->GetStart() < std::max(to, from + 1); e = e->GetNext()) {
        e->InvalidateCache();
    }
    Refresh();
}
