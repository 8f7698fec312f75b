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
// Rows of a long element laid out together for drawing.
constexpr size_t kRowsPerPiece = 32;

using Row = MultiRowPartitionMarker::Row;

// The last row that starts at or before `offset` (the first when none does).
size_t RowHolding(const std::vector<Row>& rows, size_t offset) {
    auto after = std::upper_bound(rows.begin(), rows.end(), offset,
                                  [](size_t p, const Row& r) { return p < r.start; });
    return after == rows.begin() ? 0 : size_t(after - rows.begin()) - 1;
}

// The last row whose top is at or above `y`.
size_t RowAtHeight(const std::vector<Row>& rows, int64_t y) {
    auto below = std::upper_bound(rows.begin(), rows.end(), y,
                                  [](int64_t at, const Row& r) { return at < r.top; });
    return below == rows.begin() ? 0 : size_t(below - rows.begin()) - 1;
}

} // namespace

MultiRowTextImager::MultiRowTextImager() = default;

MultiRowTextImager::~MultiRowTextImager() {
    DetachPartition();
    if (ChunkedArrayTextStore* store = PeekAtTextStore()) {
        store->RemoveMarker(&fTopRowAnchor);
        store->RemoveMarker(&fDrawnEnd);
    }
}

MultiRowPartitionMarker* MultiRowTextImager::AsRows(PartitionMarker* element) {
    // SetPartition saw that the partition makes row elements.
    return static_cast<MultiRowPartitionMarker*>(element);
}

std::shared_ptr<Partition> MultiRowTextImager::MakeDefaultPartition() {
    class RowPartition : public LineBasedPartition {
    public:
        using LineBasedPartition::LineBasedPartition;
        PartitionMarker* MakeElementMarker() override {
            return NewElement<MultiRowPartitionMarker>();
        }
    };
    auto partition = std::make_shared<RowPartition>(GetTextStore());
    partition->FinalConstruct();
    return partition;
}

