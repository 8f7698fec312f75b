#include "framework/flatwordrecords.h"

#include <cstddef>

namespace {

void AppendWords(const std::vector<WordRange>& ranges, uint32_t partOfSpeech, uint32_t record,
                 std::vector<FlatWord>& words) {
    for (const WordRange& range : ranges) {
        words.push_back({range.Start, range.Length, partOfSpeech, record});
    }
}

// The ranges of each entry's words, and the part of speech of its last word.
struct Side {
    std::vector<std::vector<WordRange>> ranges;
    std::vector<uint32_t> partOfSpeech;

    Side(const std::vector<FlatWord>& words, size_t entries)
        : ranges(entries), partOfSpeech(entries, 0) {
        for (const FlatWord& word : words) {
            if (word.WhichSharedWordEntry < entries) {
                ranges[word.WhichSharedWordEntry].push_back({word.Start, word.Length});
                partOfSpeech[word.WhichSharedWordEntry] = word.PartOfSpeech;
            }
        }
    }
};

} // namespace

FlatWordRecords FlattenWordRecords(const std::vector<WordAlignmentRecord>& records) {
    FlatWordRecords flat;
    flat.entries.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const WordAlignmentRecord& record = records[i];
        const SharedWordEntry values = record.GetEntryValues();
        flat.entries.push_back({values.DictID, values.DictWordLen});
        AppendWords(record.srcRanges, values.SrcPartOfSpeech, static_cast<uint32_t>(i),
                    flat.srcWords);
        AppendWords(record.trgRanges, values.TrgPartOfSpeech, static_cast<uint32_t>(i),
                    flat.trgWords);
    }
    return flat;
}

std::vector<WordAlignmentRecord> UnflattenWordRecords(const FlatWordRecords& flat) {
    const size_t count = flat.entries.size();
    Side src(flat.srcWords, count);
    Side trg(flat.trgWords, count);
    std::vector<WordAlignmentRecord> records;
    records.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        records.emplace_back(std::move(src.ranges[i]), std::move(trg.ranges[i]),
                             flat.entries[i].DictID, flat.entries[i].DictWordLen,
                             src.partOfSpeech[i], trg.partOfSpeech[i]);
    }
    return records;
}
