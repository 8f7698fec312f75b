/*
 * Reads, matches, chooses and replaces a word's alternatives, either through a local list or
 * through an engine list object with one or two interfaces. GetCount, GetItem, Choose and
 * MatchesQuery go to the local list first if there is one, and to Items otherwise. Replacement
 * takes one of two routes: the newer interface rewrites text and records itself, while for other
 * lists the word is located in the records here, Choose supplies its new translation and the later
 * target ranges are shifted. Failed engine calls leave as HResultException, so results are handed
 * over only after the calls that can fail.
 */
#include "engine/alternateslist.h"

#include "framework/wordrecordbounds.h"
#include "framework/wordrecordvariants.h"
#include "platform/com/combstr.h"
#include "platform/com/comvariant.h"
#include "platform/com/hresultexception.h"

#include <cstdio>

namespace {

// Records the engine rebuilt, without those that point outside the texts.
std::vector<WordAlignmentRecord> RecordsWithinTexts(std::vector<WordAlignmentRecord> records,
                                                    size_t srcLength, size_t trgLength) {
    // The records arrive by value, so erasing here never touches the caller's vector. One message
    // is written for each record dropped, and the order of the others is kept.
    std::erase_if(records, [&](const WordAlignmentRecord& record) {
        if (RecordLiesWithin(record, srcLength, trgLength)) {
            return false;
        }
        std::fprintf(stderr, "Ignoring Bad Dictionary Source record.\n");
        return true;
    });
    return records;
}

} // namespace

// An interface the object lacks leaves its pointer null and construction still succeeds. With
// neither, the error appears only when Items is first needed.
AlternatesList::AlternatesList(IDispatch* list) : fObject(list) {
    if (fObject) {
        fObject.queryInterface(fList1);
        fObject.queryInterface(fList2);
    }
}

// Both list interface pointers stay null here, so each public method has to test fLocal before it
// reaches Items, which would throw.
AlternatesList::AlternatesList(std::shared_ptr<LocalAlternatesList> local, IDispatch* object)
    : fObject(object), fLocal(std::move(local)) {}

// Prefers the newer interface when both are present. The reference is borrowed from this object's
// own pointers and must not outlive it.
AlternateWordListItems& AlternatesList::Items() const {
    if (fList2) {
        return *fList2;
    }
    if (fList1) {
        return *fList1;
    }
    throw HResultException(E_NOINTERFACE);
}

ULONG AlternatesList::GetCount() {
    if (fLocal) {
        return fLocal->GetCount();
    }
    LONG count = 0;
    ThrowIfFailed(Items().GetCount(&count));
    return static_cast<ULONG>(count);
}

AltWordEntry AlternatesList::GetItem(ULONG index) {
    if (fLocal) {
        return fLocal->GetItem(index);
    }
    AlternateWordListItems& items = Items();
    const LONG i = static_cast<LONG>(index);
    AltWordEntry entry;
    // One string object receives both texts in turn, so the source word is copied into the entry
    // before the second call replaces it.
    ComBstr text;
    ThrowIfFailed(items.GetSourceWord(i, text.put()));
    entry.sourceWord = text.str();
    ThrowIfFailed(items.GetTranslation(i, text.put()));
    entry.translation = text.str();
    ThrowIfFailed(items.GetSourcePartOfSpeech(i, &entry.srcPartOfSpeech));
    ThrowIfFailed(items.GetTargetPartOfSpeech(i, &entry.trgPartOfSpeech));
    ThrowIfFailed(items.GetDictID(i, &entry.dictID));
    ThrowIfFailed(items.GetDictWordLen(i, &entry.dictWordLen));
    // The engine reports the flag as a LONG, and any nonzero value counts as set.
    LONG flag = 0;
    ThrowIfFailed(items.GetFlag(i, &flag));
    entry.flag = flag != 0;
    return entry;
}

