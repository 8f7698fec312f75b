/*
 * Builds records that either share a given dictionary entry or start one of their own, and reads
 * the entry's values whether or not there is one.
 */
#include "framework/wordalignmentrecord.h"

WordAlignmentRecord::WordAlignmentRecord(std::vector<WordRange> srcRanges,
                                         std::vector<WordRange> trgRanges, SharedWordEntryRef entry)
    : srcRanges(std::move(srcRanges)), trgRanges(std::move(trgRanges)), fEntry(std::move(entry)) {}

WordAlignmentRecord::WordAlignmentRecord(std::vector<WordRange> srcRanges,
                                         std::vector<WordRange> trgRanges, uint32_t dictID,
                                         uint32_t dictWordLen, uint32_t srcPartOfSpeech,
                                         uint32_t trgPartOfSpeech)
    : srcRanges(std::move(srcRanges)), trgRanges(std::move(trgRanges)),
      fEntry(SharedWordEntry{dictID, dictWordLen, srcPartOfSpeech, trgPartOfSpeech}) {}

SharedWordEntry WordAlignmentRecord::GetEntryValues() const {
    return fEntry.Get() != nullptr ? *fEntry.Get() : SharedWordEntry{kNoDictionaryID, 0, 0, 0};
}