void MultiRowTextImager::DetachPartition() {
    if (fPartition) {
        fPartition->RemoveWatcher(this);
        fLayouts.Clear();
        fRowsLeft.clear();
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
    // Elements are taken for row elements from here on without a look.
    if (partition) {
        for (PartitionMarker* e = partition->GetFirstElement(); e != nullptr; e = e->GetNext()) {
            if (dynamic_cast<MultiRowPartitionMarker*>(e) == nullptr) {
                throw std::logic_error("MultiRowTextImager: the partition must make row elements");
            }
        }
    }
    fPartition = partition ? std::move(partition) : MakeDefaultPartition();
    fPartition->AddWatcher(this);
    InvalidateAllCaches();
    Refresh();
}

void MultiRowTextImager::HookGainedNewTextStore() {
    GetTextStore().AddMarker(&fTopRowAnchor, 0, 0, this);
    GetTextStore().AddMarker(&fDrawnEnd, 0, 0, this);
    fDrawnEndKnown = false;
    SetPartition(nullptr);
}

void MultiRowTextImager::HookLosingTextStore() {
    // A partition of this imager's own stays with the store, which takes it
    // apart later, or at once with all its markers when they die together.
    std::shared_ptr<Partition> partition = fPartition;
    DetachPartition();
    if (partition.use_count() == 1)
        GetTextStore().RetirePartition(std::move(partition));
    GetTextStore().RemoveMarker(&fTopRowAnchor);
    GetTextStore().RemoveMarker(&fDrawnEnd);
    fDrawnEndKnown = false;
}

QFontMetricsF MultiRowTextImager::GetDefaultFontMetrics() const {
    TakeMetrics();
    return *fMetrics;
}

void MultiRowTextImager::TakeMetrics() const {
    if (!fMetrics) {
        auto* self = const_cast<MultiRowTextImager*>(this);
        self->fMetrics.emplace(MakeQFont(GetDefaultFont()), GetMetricsDevice());
        // Estimates ask for these by the thousand; the font asks its engines each time.
        self->fLineHeight = std::ceil(fMetrics->height());
        self->fAverageCharWidth = fMetrics->averageCharWidth();
    }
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
    fRowsLeft.clear();
    // One pass over the elements, the sums made once after it.
    fPartition->SetAllElementExtents([this](PartitionMarker* e) {
        e->InvalidateCache();
        return EstimateElementHeight(e);
    });
    InvalidateScrollBarParameters();
}

void MultiRowTextImager::InvalidateElement(PartitionMarker* element) {
    if (element != nullptr) {
        element->InvalidateCache();
    }
}

void MultiRowTextImager::InvalidateInterLineSpace(PartitionMarker* element) {
    if (element != nullptr) {
        AsRows(element)->InvalidateInterLineSpace();
    }
}

int64_t MultiRowTextImager::EstimateElementHeight(PartitionMarker* element) {
    return EstimateHeightOfLength(element, element->GetLength());
}

int64_t MultiRowTextImager::EstimateHeightOfLength(PartitionMarker* element, size_t length) {
    TakeMetrics();
    const double lineHeight = fLineHeight;
    if (!WrapsRows()) {
        return int64_t(lineHeight);
    }
    int lhs = 0;
    int rhs = 0;
    GetLayoutMargins({AsRows(element), 0}, &lhs, &rhs);
    const double width = std::max(1, rhs - lhs);
    // Wide (East Asian) characters take about twice an average character.
    const double chars = double(length) * 1.5;
    const double rows = std::max(1.0, std::ceil(chars * fAverageCharWidth / width));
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

size_t MultiRowTextImager::GetDisplayLength(MultiRowPartitionMarker* element) {
    ChunkedArrayTextStore& store = GetTextStore();
    size_t start = 0;
    size_t end = 0;
    element->GetRange(&start, &end);
    end = std::min(end, store.GetLength());
    if (end > start && store.GetCharAt(end - 1) == u'\n') {
        --end;
    }
    return end - start;
}

std::unique_ptr<QTextLayout> MultiRowTextImager::MakeLayout(size_t from, size_t to) {
    ChunkedArrayTextStore& store = GetTextStore();
    std::u16string text = store.GetText(from, to);
    PrepareTextForLayout(from, text);

    auto layout = std::make_unique<QTextLayout>(QString::fromStdU16String(text),
                                                MakeQFont(GetDefaultFont()), GetMetricsDevice());
    QTextOption option;
    option.setWrapMode(WrapsRows() ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                   : QTextOption::NoWrap);
    option.setTabStopDistance(GetTabStopWidth());
    layout->setTextOption(option);

    // Style markers over the text, the highest priority laid last.
    std::vector<Marker*> markers;
    store.CollectAllMarkersInRange(from, std::max(to, from + 1), markers);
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
        size_t s = std::max(style->GetStart(), from) - from;
        size_t e = std::min(style->GetEnd(), to) - from;
        if (e > s) {
            formats.append({int(s), int(e - s), style->GetStyle().AsCharFormat()});
        }
    }
    layout->setFormats(formats);
    layout->setCacheEnabled(true);
    return layout;
}

void MultiRowTextImager::LayOutRows(MultiRowPartitionMarker* element, QTextLayout& layout,
                                    size_t firstRow, size_t start,
                                    std::vector<MultiRowPartitionMarker::Row>* rows) {
    layout.beginLayout();
    int y = 0;
    for (size_t index = firstRow;; ++index) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        int lhs = 0;
        int rhs = 0;
        GetLayoutMargins({element, index}, &lhs, &rhs);
        line.setLineWidth(std::max(1, rhs - lhs));
        line.setPosition(QPointF(lhs, y));
        const int height = std::max(1, qCeil(line.height()));
        if (rows != nullptr) {
            rows->push_back(
                {start + size_t(line.textStart()), y, height, qCeil(line.naturalTextWidth())});
        }
        y += height;
    }
    layout.endLayout();
}

