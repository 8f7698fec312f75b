/*
 * Builds, shifts and edits word alignment records that lie end to end in one array, each a
 * three-pair header followed by its source and then its target ranges. The array has no index: a
 * walk starts at offset 0 and takes each next offset from the counts in the current header. Assign
 * filters and appends records and then has Rebase turn sentence offsets into offsets from each
 * side's first range. ApplyEdit later moves those ranges with the text and closes the gaps of
 * dropped records in place. Wherever a side picks an array element, 0 is target and 1 is source.
 */
#include "editor/document/packedwordrecords.h"

#include <algorithm>
#include <limits>

namespace {

// Where a position lies after `edit`, as the text store moves markers.
size_t Moved(size_t position, const UpdateInfo& edit) {
    if (position <= edit.from)
        return position;
    // With [4, 7) replaced by 5 units, 3 stays, 6 and 7 both fall to 4, and 10 becomes 12.
    if (position <= edit.to)
        return edit.from;
    return position - (edit.to - edit.from) + edit.length;
}

} // namespace

void PackedWordRecords::clear() {
    fValues = {};
    fCount = 0;
}

std::span<WordRange> PackedWordRecords::RangesAt(size_t at, bool source) {
    WordRange* header = fValues.MutableData() + at;
    const uint32_t srcCount = header[0].Start;
    // The flag for a missing entry shares this number with the count: 0x80000002 means two target
    // ranges and no entry.
    const uint32_t trgCount = header[0].Length & ~kNoEntry;
    WordRange* ranges = header + kHeader;
    return source ? std::span<WordRange>(ranges, srcCount)
                  : std::span<WordRange>(ranges + srcCount, trgCount);
}

void PackedWordRecords::Append(std::span<const WordRange> src, std::span<const WordRange> trg,
                               const SharedWordEntry* entry) {
    // The header has the same size with or without an entry, so the filler keeps the offsets
    // regular; the flag below is what tells the two apart.
    const SharedWordEntry values = entry ? *entry : SharedWordEntry{kNoDictionaryID, 0, 0, 0};
    const WordRange header[kHeader] = {
        {uint32_t(src.size()), uint32_t(trg.size()) | (entry ? 0 : kNoEntry)},
        {values.DictID, values.DictWordLen},
        {values.SrcPartOfSpeech, values.TrgPartOfSpeech}};
    fValues.Append(header, kHeader);
    fValues.Append(src.data(), src.size());
    fValues.Append(trg.data(), trg.size());
    ++fCount;
}

void PackedWordRecords::Reserve(size_t records, size_t ranges) {
    fValues.reserve(fValues.size() + kHeader * records + ranges);
}

void PackedWordRecords::Assign(std::span<const WordAlignmentRecord> records,
                               const size_t lengths[2], size_t bases[2], Extent extents[2]) {
    clear();
    // Counted before the filter below, so this is an upper bound that lets the array grow once.
    size_t ranges = 0;
    for (const WordAlignmentRecord& record : records)
        ranges += record.srcRanges.size() + record.trgRanges.size();
    Reserve(records.size(), ranges);
    std::vector<WordRange> within[2];
    for (const WordAlignmentRecord& record : records) {
        for (bool source : {false, true}) {
            const std::vector<WordRange>& given = source ? record.srcRanges : record.trgRanges;
            within[source].clear();
            std::copy_if(given.begin(), given.end(), std::back_inserter(within[source]),
                         [&](const WordRange& range) {
                             // Added in 64 bits, because a start near the 32-bit limit would wrap
                             // round and pass as a small end.
                             return uint64_t{range.Start} + range.Length <= lengths[source];
                         });
        }
        // A record whose ranges were all left out is still appended, with counts of zero, and so
        // keeps its entry.
        Append(within[true], within[false], record.GetSharedEntry().Get());
    }
    Rebase(bases, extents);
}

