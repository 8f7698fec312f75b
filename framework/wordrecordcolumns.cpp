#include "framework/wordrecordcolumns.h"

#include "framework/flatwordrecords.h"

#include <algorithm>

namespace {

using Column = std::vector<uint32_t>;

// The entries' two columns read as FlatSharedWordEntry.
struct ColumnEntries {
    const Column& dictIds;
    const Column& dictWordLens;
    size_t size() const { return dictIds.size(); }
    FlatSharedWordEntry operator[](size_t i) const { return {dictIds[i], dictWordLens[i]}; }
};

// A side's four columns, from `first` on, read as FlatWord.
struct ColumnWords {
    const std::array<Column, kWordRecordArrayCount>& columns;
    size_t first;
    size_t size() const { return columns[first].size(); }
    FlatWord operator[](size_t k) const {
        return {columns[first][k], columns[first + 1][k], columns[first + 2][k],
                columns[first + 3][k]};
    }
};

constexpr size_t kSourceWords = 2;
constexpr size_t kTargetWords = 6;
// Within a side's four: WhichSharedWordEntry.
constexpr size_t kWhichEntry = 3;

} // namespace

void WordRecordColumns::Clear() {
    for (Column& column : columns)
        column.clear();
}

size_t WordRecordColumns::RecordsWithoutRanges(std::vector<uint8_t>& named) const {
    const size_t count = columns[0].size();
    named.assign(count, 0);
    for (size_t side : {kSourceWords, kTargetWords})
        for (uint32_t which : columns[side + kWhichEntry])
            if (which < count)
                named[which] = 1;
    return size_t(std::count(named.begin(), named.end(), uint8_t{0}));
}

void UnflattenWordRecords(const WordRecordColumns& columns,
                          std::vector<WordAlignmentRecord>& records) {
    const auto& all = columns.columns;
    UnflattenWordRecords(ColumnEntries{all[0], all[1]}, ColumnWords{all, kSourceWords},
                         ColumnWords{all, kTargetWords}, records);
}
