#pragma once
// The partition of plain text views: one element per line, each ending with
// its line feed (the last one ending at the end of the text).

#include "platform/led/partition.h"

class LineBasedPartition : public Partition {
public:
    using Partition::Partition;

    void RebuildAllElements() override;
    void UpdateElementAfterEdit(PartitionMarker* element, const UpdateInfo& edit) override;
};
