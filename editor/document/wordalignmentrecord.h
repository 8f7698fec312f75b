#pragma once
// One translated word (or idiom): its ranges in the source sentence, its
// ranges in the translation, and the shared dictionary entry it came from.

#include "editor/document/sharedwordentry.h"
#include "editor/document/wordrange.h"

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

    // kNoDictionaryID, and 0 for the others, without an entry.
    uint32_t GetDictID() const;
    uint32_t GetDictWordLen() const;
    uint32_t GetSrcPartOfSpeech() const;
    uint32_t GetTrgPartOfSpeech() const;
    // Copy on write; a record without entry gets one of zeros first.
    void SetDictID(uint32_t value) { fEntry.MakePrivate().DictID = value; }
    void SetDictWordLen(uint32_t value) { fEntry.MakePrivate().DictWordLen = value; }
    void SetSrcPartOfSpeech(uint32_t value) { fEntry.MakePrivate().SrcPartOfSpeech = value; }
    void SetTrgPartOfSpeech(uint32_t value) { fEntry.MakePrivate().TrgPartOfSpeech = value; }

    std::vector<WordRange> srcRanges;
    std::vector<WordRange> trgRanges;

private:
    SharedWordEntryRef fEntry;
};
