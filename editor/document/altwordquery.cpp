/*
 * Turns one word alignment record into the query that alternates are matched against, cutting both
 * words out of the sentence's texts by the record's first ranges and copying its dictionary entry.
 */
#include "editor/document/altwordquery.h"

AltWordEntry BuildAltWordQuery(const WordAlignmentRecord& record, const SentenceInfo& sentence) {
    AltWordEntry query;
    query.flag = true;
    // The front() calls below need a range on each side.
    if (record.srcRanges.empty() || record.trgRanges.empty())
        return query;
    const WordRange source = record.srcRanges.front();
    const WordRange target = record.trgRanges.front();
    query.sourceWord = sentence.GetSrcSubText(source.Start, source.Length);
    query.translation = sentence.GetTrgSubText(target.Start, target.Length);
    const SharedWordEntry entry = record.GetEntryValues();
    query.srcPartOfSpeech = LONG(entry.SrcPartOfSpeech);
    query.trgPartOfSpeech = LONG(entry.TrgPartOfSpeech);
    query.dictWordLen = LONG(entry.DictWordLen);
    query.dictID = LONG(entry.DictID);
    return query;
}