std::unique_ptr<QTextLayout>
MultiRowTextImager::BuildLayout(MultiRowPartitionMarker* element,
                                std::vector<MultiRowPartitionMarker::Row>* rows) {
    const size_t start = element->GetStart();
    auto layout = MakeLayout(start, start + element->fDisplayLength);
    rows->clear();
    LayOutRows(element, *layout, 0, 0, rows);
    return layout;
}

size_t MultiRowTextImager::GetFirstRowToRewrap(MultiRowPartitionMarker* element,
                                               size_t changedFrom) {
    // A row's break depends on its text up to the first break opportunity
    // past its width, so the rows before the word that holds the change, and
    // one more (that word may now fit at its end), stay as they are.
    // Spaces and East Asian characters stand for break opportunities; a few
    // characters more cover brackets that hold on to what follows them.
    constexpr size_t kLookBack = 1024;
    constexpr size_t kMargin = 8;
    const size_t start = element->GetStart();
    const size_t from = changedFrom - std::min(changedFrom, kLookBack);
    const std::u16string before = GetTextStore().GetText(start + from, start + changedFrom);
    size_t word = from;
    for (size_t i = before.size(); i > 0; --i) {
        const char16_t c = before[i - 1];
        if (QChar::isSpace(c) || c == u'\u200B' || (c >= 0x2E80 && c < 0xA000) ||
            (c >= 0xF900 && c < 0xFB00) || (c >= 0xFF00 && c < 0xFFF0)) {
            word = from + i - 1;
            break;
        }
    }
    word -= std::min(word, kMargin);
    const size_t containing = RowHolding(element->fRows, word);
    return containing == 0 ? 0 : containing - 1;
}

bool MultiRowTextImager::RowsMeet(const RowsNeeded& needed, size_t right, size_t at, int64_t top) {
    return right > needed.row && at > needed.offset && top > needed.height;
}

bool MultiRowTextImager::RowsMeet(const RowsNeeded& needed, MultiRowPartitionMarker* element) {
    if (!element->HasRowsLeft()) {
        return true;
    }
    const Row& next = element->fRows[element->fRowsRight];
    return RowsMeet(needed, element->fRowsRight, next.start, next.top);
}

