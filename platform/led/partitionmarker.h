#pragma once
// One element of a partition: a marker over a stretch of text that an imager
// lays out on its own (a line, or a part of a sentence), and the extent (the
// height) the imager gave it, which the partition sums.

#include "platform/led/marker.h"

#include <cstdint>

class Partition;

class PartitionMarker : public Marker {
public:
    PartitionMarker() = default;

    // The partition puts its elements in the store as their owner.
    Partition* GetPartition() const;
    PartitionMarker* GetNext() const { return fNext; }
    PartitionMarker* GetPrevious() const { return fPrevious; }
    int64_t GetExtent() const { return fExtent; }

    // Whatever was laid out of the element is out of date: its text or its
    // range changed.
    virtual void InvalidateCache() {}
    // The partition cuts its elements again after every edit, undo and redo
    // alike: a range an undo put back would not fit the elements around it
    // once the partition changed since.
    bool RestoredByUndo() const override { return false; }

private:
    friend class Partition;
    friend struct PartitionTree;

    PartitionMarker* fNext = nullptr;
    PartitionMarker* fPrevious = nullptr;

    // Node of the partition's tree of elements in text order, which keeps
    // the sums of the extents.
    PartitionMarker* fTreeLeft = nullptr;
    PartitionMarker* fTreeRight = nullptr;
    PartitionMarker* fTreeParent = nullptr;
    int64_t fExtent = 0;
    int64_t fSubtreeExtent = 0;
    // Elements are counted in 32 bits, as text positions are.
    uint32_t fSubtreeCount = 1;
    uint32_t fTreePriority = 0;
    // Last, so that a subclass's small fields may fill the padding after it.
    bool fCoalesced = false;
};
