/*
 * Turns word records into flat arrays linked by index, and back. Flattening writes one entry per
 * record and one word per range; unflattening passes the three arrays to the header's template,
 * which rebuilds the records in place.
 */
#include "framework/flatwordrecords.h"

#include <cstddef>

namespace {

void AppendWords(const std::vector<WordRange>& ranges, uint32_t partOfSpeech, uint32_t record,
                 std::vector<FlatWord>& words) {
    for (const WordRange& range : ranges) {
        words.push_back({range.Start, range.Length, partOfSpeech, record});
    }
}

} // namespace

FlatWordRecords FlattenWordRecords(const std::vector<WordAlignmentRecord>& records) {
    FlatWordRecords flat;
    flat.entries.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const WordAlignmentRecord& record = records[i];
        const SharedWordEntry values = record.GetEntryValues();
        // Pushed even for a record without ranges: its words carry `i` as their index, so a
        // skipped entry would shift the entries that later words name.
        flat.entries.push_back({values.DictID, values.DictWordLen});
        AppendWords(record.srcRanges, values.SrcPartOfSpeech, static_cast<uint32_t>(i),
                    flat.srcWords);
        AppendWords(record.trgRanges, values.TrgPartOfSpeech, static_cast<uint32_t>(i),
                    flat.trgWords);
    }
    return flat;
}

std::vector<WordAlignmentRecord> UnflattenWordRecords(const FlatWordRecords& flat) {
    std::vector<WordAlignmentRecord> records;
    UnflattenWordRecords(flat, records);
    return records;
}

void UnflattenWordRecords(const FlatWordRecords& flat, std::vector<WordAlignmentRecord>& records) {
    UnflattenWordRecords(flat.entries, flat.srcWords, flat.trgWords, records);
}