void MultiRowTextImager::WrapInChunks(MultiRowPartitionMarker* element, const RowsNeeded& needed) {
    // Chunks end at a row's start, so they wrap as the whole text would.
    constexpr size_t kChunk = 4096;
    std::vector<Row>& rows = element->fRows;
    const size_t length = element->fDisplayLength;
    const std::optional<MultiRowPartitionMarker::Edit> edit = element->TakeEdit();
    const bool rowsLeft = element->fRowsRight < rows.size();
    // The rows had before, at today's positions, from the first that may
    // still hold below the change on (`oldIndex` was the index of the
    // first); a new row that starts where one of them did, from `meetFrom`
    // on, is followed by them.
    std::vector<Row> old;
    size_t oldIndex = 0;
    size_t meetFrom = 0;
    size_t first = 0;
    if (edit && !rows.empty()) {
        first = std::min(GetFirstRowToRewrap(element, edit->from), element->fRowsRight);
        meetFrom = edit->to;
        const auto unchanged = std::lower_bound(
            rows.begin() + ptrdiff_t(first), rows.end(), int64_t(edit->to) - edit->delta,
            [](const Row& r, int64_t p) { return int64_t(r.start) < p; });
        oldIndex = size_t(unchanged - rows.begin());
        for (auto r = unchanged; r != rows.end(); ++r) {
            old.push_back({size_t(int64_t(r->start) + edit->delta), r->top, r->height, r->width});
        }
    } else if (element->fLaidOut && rowsLeft) {
        // Going on where the rows were left.
        first = element->fRowsRight;
        meetFrom = rows[first].start + 1;
        oldIndex = first + 1;
        old.assign(rows.begin() + ptrdiff_t(oldIndex), rows.end());
    }
    const size_t oldRight = element->fRowsRight;
    size_t at = first < rows.size() ? rows[first].start : 0;
    rows.resize(first);
    int top = rows.empty() ? 0 : rows.back().top + rows.back().height;
    // The old rows from `same` on follow the new ones.
    auto follow = [&](std::vector<Row>::const_iterator same) {
        const size_t made = rows.size();
        const int shift = top - same->top;
        for (auto r = same; r != old.cend(); ++r) {
            rows.push_back({r->start, r->top + shift, r->height, r->width});
        }
        const size_t index = oldIndex + size_t(same - old.cbegin());
        element->fRowsRight =
            rowsLeft && index <= oldRight ? made + (oldRight - index) : rows.size();
    };
    size_t chunk = kChunk;
    std::vector<Row> made;
    for (;;) {
        const size_t end = std::min(length, at + chunk);
        const std::unique_ptr<QTextLayout> layout =
            MakeLayout(element->GetStart() + at, element->GetStart() + end);
        made.clear();
        LayOutRows(element, *layout, rows.size(), at, &made);
        const bool last = end == length;
        if (!last && made.size() < 2) {
            chunk *= 2; // one row longer than the chunk
            continue;
        }
        const size_t next = made.back().start;
        if (!last) {
            made.pop_back(); // it may go on past the chunk
        }
        for (Row row : made) {
            if (row.start >= meetFrom) {
                // From a row that starts in unchanged text on, the old rows hold.
                auto same = std::lower_bound(old.cbegin(), old.cend(), row.start,
                                             [](const Row& r, size_t p) { return r.start < p; });
                if (same != old.cend() && same->start == row.start) {
                    follow(same);
                    return;
                }
            }
            row.top = top;
            top += row.height;
            rows.push_back(row);
        }
        if (last) {
            element->fRowsRight = rows.size();
            return;
        }
        at = next;
        chunk = kChunk;
        if (at >= meetFrom && RowsMeet(needed, rows.size(), at, top)) {
            break;
        }
    }
    // The rest is left for later: a row from `at` stands in for the text up
    // to the first old row below it (all of it when there is none), at the
    // height so far per character, and the old rows follow; one that stood
    // in for text before is taken in too, so that one row stands in.
    auto below = std::upper_bound(old.cbegin(), old.cend(), at,
                                  [](size_t p, const Row& r) { return p < r.start; });
    if (rowsLeft && oldRight >= oldIndex && oldRight - oldIndex < old.size() &&
        below <= old.cbegin() + ptrdiff_t(oldRight - oldIndex)) {
        below = old.cbegin() + ptrdiff_t(oldRight - oldIndex) + 1;
    }
    const size_t until = below != old.cend() ? below->start : length;
    const int lineHeight = rows.empty() ? 1 : rows.back().height;
    const double perCharacter = double(top) / double(std::max<size_t>(at, 1));
    const int height =
        int(std::clamp<double>(double(until - at) * perCharacter, lineHeight, INT32_MAX / 4));
    element->fRowsRight = rows.size();
    rows.push_back({at, top, height, 0});
    top += height;
    for (auto r = below; r != old.cend(); ++r) {
        rows.push_back({r->start, top, r->height, r->width});
        top += r->height;
    }
}

