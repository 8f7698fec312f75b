#pragma once
// One translated word (or idiom): its ranges in the source sentence, its
// ranges in the translation, and the shared dictionary entry it came from.

#include "framework/sharedwordentry.h"
#include "framework/wordrange.h"

#include <utility>
#include <vector>

class WordAlignmentRecord {
public:
    // Shares `entry`.
    WordAlignmentRecord(std::vector<WordRange> srcRanges, std::vector<WordRange> trgRanges,
                        SharedWordEntryRef entry);
    // A new entry of its own.
    WordAlignmentRecord(std::vector<WordRange> srcRanges, std::vector<WordRange> trgRanges,
                        uint32_t dictID, uint32_t dictWordLen, uint32_t srcPartOfSpeech,
                        uint32_t trgPartOfSpeech);

    const SharedWordEntryRef& GetSharedEntry() const { return fEntry; }
    // The entry moved out: the record is left without one.
    SharedWordEntryRef TakeSharedEntry() { return std::move(fEntry); }

    // The entry's values; kNoDictionaryID and zeros without an entry.
    SharedWordEntry GetEntryValues() const;
    uint32_t GetDictID() const { return GetEntryValues().DictID; }
    uint32_t GetDictWordLen() const { return GetEntryValues().DictWordLen; }
    uint32_t GetSrcPartOfSpeech() const { return GetEntryValues().SrcPartOfSpeech; }
    uint32_t GetTrgPartOfSpeech() const { return GetEntryValues().TrgPartOfSpeech; }
    // Copy on write; a record without entry first gets one without dictionary,
    // so that setting a part of speech never names dictionary 0.
    void SetDictID(uint32_t value) { fEntry.MakePrivate().DictID = value; }
    void SetDictWordLen(uint32_t value) { fEntry.MakePrivate().DictWordLen = value; }
    void SetSrcPartOfSpeech(uint32_t value) { fEntry.MakePrivate().SrcPartOfSpeech = value; }
    void SetTrgPartOfSpeech(uint32_t value) { fEntry.MakePrivate().TrgPartOfSpeech = value; }
    // All four at once, copy on write alike.
    void SetEntryValues(const SharedWordEntry& values) { fEntry.MakePrivate() = values; }

    std::vector<WordRange> srcRanges;
    std::vector<WordRange> trgRanges;

private:
    SharedWordEntryRef fEntry;
};
