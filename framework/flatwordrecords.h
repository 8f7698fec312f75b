#pragma once
// The flat form in which the engine exchanges word records: one shared entry
// per record, and per range a word that names its record by index.

#include "framework/wordalignmentrecord.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct FlatSharedWordEntry {
    uint32_t DictID = 0;
    uint32_t DictWordLen = 0;
    bool operator==(const FlatSharedWordEntry&) const = default;
};

struct FlatWord {
    uint32_t Start = 0;
    uint32_t Length = 0;
    uint32_t PartOfSpeech = 0;
    uint32_t WhichSharedWordEntry = 0;
    bool operator==(const FlatWord&) const = default;
};

struct FlatWordRecords {
    std::vector<FlatSharedWordEntry> entries;
    std::vector<FlatWord> srcWords;
    std::vector<FlatWord> trgWords;

    // None left; the room stays.
    void Clear() {
        entries.clear();
        srcWords.clear();
        trgWords.clear();
    }
};

// A record without entry gives {kNoDictionaryID, 0} and parts of speech 0.
FlatWordRecords FlattenWordRecords(const std::vector<WordAlignmentRecord>& records);
// One record per entry, in entry order, with the words that name it (a
// record no word names has no ranges). A part of speech is that of the last
// word of its side; words that name no entry are dropped.
std::vector<WordAlignmentRecord> UnflattenWordRecords(const FlatWordRecords& flat);
void UnflattenWordRecords(const FlatWordRecords& flat, std::vector<WordAlignmentRecord>& records);

// The same from any storage: `entries[i]` gives a FlatSharedWordEntry and a
// side's `words[k]` a FlatWord, each with its size(). The records are made
// in `records`, whose elements (their ranges' room, an entry no other record
// shares) are reused: given records kept from before, a sentence's records
// cost no other heap work than the new entries.
template <class Entries, class Words>
void UnflattenWordRecords(const Entries& entries, const Words& src, const Words& trg,
                          std::vector<WordAlignmentRecord>& records) {
    const size_t count = entries.size();
    if (records.size() > count)
        records.erase(records.begin() + std::ptrdiff_t(count), records.end());
    records.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const FlatSharedWordEntry entry = entries[i];
        if (i == records.size())
            records.emplace_back(std::vector<WordRange>(), std::vector<WordRange>(),
                                 SharedWordEntryRef());
        WordAlignmentRecord& record = records[i];
        record.srcRanges.clear();
        record.trgRanges.clear();
        record.SetEntryValues({entry.DictID, entry.DictWordLen, 0, 0});
    }
    auto addWords = [&](const Words& words, std::vector<WordRange> WordAlignmentRecord::*side,
                        void (WordAlignmentRecord::*setPartOfSpeech)(uint32_t)) {
        for (size_t k = 0; k < words.size(); ++k) {
            const FlatWord word = words[k];
            if (word.WhichSharedWordEntry < count) {
                WordAlignmentRecord& record = records[word.WhichSharedWordEntry];
                (record.*side).push_back({word.Start, word.Length});
                (record.*setPartOfSpeech)(word.PartOfSpeech);
            }
        }
    };
    addWords(src, &WordAlignmentRecord::srcRanges, &WordAlignmentRecord::SetSrcPartOfSpeech);
    addWords(trg, &WordAlignmentRecord::trgRanges, &WordAlignmentRecord::SetTrgPartOfSpeech);
}
