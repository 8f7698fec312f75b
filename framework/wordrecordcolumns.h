#pragma once
// The ten word arrays of IFancyTranslationSink::WriteSentence copied as the
// engine wrote them, one column of 32-bit values each, into room kept from
// sentence to sentence: the thread that must answer at once only copies,
// and the records are made later, where there is time.

#include "framework/wordalignmentrecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

constexpr size_t kWordRecordArrayCount = 10;

class WordRecordColumns {
public:
    // In WriteSentence's order: DictID, DictWordLen; per source word Start,
    // Length, PartOfSpeech, WhichSharedWordEntry; the same per target word.
    enum Group { kEntries, kSourceWords, kTargetWords };
    static constexpr std::array<size_t, 3> kFirstColumn = {0, 2, 6};

    // None left; the room stays.
    void Clear() { offsets_ = {}; }
    // Room for `entries` entries and as many source and target words; what
    // the columns held is gone.
    void Resize(size_t entries, size_t sourceWords, size_t targetWords);
    size_t Count(Group group) const {
        return offsets_[kFirstColumn[group] + 1] - offsets_[kFirstColumn[group]];
    }
    uint32_t* Column(size_t i) { return values_.data() + offsets_[i]; }
    // All the room kept, held or not.
    std::span<uint32_t> Room() { return values_; }
    const uint32_t* Column(size_t i) const { return values_.data() + offsets_[i]; }

    // How many of the records they make have no ranges; `named` is room of
    // the caller's, kept for the next call.
    size_t RecordsWithoutRanges(std::vector<uint8_t>& named) const;

private:
    // Where each column starts in `values_`, and where the last ends.
    std::array<size_t, kWordRecordArrayCount + 1> offsets_{};
    // The columns one after another; never shrunk, so that a sentence
    // longer than the one before costs no zeroing either.
    std::vector<uint32_t> values_;
};

// The records (as UnflattenWordRecords makes them from the flat form) made
// in `records`, whose elements are reused.
void UnflattenWordRecords(const WordRecordColumns& columns,
                          std::vector<WordAlignmentRecord>& records);
