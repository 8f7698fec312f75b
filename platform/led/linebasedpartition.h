#pragma once
// The partition of plain text views: one element per line, each ending with
// its line feed (the last one ending at the end of the text).

#include "platform/led/partition.h"

#include <vector>

class LineBasedPartition : public Partition {
public:
    using Partition::Partition;

    void RebuildAllElements() override;
    void UpdateElementAfterEdit(PartitionMarker* element, const UpdateInfo& edit) override;

protected:
    // The positions after each line feed in [from, to).
    std::vector<size_t> LineStartsIn(size_t from, size_t to) const;
};
