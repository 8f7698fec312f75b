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

    Partition* GetPartition() const { return fPartition; }
    PartitionMarker* GetNext() const { return fNext; }
    PartitionMarker* GetPrevious() const { return fPrevious; }
    int64_t GetExtent() const { return fExtent; }

    // Whatever was laid out of the element is out of date: its text or its
    // range changed.
    virtual void InvalidateCache() {}

private:
    friend class Partition;
    friend struct PartitionTree;

    Partition* fPartition = nullptr;
    PartitionMarker* fNext = nullptr;
    PartitionMarker* fPrevious = nullptr;
    bool fCoalesced = false;

    // Node of the partition's tree of elements in text order, which keeps
    // the sums of the extents.
    PartitionMarker* fTreeLeft = nullptr;
    PartitionMarker* fTreeRight = nullptr;
    PartitionMarker* fTreeParent = nullptr;
    uint32_t fTreePriority = 0;
    int64_t fExtent = 0;
    int64_t fSubtreeExtent = 0;
    size_t fSubtreeCount = 1;
};
