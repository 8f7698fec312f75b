// What the document tells its windows: its background status, its
// selection and the sentences and texts the selection covers, the flag
// tally of the selected sentences and the setting of their flags; and how
// freshly translated word records are checked and brought into the
// document's dictionary numbering.

#include "editor/document/translatorassistantdoc.h"

#include "editor/document/dictionarynameidmappingwithprefsobj.h"
#include "editor/document/translatorassistantviewinterface.h"
#include "framework/errorloggingwindow.h"
#include "framework/localizedtext.h"

#include <algorithm>

namespace {

// How the ranges of one side of a record meet a text of `length` units.
struct Fit {
    // One ends past the text.
    bool past = false;
    // One starts at its end (or past it).
    bool atEnd = false;
};

// For a text of 10 units, a range at 8 with length 3 ends at 11 and is past; one at 10 with length
// 0 ends at 10, so it is only atEnd. The sum is taken in 64 bits so that it cannot wrap in a
// narrower type. A side without ranges sets neither flag.
Fit FitOf(const std::vector<WordRange>& ranges, size_t length) {
    Fit fit;
    for (const WordRange& range : ranges) {
        fit.past = fit.past || uint64_t{range.Start} + range.Length > length;
        fit.atEnd = fit.atEnd || range.Start >= length;
    }
    return fit;
}

void LogBadRecord() {
    ErrorLoggingWindow::AddLine(ByUILanguage("Ignoring Bad Dictionary Source record.",
                                             "無効な辞書ソースデータを無視しました。"));
}

// Runs `map` on `record`; a failure is logged with `english` (or its Japanese)
// and leaves the record without dictionary.
template <class Map>
void MapLoggingBadID(WordAlignmentRecord& record, const char* english, Map map) {
    try {
        map();
    } catch (...) {
        ErrorLoggingWindow::AddLine(ByUILanguage(english, "不正な辞書ＩＤを無視しました。"));
        record.SetDictID(kNoDictionaryID);
    }
}

// Whether each range of a record starts inside its text and ends at its end
// at the latest (a line for each side where one does not); one kept is
// brought into the document's numbering.
bool KeepMapped(WordAlignmentRecord& record, const Fit (&fits)[2],
                DictionaryNameIDMappingWithPrefsObj& mapping) {
    bool bad = false;
    // Goes through both sides without stopping at the first bad one, so a record wrong on both
    // gets two log lines.
    for (const Fit& fit : fits) {
        if (fit.past || fit.atEnd) {
            LogBadRecord();
            bad = true;
        }
    }
    if (bad)
        return false;
    // An unknown dictionary does not cost the record its place: the failure is caught inside, the
    // ID becomes kNoDictionaryID and the record is still kept.
    MapLoggingBadID(record, "Ignoring Bad Dictionary ID in Dictionary Source record.",
                    [&] { mapping.MapRecordInPlace(record); });
    return true;
}

// Drops, in place and in order, the records `keep` refuses; `keep` may
// change those it keeps.
template <class Keep> void KeepRecords(std::vector<WordAlignmentRecord>& records, Keep keep) {
    auto kept = records.begin();
    for (auto record = records.begin(); record != records.end(); ++record) {
        if (!keep(*record))
            continue;
        // Skips moving a record onto itself, which could empty its range vectors. `keep` has
        // already run, so its changes move along. With the second of three records refused, the
        // third moves to index 1 and the erase below cuts index 2.
        if (kept != record)
            *kept = std::move(*record);
        ++kept;
    }
    records.erase(kept, records.end());
}

} // namespace

// The order of the tests is the priority: an engine error hides a running scanner, and scanning
// hides translating. Translation that is pending but has no translator yet already counts as
// translating.
std::string TranslatorAssistantDoc::GetBackgroundStatusText() {
    if (!fSuite.HasEngine())
        return ByUILanguage("Not Started", "未翻訳");
    if (fEngineErrorState)
        return ByUILanguage("Error", "エラー");
    if (fScanner)
        return ByUILanguage("Scanning", "スキャン中");
    if (fTranslator || fTranslateAllPending)
        return ByUILanguage("Translating", "翻訳中");
    return ByUILanguage("Idle", "待機中");
}

