#pragma once
// The element marker of multi-row imagers: it keeps the rows the element was
// laid out in (their starts and heights) and the space below its last row,
// and, while it is on screen, the text layout they came from. The rows of a
// long element may be right only down to some row, the rest standing in
// until they are laid out at idle or asked for.

#include "platform/led/partitionmarker.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QTextLayout;
class LayoutKeeper;

class MultiRowPartitionMarker : public PartitionMarker {
public:
    struct Row {
        size_t start = 0; // from the element's start
        int top = 0;      // from the element's top
        int height = 0;
        int width = 0; // of its text, from its left margin
    };

    MultiRowPartitionMarker();
    ~MultiRowPartitionMarker() override;

    bool IsLaidOut() const { return fLaidOut; }
    // Some rows below those laid out still stand in for the rows to come.
    bool HasRowsLeft() const { return fLaidOut && fRowsRight < fRows.size(); }
    // Long elements are wrapped in chunks and drawn in pieces of rows.
    bool IsChunked() const { return fChunked; }
    const std::vector<Row>& GetRows() const { return fRows; }
    // The space below the last row (part of the element's extent).
    int GetInterLineSpace() const { return fInterLineSpace; }
    int GetRowsHeight() const { return fRows.empty() ? 0 : fRows.back().top + fRows.back().height; }
    // How much of the element the rows show: all but a line feed that ends it.
    size_t GetDisplayLength() const { return fDisplayLength; }

    void InvalidateCache() override;
    // The element was split or joined with the next, keeping its start: its
    // rows before the text that changed are kept, to be mended from there.
    void KeepRowsBeforeEdit();
    // Only the space below the rows is out of date: the rows are kept.
    void InvalidateInterLineSpace() { fInterLineSpaceStale = true; }
    // The text changed: the rows are out of date (those of a chunked
    // element are kept, to be mended from where the text changed).
    void DidUpdateText(const UpdateInfo& updateInfo) override;

private:
    friend class MultiRowTextImager;
    friend class LayoutKeeper;

    // Text changed since the rows were made, from the element's start:
    // [from, to) of the text is new, and the text after it is the old text
    // after the old rows' `to - delta`.
    struct Edit {
        size_t from = 0;
        size_t to = 0;
        int64_t delta = 0;
    };
    // A run of rows laid out together, for drawing and hit-testing.
    struct Piece {
        size_t firstRow = 0;
        std::unique_ptr<QTextLayout> layout;
    };
    // What only chunked elements use, made when first needed: a document
    // has an element or two for each sentence and few of them are long.
    struct Chunks {
        std::optional<Edit> edit;
        // The edit the last forgetting of the rows dropped: after a split or
        // a join the element keeps its start, and its rows before that edit
        // hold.
        std::optional<Edit> droppedEdit;
        std::vector<Piece> pieces; // the most recently used last
    };
    // An element's place in a keeper's list of layouts, newest first; there
    // only while the keeper keeps its layout.
    struct KeptLayout {
        std::unique_ptr<QTextLayout> layout;
        MultiRowPartitionMarker* newer = nullptr;
        MultiRowPartitionMarker* older = nullptr;
        LayoutKeeper* keeper = nullptr;
    };

    bool HasEdit() const { return fChunks != nullptr && fChunks->edit.has_value(); }
    std::optional<Edit> TakeEdit();
    void DropEdit() { (void)TakeEdit(); }
    Chunks& GetChunks();
    void ClearPieces();

    // First, where they fill the padding at the end of the base.
    bool fChunked = false;
    bool fInterLineSpaceStale = false;
    bool fLaidOut = false;
    int fInterLineSpace = 0;
    std::vector<Row> fRows;
    // The rows before this one are right, and so is where it starts; it and
    // the rows after it stand in for the rest (rows laid out before, or an
    // estimate).
    size_t fRowsRight = 0;
    size_t fDisplayLength = 0;
    std::unique_ptr<Chunks> fChunks;
    std::unique_ptr<KeptLayout> fKept;
};

// The layouts kept for the elements drawn last; the oldest go first.
class LayoutKeeper {
public:
    explicit LayoutKeeper(size_t capacity) : fCapacity(capacity) {}
    ~LayoutKeeper();
    LayoutKeeper(const LayoutKeeper&) = delete;
    LayoutKeeper& operator=(const LayoutKeeper&) = delete;

    void Keep(MultiRowPartitionMarker* element, std::unique_ptr<QTextLayout> layout);
    // The element's layout, made newest; null when none is kept.
    QTextLayout* Use(MultiRowPartitionMarker* element);
    void Forget(MultiRowPartitionMarker* element);
    void Clear();

private:
    // Takes the element, which the keeper keeps, out of the list.
    void Unlink(MultiRowPartitionMarker* element);
    // Puts the element, whose layout is set, first in the list.
    void LinkNewest(MultiRowPartitionMarker* element);

    size_t fCapacity;
    size_t fCount = 0;
    MultiRowPartitionMarker* fNewest = nullptr;
    MultiRowPartitionMarker* fOldest = nullptr;
};
