#pragma once
// An imager that lays each element of a partition out in rows with Qt's
// text layout (shaping, fallback fonts, mixed scripts) and keeps the rows:
// only elements that are drawn or asked about are laid out, the others carry
// an estimated height, and the partition sums the heights, so that a jump to
// any place costs a few elements and an edit re-lays out the elements it
// touched. A long element's rows are laid out as far as they are asked for,
// the rest standing in until they are laid out in slices at idle.
//
// The top of the window is the start of a row (kept by a marker, so that it
// moves with edits). Subclasses shape the rows through the hooks: the
// margins of each row, the space below an element's last row and how it is
// drawn, the text a run shows (characters that must take no room), tab
// stops, and where the caret moves.

#include "platform/led/multirowpartitionmarker.h"
#include "platform/led/partition.h"
#include "platform/led/textimager.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MultiRowTextImager : public TextImager, public Partition::Watcher {
public:
    struct RowReference {
        MultiRowPartitionMarker* element = nullptr;
        size_t subRow = 0;
        bool operator==(const RowReference&) const = default;
    };

    MultiRowTextImager();
    ~MultiRowTextImager() override;

    // The partition the rows are cut from; null gives the default one (a
    // line-based partition). It must be over the imager's store and make
    // MultiRowPartitionMarker elements.
    const std::shared_ptr<Partition>& GetPartition() const { return fPartition; }
    void SetPartition(std::shared_ptr<Partition> partition);
    virtual std::shared_ptr<Partition> MakeDefaultPartition();

    // Rows.
    RowReference GetRowReferenceContainingPosition(size_t position);
    size_t GetStartOfRow(const RowReference& row);
    // The end of the row's text (before a line feed that ends it).
    size_t GetEndOfRow(const RowReference& row);
    // The end of the row with such a line feed.
    size_t GetRealEndOfRow(const RowReference& row);
    int GetRowHeight(const RowReference& row);
    size_t GetRowCount(MultiRowPartitionMarker* element);
    bool GetNextRowReference(RowReference& row);
    bool GetPreviousRowReference(RowReference& row);
    // Where the caret goes for "start of row" and "end of row".
    virtual size_t GetStartOfRowContainingPosition(size_t position);
    virtual size_t GetEndOfRowContainingPosition(size_t position);
    // The height of an element's rows, laying it out when it is not.
    int GetElementRowsHeight(MultiRowPartitionMarker* element);
    // The same laying out only what is due at once: rows left for later
    // count with the height they stand in for.
    int EstimateElementRowsHeight(MultiRowPartitionMarker* element);
    // Lays out a slice of the rows left for later; false once none are left.
    bool LayOutRowsLeft();
    // Lays out all the rows left for later.
    void LayOutAllRowsLeft();

    // Heights: of all the text (elements not laid out yet count with their
    // estimate), and from the top of the text to the top of a row.
    int64_t GetTotalHeight() const;
    int64_t GetRowTop(const RowReference& row);

    // Scrolling.
    RowReference GetTopRowInWindow();
    void SetTopRowInWindow(const RowReference& row, UpdateMode mode = eDefaultUpdate);
    int64_t GetVerticalScrollPosition();
    // The row at a height from the top of the text (the last one below the
    // text, `pastEnd` then set).
    RowReference GetRowAtVerticalPosition(int64_t y, bool* pastEnd);
    void ScrollToVerticalPosition(int64_t y, UpdateMode mode = eDefaultUpdate);
    void ScrollByRows(int rows, UpdateMode mode = eDefaultUpdate);

    // Forgets every layout (the next use lays out again); the heights stay
    // as estimates until then.
    void InvalidateAllCaches();
    // Forgets the layout of one element.
    void InvalidateElement(PartitionMarker* element);
    // Forgets only the space below an element's rows, which may depend on
    // more than its own text; its rows stay.
    void InvalidateInterLineSpace(PartitionMarker* element);

    void Draw(QPainter& painter, const QRect& subsetToDraw, bool printing) override;
    QRect GetCharWindowLocation(size_t position) override;
    size_t GetCharAtWindowLocation(const QPoint& point) override;
    QRegion GetTextWindowRegion(size_t from, size_t to) override;
    size_t GetMarkerPositionOfStartOfWindow() override;
    size_t GetMarkerPositionOfEndOfWindow() override;
    void ScrollToShowRange(size_t from, size_t to, UpdateMode mode = eDefaultUpdate) override;

    // Partition::Watcher
    void ElementChanged(PartitionMarker* element, bool made) override;
    void ElementRemoved(PartitionMarker* element) override;
    // Refreshes the window unless the edit lies wholly below what it showed.
    void PartitionUpdated(const UpdateInfo* edit) override;

    // Whether text from `position` on lies below the rows the window showed
    // when it was last drawn whole (text edited there cannot change it).
    bool IsBelowDrawnRows(size_t position) const;

