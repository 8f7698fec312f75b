#pragma once
// The ten word arrays of IFancyTranslationSink::WriteSentence copied as the
// engine wrote them, one column of 32-bit values each, into room kept from
// sentence to sentence: the thread that must answer at once only copies,
// and the records are made later, where there is time.

#include "framework/wordalignmentrecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t kWordRecordArrayCount = 10;

struct WordRecordColumns {
    // In WriteSentence's order: DictID, DictWordLen; per source word Start,
    // Length, PartOfSpeech, WhichSharedWordEntry; the same per target word.
    // The columns of a group are of one length.
    std::array<std::vector<uint32_t>, kWordRecordArrayCount> columns;

    // None left; the room stays.
    void Clear();
    // How many of the records they make have no ranges; `named` is room of
    // the caller's, kept for the next call.
    size_t RecordsWithoutRanges(std::vector<uint8_t>& named) const;
};

// The records (as UnflattenWordRecords makes them from the flat form) made
// in `records`, whose elements are reused.
void UnflattenWordRecords(const WordRecordColumns& columns,
                          std::vector<WordAlignmentRecord>& records);
