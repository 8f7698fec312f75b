/*
 * Keeps the ten columns one after another in a single buffer and makes records from them. Resize
 * sets where each column starts, the caller then fills the columns, and only after that can the
 * records be counted or made. The two small structs give the columns a size and an index operator,
 * so that the unflattening reads them in place.
 */
#include "framework/wordrecordcolumns.h"

#include "framework/flatwordrecords.h"

#include <algorithm>

namespace {

using Columns = WordRecordColumns;

// The entries' two columns read as FlatSharedWordEntry.
struct ColumnEntries {
    const Columns& columns;
    size_t size() const { return columns.Count(Columns::kEntries); }
    FlatSharedWordEntry operator[](size_t i) const {
        return {columns.Column(0)[i], columns.Column(1)[i]};
    }
};

// A side's four columns read as FlatWord.
struct ColumnWords {
    const Columns& columns;
    Columns::Group group;
    size_t size() const { return columns.Count(group); }
    FlatWord operator[](size_t k) const {
        const size_t first = Columns::kFirstColumn[group];
        return {columns.Column(first)[k], columns.Column(first + 1)[k],
                columns.Column(first + 2)[k], columns.Column(first + 3)[k]};
    }
};

// Within a side's four: WhichSharedWordEntry.
constexpr size_t kWhichEntry = 3;
// Entries up to this many are counted in a word of bits.
constexpr size_t kBits = 64;

} // namespace

// May move the buffer, so pointers from Column must be fetched again afterwards.
void WordRecordColumns::Resize(size_t entries, size_t sourceWords, size_t targetWords) {
    const size_t counts[] = {entries, sourceWords, targetWords};
    size_t group = 0;
    for (size_t i = 0; i < kWordRecordArrayCount; ++i) {
        // On to the next group at its first column. With 2 entries, 3 source words and 1 target
        // word the offsets become 0, 2, 4, 7, 10, 13, 16, 17, 18, 19, 20.
        if (group + 1 < kFirstColumn.size() && i == kFirstColumn[group + 1])
            ++group;
        offsets_[i + 1] = offsets_[i] + counts[group];
    }
    if (values_.size() < offsets_.back())
        values_.resize(offsets_.back());
}

// Marks each entry that a word names and counts the rest: with 3 entries and words naming 0, 2 and
// 2, the result is 1. Up to 64 entries the marks fit in `bits` and `named` is left alone.
size_t WordRecordColumns::RecordsWithoutRanges(std::vector<uint8_t>& named) const {
    const size_t count = Count(kEntries);
    uint64_t bits = 0;
    if (count > kBits)
        named.assign(count, 0);
    for (Group side : {kSourceWords, kTargetWords}) {
        const uint32_t* which = Column(kFirstColumn[side] + kWhichEntry);
        for (size_t k = 0; k < Count(side); ++k) {
            // An index beyond the entries names no record, and would write outside `named` or
            // shift too far.
            if (which[k] >= count)
                continue;
            if (count > kBits)
                named[which[k]] = 1;
            else
                bits |= uint64_t{1} << which[k];
        }
    }
    if (count > kBits)
        return size_t(std::count(named.begin(), named.end(), uint8_t{0}));
    return count - size_t(__builtin_popcountll(bits));
}

void UnflattenWordRecords(const WordRecordColumns& columns,
                          std::vector<WordAlignmentRecord>& records) {
    UnflattenWordRecords(ColumnEntries{columns}, ColumnWords{columns, Columns::kSourceWords},
                         ColumnWords{columns, Columns::kTargetWords}, records);
}