void MultiRowTextImager::LayOut(MultiRowPartitionMarker* element, const RowsNeeded& needed) {
    if (element == nullptr) {
        return;
    }
    if (element->fLaidOut && RowsMeet(needed, element)) {
        if (element->fInterLineSpaceStale) {
            PlaceInterLineSpace(element);
        }
        return;
    }
    // Longer than a few chunks: wrapped and drawn in parts.
    constexpr size_t kLongElement = 16384;
    // Kept rows, mended after an edit or not, that stood in for some.
    const bool hadRowsLeft =
        (element->fLaidOut || element->HasEdit()) && element->fRowsRight < element->fRows.size();
    if (!element->fLaidOut) {
        element->fDisplayLength = GetDisplayLength(element);
        element->ClearPieces();
    }
    if (element->fDisplayLength > kLongElement) {
        if (!element->fChunked) {
            element->DropEdit();
            fLayouts.Forget(element);
        }
        element->fChunked = true;
        WrapInChunks(element, needed);
    } else {
        element->fChunked = false;
        element->DropEdit();
        fLayouts.Keep(element, BuildLayout(element, &element->fRows));
        element->fRowsRight = element->fRows.size();
    }
    element->fLaidOut = true;
    PlaceInterLineSpace(element);
    if (element->HasRowsLeft()) {
        if (std::find(fRowsLeft.begin(), fRowsLeft.end(), element) == fRowsLeft.end()) {
            fRowsLeft.push_back(element);
        }
        ScheduleLayOutOfRowsLeft();
    } else if (hadRowsLeft) {
        DidLayOutRowsLeft(element);
    }
}

bool MultiRowTextImager::LayOutRowsLeft() {
    // A slice: this much more text wrapped.
    constexpr size_t kSlice = 8192;
    while (!fRowsLeft.empty() && !fRowsLeft.front()->HasRowsLeft()) {
        fRowsLeft.erase(fRowsLeft.begin());
    }
    if (fRowsLeft.empty()) {
        return false;
    }
    MultiRowPartitionMarker* element = fRowsLeft.front();
    RowsNeeded needed;
    needed.offset = element->fRows[element->fRowsRight].start + kSlice;
    LayOut(element, needed);
    return element->HasRowsLeft() || fRowsLeft.size() > 1;
}

void MultiRowTextImager::LayOutAllRowsLeft() {
    const std::vector<MultiRowPartitionMarker*> left = std::move(fRowsLeft);
    fRowsLeft.clear();
    for (MultiRowPartitionMarker* element : left) {
        if (element->HasRowsLeft()) {
            LayOut(element);
        }
    }
}

void MultiRowTextImager::LayOutRowsLeftAbove(MultiRowPartitionMarker* element) {
    const size_t start = element->GetStart();
    const std::vector<MultiRowPartitionMarker*> left = fRowsLeft;
    for (MultiRowPartitionMarker* above : left) {
        if (above != element && above->HasRowsLeft() && above->GetStart() < start) {
            LayOut(above);
        }
    }
}

void MultiRowTextImager::PlaceInterLineSpace(MultiRowPartitionMarker* element) {
    // The rows count from here on: the space below may ask for them.
    element->fInterLineSpaceStale = false;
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
    fLayouts.Keep(element, BuildLayout(element, &rows));
    return *fLayouts.Use(element);
}

QTextLayout& MultiRowTextImager::GetPiece(MultiRowPartitionMarker* element, size_t firstRow) {
    constexpr size_t kPiecesKept = 8;
    auto& pieces = element->GetChunks().pieces;
    auto kept = std::find_if(pieces.begin(), pieces.end(),
                             [&](const auto& piece) { return piece.firstRow == firstRow; });
    if (kept != pieces.end()) {
        std::rotate(kept, kept + 1, pieces.end());
        return *pieces.back().layout;
    }
    LayOut(element, {.row = firstRow + kRowsPerPiece - 1});
    const auto& rows = element->fRows;
    const size_t endRow = std::min(rows.size(), firstRow + kRowsPerPiece);
    const size_t from = rows[firstRow].start;
    const size_t to = endRow < rows.size() ? rows[endRow].start : element->fDisplayLength;
    const size_t start = element->GetStart();
    std::unique_ptr<QTextLayout> layout = MakeLayout(start + from, start + to);
    LayOutRows(element, *layout, firstRow, from, nullptr);
    if (pieces.size() >= kPiecesKept) {
        pieces.erase(pieces.begin());
    }
    pieces.push_back({firstRow, std::move(layout)});
    return *pieces.back().layout;
}