void PackedWordRecords::Rebase(size_t bases[2], Extent extents[2]) {
    // Starting from the largest value lets the first range found set the minimum.
    Extent found[2] = {{std::numeric_limits<uint32_t>::max(), 0, false},
                       {std::numeric_limits<uint32_t>::max(), 0, false}};
    for (size_t at = 0, next = 0; at < fValues.size(); at = next) {
        ViewAt(at, &next);
        for (bool source : {false, true}) {
            for (const WordRange& range : RangesAt(at, source)) {
                found[source].first = std::min(found[source].first, range.Start);
                found[source].last = std::max(found[source].last, range.Start + range.Length);
                found[source].any = true;
            }
        }
    }
    for (bool source : {false, true}) {
        const uint32_t first = found[source].any ? found[source].first : 0;
        bases[source] = first;
        extents[source] =
            found[source].any ? Extent{0, found[source].last - first, true} : Extent{};
    }
    if (bases[0] == 0 && bases[1] == 0)
        return;
    // Source ranges {2, 3} and {6, 4} give base 2 and an extent from 0 to 8, and become {0, 3} and
    // {4, 4}. Lengths don't change.
    for (size_t at = 0, next = 0; at < fValues.size(); at = next) {
        ViewAt(at, &next);
        for (bool source : {false, true})
            for (WordRange& range : RangesAt(at, source))
                range.Start -= uint32_t(bases[source]);
    }
}

std::vector<WordAlignmentRecord> PackedWordRecords::Unpack(const int64_t shifts[2]) const {
    std::vector<WordAlignmentRecord> records;
    records.reserve(fCount);
    std::vector<WordRange> moved[2];
    Visit([&](const View& record) {
        for (bool source : {false, true}) {
            moved[source].clear();
            for (const WordRange& range : source ? record.src : record.trg) {
                const int64_t start = int64_t{range.Start} + shifts[source];
                // This leaves only the visitor: the one record is skipped and the walk goes on
                // with the next.
                if (start < 0)
                    return;
                moved[source].push_back({uint32_t(start), range.Length});
            }
        }
        records.emplace_back(moved[true], moved[false],
                             record.hasEntry ? SharedWordEntryRef(record.entry)
                                             : SharedWordEntryRef());
    });
    return records;
}

void PackedWordRecords::ApplyEdit(bool source, const UpdateInfo& edit, size_t base,
                                  size_t movedBase, bool dropTouched) {
    // The offset where the next surviving record goes. It never passes the record being read, so
    // compacting can't overwrite records still to come.
    size_t kept = 0;
    size_t count = 0;
    for (size_t at = 0, next = 0; at < fValues.size(); at = next) {
        ViewAt(at, &next);
        const std::span<WordRange> ranges = RangesAt(at, source);
        // A record without ranges on the edited side is kept, since nothing below can reject it.
        bool keep = true;
        for (const WordRange& range : ranges) {
            const size_t start = base + range.Start;
            const size_t end = start + range.Length;
            // Both bounds count as touched: with an edit of [7, 8), a range ending at 7 is hit.
            // The second test also keeps the subtraction of the new base below from going under
            // zero. All ranges are checked before one is rewritten.
            keep = !(dropTouched && start <= edit.to && end >= edit.from) &&
                   Moved(start, edit) >= movedBase;
            if (!keep)
                break;
        }
        if (!keep)
            continue;
        for (WordRange& range : ranges) {
            // The ends move separately, so a range around the edit changes length: [2, 9) becomes
            // [2, 11) when [4, 7) is replaced by 5 units. A range inside the replaced text shrinks
            // to nothing.
            const size_t start = Moved(base + range.Start, edit);
            const size_t end = Moved(base + range.Start + range.Length, edit);
            range = {uint32_t(start - movedBase), uint32_t(end - start)};
        }
        // The header and the other side's ranges travel along unchanged.
        if (kept != at) {
            WordRange* const values = fValues.MutableData();
            std::copy(values + at, values + next, values + kept);
        }
        kept += next - at;
        ++count;
    }
    fValues.Truncate(kept);
    fCount = count;
}