protected:
    // The left and right edges of a row's text, from the window's left;
    // the base puts no bound on the right.
    virtual void GetLayoutMargins(const RowReference& row, int* lhs, int* rhs);
    // Rows break at the right margin; the base keeps each line in one row.
    virtual bool WrapsRows() const { return false; }
    // The space below an element's last row; none in the base.
    virtual int CalculateInterLineSpace(const PartitionMarker* element);
    // Draws that space; the base fills it with the background.
    virtual void DrawInterLineSpace(int interLineSpace, QPainter& painter, const QRect& rect,
                                    bool segmentHilighted, bool printing);
    // The text of an element as its rows show it: one unit for each of the
    // store's, so positions stay the same. The base breaks rows at line
    // feeds inside the element; a subclass may make characters take no room
    // (zero-width space) or change them otherwise.
    virtual void PrepareTextForLayout(size_t elementStart, std::u16string& text);
    // The distance between tab stops, counted from each row's start.
    virtual qreal GetTabStopWidth();
    // An element's height before it is laid out.
    virtual int64_t EstimateElementHeight(PartitionMarker* element);
    // The same for an element of `length` characters, the range asked for
    // once by whoever needs more of it.
    int64_t EstimateHeightOfLength(PartitionMarker* element, size_t length);
    // Called when the total height or the top row changed; the base does nothing.
    virtual void InvalidateScrollBarParameters() {}
    // Called when rows are left for later: LayOutRowsLeft should run at
    // idle. The base does nothing (they are laid out when asked for).
    virtual void ScheduleLayOutOfRowsLeft() {}
    // Called when the last rows left for later of an element are laid out:
    // its height is final now. The base does nothing.
    virtual void DidLayOutRowsLeft(MultiRowPartitionMarker* element) { (void)element; }

    void HookLosingTextStore() override;
    void HookGainedNewTextStore() override;
    void InvalidateLayout() override;
    void DidUpdateStyle(size_t from, size_t to) override;

    // How far an element's rows must be right: through a row, past an
    // offset in the element and below a height from its top.
    struct RowsNeeded {
        size_t row = 0;
        size_t offset = 0;
        int64_t height = 0;
    };
    static constexpr RowsNeeded kAllRows{SIZE_MAX, SIZE_MAX, INT64_MAX};
    // Lays the element out when it is not (rows, the space below, the
    // height), its rows right at least as far as `needed`.
    void LayOut(MultiRowPartitionMarker* element, const RowsNeeded& needed = kAllRows);
    // The element's extent from its rows and a newly calculated space below.
    void PlaceInterLineSpace(MultiRowPartitionMarker* element);
    // A row's line in a layout laid out as the rows were, with where that
    // layout's text starts in the element.
    struct LaidOutRow {
        QTextLayout* layout = nullptr;
        QTextLine line;
        size_t start = 0;
    };
    LaidOutRow GetLaidOutRow(const RowReference& row);
    // Top of the element in window coordinates.
    int64_t GetElementWindowTop(MultiRowPartitionMarker* element);
    QFontMetricsF GetDefaultFontMetrics() const;

private:
    static MultiRowPartitionMarker* AsRows(PartitionMarker* element);
    // Makes fMetrics and the figures taken from it, once.
    void TakeMetrics() const;
    size_t GetDisplayLength(MultiRowPartitionMarker* element);
    // A layout of [from, to) of the text, not laid out yet.
    std::unique_ptr<QTextLayout> MakeLayout(size_t from, size_t to);
    // Lays out the rows of `layout` from row `firstRow` of the element on,
    // positions from `start`, tops from the layout's own.
    void LayOutRows(MultiRowPartitionMarker* element, QTextLayout& layout, size_t firstRow,
                    size_t start, std::vector<MultiRowPartitionMarker::Row>* rows);
    std::unique_ptr<QTextLayout> BuildLayout(MultiRowPartitionMarker* element,
                                             std::vector<MultiRowPartitionMarker::Row>* rows);
    // The rows of a long element, chunk by chunk, from where its text
    // changed (or its rows were left) on until they meet the rows it had,
    // or, past the change, until `needed` is met.
    void WrapInChunks(MultiRowPartitionMarker* element, const RowsNeeded& needed);
    // Whether the rows before row `right`, which starts at `at` and `top`,
    // are right as far as `needed`; whether an element's are.
    static bool RowsMeet(const RowsNeeded& needed, size_t right, size_t at, int64_t top);
    static bool RowsMeet(const RowsNeeded& needed, MultiRowPartitionMarker* element);
    // Every element above `element` with rows left for later gets them all.
    void LayOutRowsLeftAbove(MultiRowPartitionMarker* element);
    size_t GetFirstRowToRewrap(MultiRowPartitionMarker* element, size_t changedFrom);
    QTextLayout& GetPiece(MultiRowPartitionMarker* element, size_t firstRow);
    QTextLayout& GetLayout(MultiRowPartitionMarker* element);
    void PlaceAnchor(size_t position);
    void DetachPartition();

    std::shared_ptr<Partition> fPartition;
    LayoutKeeper fLayouts{512};
    Marker fTopRowAnchor;
    // Where the rows of the last whole drawing of the window ended.
    Marker fDrawnEnd;
    bool fDrawnEndKnown = false;
    std::optional<QFontMetricsF> fMetrics;
    // Of fMetrics, taken when it is made.
    double fLineHeight = 0;
    double fAverageCharWidth = 0;
    // Elements that may have rows left for later.
    std::vector<MultiRowPartitionMarker*> fRowsLeft;
};