// Returns 0 to 100, or -1 where there is no percentage to give, which includes a missing engine,
// the error state and idling.
int32_t TranslatorAssistantDoc::GetBackgroundPercentDone() {
    if (!fSuite.HasEngine() || fEngineErrorState)
        return -1;
    auto percent = [](size_t done, size_t whole) {
        // An empty whole counts as finished and avoids dividing by zero. The cap keeps the result
        // at 100 or below, and the division rounds down, so 999 of 1000 gives 99.
        return whole == 0 ? 100 : int32_t(std::min<size_t>(done, whole) * 100 / whole);
    };
    if (fScanner) {
        // Scanning is measured by how far into the source text the first unsettled sentence
        // starts: at 250 of 1000 units it is 25 percent. The check on `first` also keeps
        // GetSentence within its range when no sentence is left to settle.
        const int32_t first = fDatabase.FirstSentenceNeedingEndCheck();
        if (first >= fDatabase.GetSentenceCount())
            return 100;
        return percent(fDatabase.GetSentence(first).GetSrcStart(),
                       fDatabase.GetSrcTextStore().GetLength());
    }
    // Only a translation running to the end of the document has a percentage; with any other last
    // sentence the result is -1 even though the status text says it is translating. With 40
    // sentences of which 10 still need translation, the result is 75.
    if ((fTranslator || fTranslateAllPending) && fLastSentence == kLastSentence) {
        const auto count = size_t(fDatabase.GetSentenceCount());
        return percent(count - size_t(fDatabase.CountSentencesNeedingTranslation()), count);
    }
    return -1;
}

ViewSelection TranslatorAssistantDoc::GetSelection() {
    TranslatorAssistantViewInterface* view = FindViewInActiveFrame();
    return view ? view->GetSelection() : ViewSelection{};
}

// Gives a sentence only when exactly one is selected and its index lies within the database;
// callers must expect null otherwise. The pointer leads to the database's own entry, so changes
// made through it are changes to the document.
SentenceInfo* TranslatorAssistantDoc::SentenceFromSelection(const ViewSelection& selection) {
    if (selection.kind == ViewSelection::kNone || selection.count != 1 || selection.sentence < 0 ||
        selection.sentence >= fDatabase.GetSentenceCount())
        return nullptr;
    return &fDatabase.GetSentence(selection.sentence);
}

std::u16string TranslatorAssistantDoc::GetSelectedText(int32_t side, bool wholeWord) {
    TranslatorAssistantViewInterface* view = FindViewInActiveFrame();
    return view ? view->GetSelectedText(side, wholeWord) : std::u16string();
}

std::u16string TranslatorAssistantDoc::GetSelectedTranslationText() {
    const auto [first, end] = SelectedSentenceRange(GetSelection(), fDatabase.GetSentenceCount());
    std::u16string text;
    for (int32_t index = first; index < end; ++index) {
        const SentenceInfo& sentence = fDatabase.GetSentence(index);
        // Nothing while sentence ends are unsettled.
        if (sentence.NeedsEndCheck())
            return {};
        text += sentence.GetTrgText();
    }
    // Removes leading line breaks only; those inside and at the end stay. If the text is nothing
    // but line breaks, the search gives npos and the erase clears all of it.
    text.erase(0, text.find_first_not_of(u"\r\n"));
    return text;
}

// Each test adds 0 or 1, so a tally of 0 means no selected sentence has the flag, one equal to
// `total` means all have it, and anything between is mixed. SetSelectedSentenceFlags reads its
// values in the same way.
SentenceFlagCounts TranslatorAssistantDoc::CountSelectedSentenceFlags() {
    SentenceFlagCounts counts;
    const auto [first, end] = SelectedSentenceRange(GetSelection(), fDatabase.GetSentenceCount());
    for (int32_t index = first; index < end; ++index) {
        const SentenceInfo& sentence = fDatabase.GetSentence(index);
        ++counts.total;
        counts.locked += sentence.IsLocked();
        counts.useSourceAsTranslation += sentence.UsesSourceAsTranslation();
        counts.machineTranslated += sentence.IsTranslatedByMachine();
        counts.postEdited += sentence.IsPostEdited();
        counts.bookmarked += sentence.IsBookmarked();
        counts.needsMachineTranslation += sentence.NeedsTranslation();
        // A changed source counts only where there is a translation it could have made out of
        // date.
        counts.sourceChangedAfterTranslation +=
            sentence.SourceChangedAfterTranslation() && !sentence.IsTrgEmpty();
        counts.manualEnd += sentence.HasManualEnd();
    }
    return counts;
}