std::vector<AltWordEntry> AlternatesList::GetAll() {
    std::vector<AltWordEntry> all;
    // The count is read once, before the loop. An item that fails throws out of the loop, so no
    // partial list is returned.
    const ULONG count = GetCount();
    for (ULONG i = 0; i < count; ++i) {
        all.push_back(GetItem(i));
    }
    return all;
}

// Choose calls this after it has ruled out a local list; ReplaceThroughEngine learns through
// fList2 directly instead.
void AlternatesList::Learn(LONG index) const {
    // Learning goes through the older list generation when the list has it.
    ThrowIfFailed(fList1 ? fList1->Learn(index) : Items().Learn(index));
}

AltWordEntry AlternatesList::Choose(const AltWordEntry& query, LONG index, bool learn) {
    if (fLocal) {
        return fLocal->Choose(index, learn);
    }
    AltWordEntry result;
    // The engine hands back no source word, so the one from the query is carried over.
    result.sourceWord = query.sourceWord;
    ComBstr text;
    // The temporary strings live until the whole call expression ends, which keeps their pointers
    // valid for the engine. Among the outputs the word length comes before the dictionary ID, and
    // both are LONG, so swapping them would compile unnoticed.
    ThrowIfFailed(Items().Choose(ComBstr(query.sourceWord).get(), query.srcPartOfSpeech,
                                 ComBstr(query.translation).get(), query.trgPartOfSpeech,
                                 query.dictWordLen, index, text.put(), &result.srcPartOfSpeech,
                                 &result.trgPartOfSpeech, &result.dictWordLen, &result.dictID));
    result.translation = text.str();
    result.flag = true;
    // Learning follows a successful choice only. If it fails, the exception replaces the result.
    if (learn) {
        Learn(index);
    }
    return result;
}

bool AlternatesList::MatchesQuery(const AltWordEntry& entry, bool sourceOnly, bool exact) {
    if (fLocal) {
        return fLocal->MatchesQuery(entry, sourceOnly, exact);
    }
    LONG matches = 0;
    ThrowIfFailed(Items().MatchesQuery(
        ComBstr(entry.sourceWord).get(), entry.srcPartOfSpeech, ComBstr(entry.translation).get(),
        entry.trgPartOfSpeech, entry.dictWordLen, sourceOnly ? 1 : 0, exact ? 1 : 0, &matches));
    return matches != 0;
}

void AlternatesList::ReplaceInTranslation(std::u16string_view sentence, ULONG start, ULONG end,
                                          std::vector<WordAlignmentRecord>& records,
                                          std::u16string& translation, LONG index, bool learn) {
    // Only the newer interface can rewrite a sentence. A list with just the older one, or a local
    // list, is handled on the records.
    if (fList2 && !fLocal) {
        ReplaceThroughEngine(sentence, start, end, records, translation, index, learn);
    } else {
        ReplaceInRecords(sentence, start, end, records, translation, index, learn);
    }
}

void AlternatesList::ReplaceThroughEngine(std::u16string_view sentence, ULONG start, ULONG end,
                                          std::vector<WordAlignmentRecord>& records,
                                          std::u16string& translation, LONG index, bool learn) {
    WordRecordArrays arrays;
    const WordRecordVariants out = arrays.Out();
    // The same ten variants carry the records in and the rebuilt ones out: six go before the index
    // and four after the text, and the engine call depends on that order.
    WordRecordsToVariants(records, out);
    ComBstr text(translation);
    // The engine may exchange the string it is given, so ownership is released to a raw pointer
    // for the duration of the call.
    BSTR replaced = text.detach();
    const HRESULT hr = fList2->ReplaceInTranslation(
        ComBstr(sentence).get(), static_cast<LONG>(start), static_cast<LONG>(end), out[0], out[1],
        out[2], out[3], out[4], out[5], index, &replaced, out[6], out[7], out[8], out[9]);
    // Ownership is taken back before the result is checked; throwing first would leak the string
    // on failure.
    text.attach(replaced);
    ThrowIfFailed(hr);
    // New text and records are built in locals and moved to the caller last, so a failure in the
    // conversion or in Learn leaves the caller's values as they were.
    std::u16string newTranslation = text.str();
    std::vector<WordAlignmentRecord> rebuilt = RecordsWithinTexts(
        WordRecordsFromVariants(arrays.In()), sentence.size(), newTranslation.size());
    if (learn) {
        ThrowIfFailed(fList2->Learn(index));
    }
    translation = std::move(newTranslation);
    records = std::move(rebuilt);
}

