/*
 * Builds alignment records and answers questions about their dictionary entry, which several
 * records may share. The getters read through the shared reference and tolerate its absence. Range
 * lists belong to the record itself, so changing them affects no other record.
 */
#include "editor/document/wordalignmentrecord.h"

WordAlignmentRecord::WordAlignmentRecord(std::vector<WordRange> srcRanges,
                                         std::vector<WordRange> trgRanges, SharedWordEntryRef entry)
    : srcRanges(std::move(srcRanges)), trgRanges(std::move(trgRanges)), fEntry(std::move(entry)) {}

// Wraps the four values in a fresh entry, so the new record starts out sharing with nobody.
WordAlignmentRecord::WordAlignmentRecord(std::vector<WordRange> srcRanges,
                                         std::vector<WordRange> trgRanges, uint32_t dictID,
                                         uint32_t dictWordLen, uint32_t srcPartOfSpeech,
                                         uint32_t trgPartOfSpeech)
    : srcRanges(std::move(srcRanges)), trgRanges(std::move(trgRanges)),
      fEntry(SharedWordEntry{dictID, dictWordLen, srcPartOfSpeech, trgPartOfSpeech}) {}

// Once a setter has run on a record without an entry, this returns 0 from the zeroed entry it
// created.
uint32_t WordAlignmentRecord::GetDictID() const {
    return fEntry.Get() != nullptr ? fEntry.Get()->DictID : kNoDictionaryID;
}

uint32_t WordAlignmentRecord::GetDictWordLen() const {
    return fEntry.Get() != nullptr ? fEntry.Get()->DictWordLen : 0;
}

uint32_t WordAlignmentRecord::GetSrcPartOfSpeech() const {
    return fEntry.Get() != nullptr ? fEntry.Get()->SrcPartOfSpeech : 0;
}

uint32_t WordAlignmentRecord::GetTrgPartOfSpeech() const {
    return fEntry.Get() != nullptr ? fEntry.Get()->TrgPartOfSpeech : 0;
}
