#pragma once
// The markers of one text store, kept in a treap ordered by start with a
// running maximum of ends (for "which markers touch this edit") and lazy
// shifts, so that an edit moves every marker after it in O(log n) and visits
// only the markers it touches.

#include <cstddef>
#include <cstdint>
#include <vector>

class Marker;

// A marker's range as it was, kept so that an undo can put it back.
struct MarkerPosition {
    uint64_t serial = 0;
    size_t start = 0;
    size_t end = 0;
};
using MarkerPositions = std::vector<MarkerPosition>;

class MarkerTree {
public:
    void Insert(Marker* marker);
    void Erase(Marker* marker);
    size_t Size() const { return fSize; }

    static void GetRange(const Marker* marker, size_t* start, size_t* end);

    // Appends, in start order, every marker with start <= to and end >= from.
    void CollectTouched(size_t from, size_t to, std::vector<Marker*>& out) const;
    // Appends, in start order, every non-empty marker that shares a position
    // with [from, to), or holds `from` when the range is empty.
    void CollectOverlapping(size_t from, size_t to, std::vector<Marker*>& out) const;

    // Moves every marker for the replacement of [from, to) by `inserted`
    // units. When `collapsed` is given it receives the old ranges of the
    // markers whose start or end lay in (from, to].
    void ApplyEdit(size_t from, size_t to, size_t inserted, MarkerPositions* collapsed);

    // Unlinks every marker and tells each that it is no longer in a store.
    void DetachAll();

private:
    uint32_t NextPriority();

    Marker* fRoot = nullptr;
    size_t fSize = 0;
    uint32_t fRandom = 0x9E3779B9u;
};