void AlternatesList::ReplaceInRecords(std::u16string_view sentence, ULONG start, ULONG end,
                                      std::vector<WordAlignmentRecord>& records,
                                      std::u16string& translation, LONG index, bool learn) {
    // Finds the first record with a source range that contains start; end plays no part. For the
    // range {2, 4} a start of 3 matches, since 2 <= 3 < 6, and 6 does not. The sum is taken in 64
    // bits so that it cannot wrap.
    auto chosen = std::find_if(records.begin(), records.end(), [start](const auto& record) {
        return std::any_of(record.srcRanges.begin(), record.srcRanges.end(), [start](auto r) {
            return r.Start <= start && start < uint64_t{r.Start} + r.Length;
        });
    });
    // The checks on end make the later substr valid: a smaller end would wrap the unsigned length.
    // An end equal to start passes and gives an empty source word.
    if (chosen == records.end() || chosen->srcRanges.empty() || chosen->trgRanges.empty() ||
        end < start || end > sentence.size()) {
        throw HResultException(E_INVALIDARG);
    }
    // This is a copy, because the chosen record's target ranges are overwritten below while the
    // old start and length are still needed. Only the first target range is replaced.
    const WordRange replaced = chosen->trgRanges.front();
    if (uint64_t{replaced.Start} + replaced.Length > translation.size()) {
        throw HResultException(E_INVALIDARG);
    }
    AltWordEntry query;
    query.sourceWord = std::u16string(sentence.substr(start, end - start));
    query.translation = translation.substr(replaced.Start, replaced.Length);
    query.srcPartOfSpeech = static_cast<LONG>(chosen->GetSrcPartOfSpeech());
    query.trgPartOfSpeech = static_cast<LONG>(chosen->GetTrgPartOfSpeech());
    query.dictWordLen = static_cast<LONG>(chosen->GetDictWordLen());
    query.flag = true;
    // This is the last call here that reports engine failures, and it comes before the first
    // change, so an error from it leaves text and records untouched.
    const AltWordEntry result = Choose(query, index, learn);

    translation.replace(replaced.Start, replaced.Length, result.translation);
    const uint32_t newLength = static_cast<uint32_t>(result.translation.size());
    chosen->trgRanges = {{replaced.Start, newLength}};
    chosen->SetSrcPartOfSpeech(static_cast<uint32_t>(result.srcPartOfSpeech));
    chosen->SetTrgPartOfSpeech(static_cast<uint32_t>(result.trgPartOfSpeech));
    chosen->SetDictWordLen(static_cast<uint32_t>(result.dictWordLen));
    chosen->SetDictID(static_cast<uint32_t>(result.dictID));
    // The difference is unsigned and wraps when the word gets shorter: from length 2 to 1 it is
    // 0xFFFFFFFF, and adding that to a start of 3 gives 2.
    const uint32_t difference = newLength - replaced.Length;
    if (difference != 0) {
        for (WordAlignmentRecord& record : records) {
            for (WordRange& range : record.trgRanges) {
                // The comparison is strict, so the replaced range itself stays, as does an empty
                // range at the same start. With a difference of 1, {1, 1} becomes {2, 1}.
                if (range.Start > replaced.Start) {
                    range.Start += difference;
                }
            }
        }
    }
}
