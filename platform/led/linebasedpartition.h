#pragma once
// The partition of plain text views: one element per line, each ending with
// its line feed (the last one ending at the end of the text).

#include "platform/led/partition.h"

#include <string>
#include <vector>

class LineBasedPartition : public Partition {
public:
    using Partition::Partition;

    void RebuildAllElements() override;
    void UpdateElementAfterEdit(PartitionMarker* element, const UpdateInfo& edit) override;

protected:
    // Adds the positions after each line feed in [from, to) to `starts`.
    void AddLineStartsIn(size_t from, size_t to, std::vector<size_t>& starts) const;

private:
    // The text read a block at a time, kept for the next reading: ranges
    // are read by the thousand as sentences come in.
    mutable std::u16string fBlock;
};