MultiRowTextImager::LaidOutRow MultiRowTextImager::GetLaidOutRow(const RowReference& row) {
    MultiRowPartitionMarker* element = row.element;
    LayOut(element, {.row = row.subRow});
    if (!element->fChunked) {
        QTextLayout& layout = GetLayout(element);
        return {&layout, layout.lineAt(int(row.subRow)), 0};
    }
    const size_t firstRow = row.subRow - row.subRow % kRowsPerPiece;
    QTextLayout& layout = GetPiece(element, firstRow);
    const int index = std::min(int(row.subRow - firstRow), layout.lineCount() - 1);
    return {&layout, layout.lineAt(index), element->fRows[firstRow].start};
}

int MultiRowTextImager::GetElementRowsHeight(MultiRowPartitionMarker* element) {
    LayOut(element);
    return element->GetRowsHeight();
}

int MultiRowTextImager::EstimateElementRowsHeight(MultiRowPartitionMarker* element) {
    LayOut(element, {});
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
    const size_t offset = position - std::min(position, element->GetStart());
    LayOut(element, {.offset = offset});
    return {element, RowHolding(element->fRows, offset)};
}

size_t MultiRowTextImager::GetStartOfRow(const RowReference& row) {
    LayOut(row.element, {.row = row.subRow});
    return row.element->GetStart() + row.element->fRows[row.subRow].start;
}

size_t MultiRowTextImager::GetEndOfRow(const RowReference& row) {
    LayOut(row.element, {.row = row.subRow});
    const auto& rows = row.element->fRows;
    size_t offset =
        row.subRow + 1 < rows.size() ? rows[row.subRow + 1].start : row.element->fDisplayLength;
    return row.element->GetStart() + offset;
}

size_t MultiRowTextImager::GetRealEndOfRow(const RowReference& row) {
    LayOut(row.element, {.row = row.subRow});
    if (row.subRow + 1 < row.element->fRows.size()) {
        return GetEndOfRow(row);
    }
    return std::min(row.element->GetEnd(), GetLength());
}

int MultiRowTextImager::GetRowHeight(const RowReference& row) {
    LayOut(row.element, {.row = row.subRow});
    return row.element->fRows[row.subRow].height;
}