// Applies five of the tallies; those for machine translated, post-edited and source changed are
// ignored. `values.total` is the yardstick for "all", so it has to be the count for the same
// selection.
void TranslatorAssistantDoc::SetSelectedSentenceFlags(const SentenceFlagCounts& values) {
    const auto [first, end] = SelectedSentenceRange(GetSelection(), fDatabase.GetSentenceCount());
    bool changed = false;
    for (int32_t index = first; index < end; ++index) {
        SentenceInfo& sentence = fDatabase.GetSentence(index);
        const uint8_t flags = sentence.GetFlags();
        const uint8_t flags2 = sentence.GetFlags2();
        auto apply = [&](int32_t value, bool current, void (SentenceInfo::*set)(bool)) {
            // With a total of 3, the value 0 clears the flag in each sentence and 3 sets it, while
            // 1 or 2 writes back each sentence's own state, so a mixed selection stays mixed.
            if (value == 0)
                (sentence.*set)(false);
            else if (value >= values.total)
                (sentence.*set)(true);
            else
                (sentence.*set)(current);
        };
        apply(values.locked, sentence.IsLocked(), &SentenceInfo::SetLocked);
        apply(values.useSourceAsTranslation, sentence.UsesSourceAsTranslation(),
              &SentenceInfo::SetUseSourceAsTranslation);
        apply(values.bookmarked, sentence.IsBookmarked(), &SentenceInfo::SetBookmarked);
        apply(values.needsMachineTranslation, sentence.NeedsTranslation(),
              &SentenceInfo::SetNeedsTranslation);
        apply(values.manualEnd, sentence.HasManualEnd(), &SentenceInfo::SetManualEnd);
        // Compares both flag bytes with those from before the setters, so writing back the same
        // states does not mark the document as changed.
        changed = changed || sentence.GetFlags() != flags || sentence.GetFlags2() != flags2;
    }
    // Flags are kept in the workspace: changing them is a change to save.
    if (changed)
        SetModifiedFlag(true);
    fPropertiesRefresh = true;
}

DictionaryNameIDMappingWithPrefsObj&
TranslatorAssistantDoc::EngineDictionaries(IDispatch* options) {
    // The mapping is kept between calls and rebuilt only when it is not current for these options.
    // The returned reference is to that kept object, which a later call with other options
    // replaces.
    if (!fEngineDictionaries || !fEngineDictionaries->IsCurrentFor(options))
        fEngineDictionaries.emplace(fDictionaryNames, options);
    return *fEngineDictionaries;
}

WordAlignmentRecord TranslatorAssistantDoc::MapDictionarySource(const WordAlignmentRecord& record) {
    WordAlignmentRecord mapped = record;
    MapLoggingBadID(mapped, "Ignoring Bad Dictionary ID in DictSourceInfo record.", [&] {
        // The preferences are fetched inside the guarded call, so a failure to get them is also
        // logged and leaves the copy without dictionary instead of reaching the caller.
        EngineDictionaries(GetEnginePreferences().get()).MapRecordInPlace(mapped);
    });
    return mapped;
}

DictionaryNameIDMappingWithPrefsObj& TranslatorAssistantDoc::CurrentEngineDictionaries() {
    ComPtr<IDispatch> options;
    try {
        options = GetEnginePreferences();
    } catch (...) {
        // Without the engine's list every dictionary is unknown.
    }
    // After a failure `options` is still null, and the mapping is then looked up or built for null
    // options.
    return EngineDictionaries(options.get());
}

std::vector<WordAlignmentRecord>
TranslatorAssistantDoc::MapDictionarySources(std::vector<WordAlignmentRecord> records,
                                             size_t sourceLength, size_t translationLength) {
    // Fetched once for all records, ahead of the loop. Records that do not fit either text are
    // dropped with log lines, and the rest come back in their old order.
    DictionaryNameIDMappingWithPrefsObj& mapping = CurrentEngineDictionaries();
    KeepRecords(records, [&](WordAlignmentRecord& record) {
        const Fit fits[2] = {FitOf(record.srcRanges, sourceLength),
                             FitOf(record.trgRanges, translationLength)};
        return KeepMapped(record, fits, mapping);
    });
    return records;
}

void TranslatorAssistantDoc::MapTakenRecords(std::vector<WordAlignmentRecord>& records,
                                             size_t sourceLength, size_t translationLength,
                                             DictionaryNameIDMappingWithPrefsObj& mapping) {
    KeepRecords(records, [&](WordAlignmentRecord& record) {
        const Fit fits[2] = {FitOf(record.srcRanges, sourceLength),
                             FitOf(record.trgRanges, translationLength)};
        // Records reaching past either text are dropped here without a log line; the test comes
        // first so that KeepMapped does not log them. In a text of 10 units, a range at 8 with
        // length 3 goes silently, while one at 10 with length 0 passes this test and is refused
        // with a log line.
        return !fits[0].past && !fits[1].past && KeepMapped(record, fits, mapping);
    });
}
