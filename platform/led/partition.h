#pragma once
// A partition divides the text of a store into elements that follow each
// other without gaps: the first starts at 0, each starts where the one before
// ends, and the last reaches one past the end of the text. An imager lays
// each element out on its own, so an edit costs the elements it touches.
//
// The partition keeps its elements in order with the sum of their extents
// (the heights an imager gives them), so that the element at a height and
// the height above an element are found in logarithmic time.
//
// Subclasses decide where elements break: RebuildAllElements makes them
// from scratch, UpdateElementAfterEdit mends each element an edit touched
// (the partition calls it once the edit is made), with Split and Coalesce.
// Elements removed by Coalesce stay in the store, deaf to edits, until
// DeleteCoalescedMarkers removes them in one batch (after every edit).

#include "platform/led/markerowner.h"
#include "platform/led/partitionmarker.h"
#include "platform/led/slotpool.h"

#include <cstdint>
#include <new>
#include <optional>
#include <utility>
#include <vector>

class ChunkedArrayTextStore;

class Partition : public MarkerOwner {
public:
    // Told of the elements that are made, changed and removed.
    class Watcher {
    public:
        virtual ~Watcher() = default;
        // A new element (`made`: linked in, its extent not yet summed), or
        // one whose range changed.
        virtual void ElementChanged(PartitionMarker* element, bool made) = 0;
        virtual void ElementRemoved(PartitionMarker* element) = 0;
        // The partition has taken in an edit (or rebuilt itself: none).
        virtual void PartitionUpdated(const UpdateInfo* edit) = 0;
    };

    explicit Partition(ChunkedArrayTextStore& store);
    // Removes and deletes every element.
    ~Partition() override;
    Partition(const Partition&) = delete;
    Partition& operator=(const Partition&) = delete;

    // Makes the first elements; call once, after construction.
    void FinalConstruct();

    ChunkedArrayTextStore* PeekAtTextStore() const override { return &fStore; }
    ChunkedArrayTextStore& GetTextStore() const { return fStore; }

    void AddWatcher(Watcher* watcher);
    void RemoveWatcher(Watcher* watcher);

    PartitionMarker* GetFirstElement() const { return fFirst; }
    PartitionMarker* GetLastElement() const { return fLast; }
    size_t GetElementCount() const;
    // The element with start <= position < end (the last one for the end of
    // the text).
    PartitionMarker* GetPartitionElementContainingPosition(size_t position) const;

    // Splits `element` at `at` (start < at < end): it keeps [start, at) and a
    // new element after it takes [at, end). Returns the new element.
    PartitionMarker* Split(PartitionMarker* element, size_t at);
    // The same at each of `at` (rising, inside the element) at once.
    void SplitAt(PartitionMarker* element, const std::vector<size_t>& at);
    // An element and where it splits.
    struct ElementSplit {
        PartitionMarker* element;
        size_t at;
    };
    // SplitAt for each element named, all at once: `splits` rise, each inside
    // its element. Costs the elements from the first named to the last once,
    // rather than a walk of the tree for each.
    void SplitEach(const std::vector<ElementSplit>& splits);
    // Joins `element` and its successor into `element` (the last element
    // joins its predecessor). The element given up is kept until
    // DeleteCoalescedMarkers.
    void Coalesce(PartitionMarker* element);
    void DeleteCoalescedMarkers();

    // After the store forgot every marker at once (ChunkedArrayTextStore::
    // AbandonAll): the partition no longer touches the store, and its
    // elements go without being taken out of it, by DeleteAbandonedElements
    // `count` at a time (true when none is left) or when it is deleted.
    void Abandon() { fAbandoned = true; }
    bool DeleteAbandonedElements(size_t count);

    // Extents, and their sums along the elements.
    void SetElementExtent(PartitionMarker* element, int64_t extent);
    // Gives every element the extent `extentOf(element)` returns, in text
    // order, and sums them once: a height for each element costs no walk of
    // the tree.
    template <class ExtentOf> void SetAllElementExtents(ExtentOf extentOf) {
        for (PartitionMarker* e = fFirst; e != nullptr; e = e->fNext) {
            e->fExtent = extentOf(e);
            SumCompletedBy(e);
        }
    }
    int64_t GetExtentBefore(const PartitionMarker* element) const;
    int64_t GetTotalExtent() const;
    // The element whose extent holds `offset` (0 <= offset), the last one
    // for offsets past the end; `elementStart` gets the sum before it.
    PartitionMarker* GetElementAtExtent(int64_t offset, int64_t* elementStart) const;

    // Makes the elements anew. The base makes one element for the whole text.
    virtual void RebuildAllElements();
    // Mends an element that `edit` touched; the base does nothing.
    virtual void UpdateElementAfterEdit(PartitionMarker* element, const UpdateInfo& edit);
    // The marker for a new element, made with NewElement: the partition
    // gives its place back when it deletes it.
    virtual PartitionMarker* MakeElementMarker();

protected:
    // Elements are made and deleted by the thousand as text is typed or
    // comes in: they take their places from blocks.
    template <class Element, class... Args> Element* NewElement(Args&&... args) {
        return new (ElementPlace(sizeof(Element))) Element(std::forward<Args>(args)...);
    }
    void DidUpdateText(const UpdateInfo& edit) override;
    // Replaces every element by new ones starting at `starts` (rising, the
    // first 0).
    void ResetElements(const std::vector<size_t>& starts);

private:
    // Throws std::logic_error for a size other than the first asked for.
    void* ElementPlace(size_t size);
    void DeleteElements(const std::vector<Marker*>& elements);
    // New elements from each of `starts` to the next (the last to `end`).
    std::vector<PartitionMarker*> MakeElements(const std::vector<size_t>& starts, size_t end);
    // New elements from each of `starts` to `endOf(its index)`.
    template <class EndOf>
    std::vector<PartitionMarker*> MakeElements(const std::vector<size_t>& starts, EndOf endOf);
    // Links the new elements in after `after` (first when null) and tells
    // the watchers of them.
    void InsertAfter(PartitionMarker* after, const std::vector<PartitionMarker*>& made);
    // The list's part of InsertAfter, for `made[0, count)`.
    void LinkAfter(PartitionMarker* after, PartitionMarker* const made[], size_t count);
    void Unlink(PartitionMarker* element);
    void RemoveAll();
    // In a pass over the elements in text order, the sums of the nodes
    // whose subtrees end with `element`: it, when it has no right child,
    // and the ancestors it ends as a right child. Each node is summed once,
    // after its children, and the nodes are met in the order they lie in
    // memory rather than by walks down the tree.
    static void SumCompletedBy(PartitionMarker* element);
    void TellChanged(PartitionMarker* element, bool made);
    // The first element whose end is at least `position`.
    PartitionMarker* FirstEndingAtOrAfter(size_t position) const;

    ChunkedArrayTextStore& fStore;
    std::vector<Watcher*> fWatchers;
    PartitionMarker* fFirst = nullptr;
    PartitionMarker* fLast = nullptr;
    PartitionMarker* fRoot = nullptr;
    std::vector<PartitionMarker*> fCoalesced;
    std::optional<SlotPool> fElementPlaces;
    size_t fElementSize = 0;
    uint32_t fRandom = 0x2545F491u;
    bool fAbandoned = false;
};
