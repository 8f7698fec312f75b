/*
 * Checks both sides of a record against the lengths of their texts; a side without ranges passes.
 */
#include "framework/wordrecordbounds.h"

#include <algorithm>

namespace {

bool RangesLieWithin(const std::vector<WordRange>& ranges, size_t length) {
    return std::all_of(ranges.begin(), ranges.end(), [length](const WordRange& range) {
        // Added in 64 bits: in 32 bits a start of 4294967295 with length 2 would wrap to 1 and
        // pass.
        return uint64_t{range.Start} + range.Length <= length;
    });
}

} // namespace

bool RecordLiesWithin(const WordAlignmentRecord& record, size_t srcLength, size_t trgLength) {
    return RangesLieWithin(record.srcRanges, srcLength) &&
           RangesLieWithin(record.trgRanges, trgLength);
}
