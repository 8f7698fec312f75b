/*
 * Searches a sentence's records from front to back, so the first match in record order wins and
 * the end iterator means none. The iterators point into the caller's vector and hold only until it
 * changes.
 */
#include "framework/wordrecordsearch.h"

#include <algorithm>

WordRecords::const_iterator FindWordRecordAtOffset(const WordRecords& records, size_t offset,
                                                   bool source) {
    return std::find_if(records.begin(), records.end(), [&](const WordAlignmentRecord& record) {
        const std::vector<WordRange>& ranges = source ? record.srcRanges : record.trgRanges;
        // The end is exclusive: a range at 3 of length 2 holds 3 and 4 but not 5, and one of
        // length 0 holds nothing.
        return std::any_of(ranges.begin(), ranges.end(), [&](const WordRange& range) {
            // Unsigned: a range never wraps round to hold an offset below it.
            return range.Start <= offset && offset - range.Start < range.Length;
        });
    });
}

WordRecords::const_iterator FindWordRecordAtOrBefore(const WordRecords& records, size_t offset,
                                                     bool source) {
    auto found = FindWordRecordAtOffset(records, offset, source);
    // With a word at 3 of length 2 and nothing at 5, offset 5 is retried as 4 and finds it. Offset
    // 0 has nothing before it and would wrap.
    if (found == records.end() && offset > 0) {
        found = FindWordRecordAtOffset(records, offset - 1, source);
    }
    return found;
}

// The first in record order, which need not be the one with the smallest start.
WordRecords::const_iterator FindSingleRangeRecordFrom(const WordRecords& records, size_t offset) {
    return std::find_if(
        records.begin(), records.end(), [offset](const WordAlignmentRecord& record) {
            return record.srcRanges.size() == 1 && record.srcRanges.front().Start >= offset;
        });
}
