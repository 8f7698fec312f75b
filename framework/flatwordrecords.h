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
};

// A record without entry gives {kNoDictionaryID, 0} and parts of speech 0.
FlatWordRecords FlattenWordRecords(const std::vector<WordAlignmentRecord>& records);
// One record per entry, in entry order, with the words that name it (a
// record no word names has no ranges). A part of speech is that of the last
// word of its side; words that name no entry are dropped.
std::vector<WordAlignmentRecord> UnflattenWordRecords(const FlatWordRecords& flat);
