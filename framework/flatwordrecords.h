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

// The same from any storage: `entries[i]` gives a FlatSharedWordEntry and a
// side's `words[k]` a FlatWord, each with its size(). Each record's ranges
// are made to size, without other heap work.
template <class Entries, class Words>
std::vector<WordAlignmentRecord> UnflattenWordRecords(const Entries& entries, const Words& src,
                                                      const Words& trg) {
    const size_t count = entries.size();
    std::vector<WordAlignmentRecord> records;
    if (count == 0)
        return records;
    // Per record and side: how many words name it, the last one's part of speech.
    std::vector<uint32_t> tally(4 * count, 0);
    auto countWords = [&](const Words& words, uint32_t* counts, uint32_t* partOfSpeech) {
        for (size_t k = 0; k < words.size(); ++k) {
            const FlatWord word = words[k];
            if (word.WhichSharedWordEntry < count) {
                ++counts[word.WhichSharedWordEntry];
                partOfSpeech[word.WhichSharedWordEntry] = word.PartOfSpeech;
            }
        }
    };
    uint32_t* const srcCounts = tally.data();
    uint32_t* const trgCounts = srcCounts + count;
    uint32_t* const srcPartOfSpeech = trgCounts + count;
    uint32_t* const trgPartOfSpeech = srcPartOfSpeech + count;
    countWords(src, srcCounts, srcPartOfSpeech);
    countWords(trg, trgCounts, trgPartOfSpeech);
    records.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        std::vector<WordRange> srcRanges, trgRanges;
        srcRanges.reserve(srcCounts[i]);
        trgRanges.reserve(trgCounts[i]);
        const FlatSharedWordEntry entry = entries[i];
        records.emplace_back(std::move(srcRanges), std::move(trgRanges), entry.DictID,
                             entry.DictWordLen, srcPartOfSpeech[i], trgPartOfSpeech[i]);
    }
    auto addRanges = [&](const Words& words, std::vector<WordRange> WordAlignmentRecord::*side) {
        for (size_t k = 0; k < words.size(); ++k) {
            const FlatWord word = words[k];
            if (word.WhichSharedWordEntry < count)
                (records[word.WhichSharedWordEntry].*side).push_back({word.Start, word.Length});
        }
    };
    addRanges(src, &WordAlignmentRecord::srcRanges);
    addRanges(trg, &WordAlignmentRecord::trgRanges);
    return records;
}

// How many of the records UnflattenWordRecords makes have no ranges.
size_t RecordsWithoutRanges(const FlatWordRecords& flat);