bool MultiRowTextImager::GetNextRowReference(RowReference& row) {
    LayOut(row.element, {.row = row.subRow});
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
    LayOutRowsLeftAbove(row.element);
    LayOut(row.element, {.row = row.subRow});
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
    // Laying elements out may change their heights, and so where `y` falls.
    MultiRowPartitionMarker* element = nullptr;
    int64_t elementTop = 0;
    for (int tries = 0; tries < 4; ++tries) {
        element = AsRows(fPartition->GetElementAtExtent(y, &elementTop));
        LayOutRowsLeftAbove(element);
        const RowsNeeded needed{.height = y - fPartition->GetExtentBefore(element)};
        if (element->fLaidOut && RowsMeet(needed, element)) {
            break;
        }
        LayOut(element, needed);
    }
    elementTop = fPartition->GetExtentBefore(element);
    const int64_t within = y - elementTop;
    LayOut(element, {.height = within});
    if (pastEnd != nullptr) {
        *pastEnd = y >= elementTop + element->GetExtent() && element->GetNext() == nullptr;
    }
    return {element, RowAtHeight(element->fRows, within)};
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
    LayOutRowsLeftAbove(element);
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
    LayOut(element, {.row = top.subRow});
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

    std::optional<size_t> drawnEnd;
    for (; element != nullptr && y <= clip.bottom(); element = AsRows(element->GetNext())) {
        LayOut(element, {.height = clip.bottom() - y});
        drawnEnd = element->GetEnd();
        const int rowsHeight = element->GetRowsHeight();
        const int64_t extent = rowsHeight + element->fInterLineSpace;
        if (y + extent > clip.top()) {
            const size_t start = element->GetStart();
            const size_t realEnd = std::min(element->GetEnd(), GetLength());
            const size_t shownEnd = start + element->fDisplayLength;
            // Draws a layout of [from, to) of the element whose top is `top` below the element's.
            auto draw = [&](QTextLayout& layout, size_t from, size_t to, int top) {
                from += start;
                to += start;
                QList<QTextLayout::FormatRange> selections;
                if (showSelection && selStart < to && selEnd > from) {
                    size_t s = std::max(selStart, from) - from;
                    size_t e = std::min(selEnd, to) - from;
                    selections.append({int(s), int(e - s), selected});
                }
                layout.draw(&painter, QPointF(windowRect.left(), y + top), selections, clip);
            };
            if (!element->fChunked) {
                draw(GetLayout(element), 0, element->fDisplayLength, 0);
            } else {
                // Only the pieces that meet the clip.
                const auto& rows = element->fRows;
                size_t row = RowAtHeight(rows, clip.top() - y);
                for (row -= row % kRowsPerPiece;
                     row < rows.size() && y + rows[row].top <= clip.bottom();
                     row += kRowsPerPiece) {
                    const size_t next = row + kRowsPerPiece;
                    draw(GetPiece(element, row), rows[row].start,
                         next < rows.size() ? rows[next].start : element->fDisplayLength,
                         rows[row].top);
                }
            }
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
    if (!printing) {
        // A part of the window drawn may be a part scrolled in: nothing is
        // known of the rest until it is drawn whole again.
        fDrawnEndKnown = clip == windowRect && drawnEnd.has_value();
        if (fDrawnEndKnown) {
            const size_t end = std::min(*drawnEnd, GetLength());
            GetTextStore().SetMarkerRange(&fDrawnEnd, end, end);
        }
    }
}

QRect MultiRowTextImager::GetCharWindowLocation(size_t position) {
    if (!fPartition) {
        return {};
    }
    position = std::min(position, GetLength());
    RowReference row = GetRowReferenceContainingPosition(position);
    MultiRowPartitionMarker* element = row.element;
    const LaidOutRow laidOut = GetLaidOutRow(row);
    const int offset = int(position - element->GetStart() - laidOut.start);
    QTextLine line = laidOut.line;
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
    const LaidOutRow laidOut = GetLaidOutRow(row);
    QTextLine line = laidOut.line;
    int offset = line.xToCursor(point.x() - GetWindowRect().left());
    // A click past a wrapped row's end stays on that row.
    const int lineEnd = line.textStart() + line.textLength();
    if (subRow + 1 < element->fRows.size() && offset >= lineEnd && lineEnd > line.textStart()) {
        offset = lineEnd - 1;
        QString text = laidOut.layout->text();
        if (offset > 0 && QChar::isLowSurrogate(text.at(offset).unicode())) {
            --offset;
        }
        if (text.at(offset) != u' ' && text.at(offset) != u'\u200B') {
            offset = lineEnd;
        }
    }
    return std::min(element->GetStart() + laidOut.start + size_t(std::max(0, offset)), GetLength());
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
    if (!made) {
        AsRows(element)->KeepRowsBeforeEdit();
    }
    // A split or joined element keeps no height of its old text.
    fPartition->SetElementExtent(element, EstimateElementHeight(element));
}

void MultiRowTextImager::ElementRemoved(PartitionMarker* element) {
    fLayouts.Forget(AsRows(element));
    fRowsLeft.erase(std::remove(fRowsLeft.begin(), fRowsLeft.end(), element), fRowsLeft.end());
}

void MultiRowTextImager::PartitionUpdated(const UpdateInfo* edit) {
    InvalidateScrollBarParameters();
    if (edit == nullptr || !IsBelowDrawnRows(edit->from)) {
        Refresh();
    }
}

bool MultiRowTextImager::IsBelowDrawnRows(size_t position) const {
    return fDrawnEndKnown && position > fDrawnEnd.GetStart();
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
