// What the document answers its views: fonts, the engine's languages, the
// word that corresponds to the selected one, and the selected sentences.

#include "editor/document/translatorassistantdoc.h"

#include "engine/enginegenerations.h"
#include "engine/enginelanguages.h"
#include "framework/fontprefs.h"
#include "framework/wordrecordsearch.h"

namespace {

// Stands for "no answer" in both offset getters below. Callers can tell it by the start of -1, not
// by the length: a span over empty text has length 0 but a real start.
constexpr std::pair<int32_t, int32_t> kNone{-1, -1};

bool IsSingleSentence(const ViewSelection& selection) {
    return (selection.kind == ViewSelection::kSource ||
            selection.kind == ViewSelection::kTranslation) &&
           selection.count == 1 && selection.from >= 0;
}

// The engine's language, asked once; "English" while it cannot tell.
template <typename Ask> std::u16string EngineLanguage(std::u16string& known, Ask ask) {
    // Only a non-empty answer is kept in the caller's field. An engine that answers with an empty
    // name is asked again on the next call, and the caller gets that empty name rather than
    // "English".
    if (known.empty()) {
        try {
            known = ask();
        } catch (...) {
            // Asked again next time.
            return u"English";
        }
    }
    return known;
}

} // namespace

LOGFONTA TranslatorAssistantDoc::GetSrcFont() {
    return IsSharedFontMarker(fSourceFont) ? GetFontPrefW(GetSrcLanguage(), true) : fSourceFont;
}

LOGFONTA TranslatorAssistantDoc::GetTrgFont() {
    return IsSharedFontMarker(fTranslationFont) ? GetFontPrefW(GetTrgLanguage(), true)
                                                : fTranslationFont;
}

std::u16string TranslatorAssistantDoc::GetSrcLanguage() {
    return EngineLanguage(fSourceLanguage, [this] {
        return GetSourceLanguageOfEngine(EngineGenerations(GetEngine().get()));
    });
}

std::u16string TranslatorAssistantDoc::GetTrgLanguage() {
    return EngineLanguage(fTargetLanguage, [this] {
        return GetTargetLanguageOfEngine(EngineGenerations(GetEngine().get()));
    });
}

// The record is looked up on the side the selection is on, while the argument picks the side to
// answer for. Asking for the selection's own side therefore gives the selected word itself.
std::pair<int32_t, int32_t> TranslatorAssistantDoc::GetCorrespondingWord(bool source) {
    const ViewSelection selection = GetSelection();
    SentenceInfo* sentence =
        IsSingleSentence(selection) ? SentenceFromSelection(selection) : nullptr;
    if (sentence == nullptr) {
        return kNone;
    }
    const std::vector<WordAlignmentRecord> records = sentence->GetWordRecords();
    const auto record = FindWordRecordAtOrBefore(records, size_t(selection.from),
                                                 selection.kind == ViewSelection::kSource);
    if (record == records.end()) {
        return kNone;
    }
    // A word can have several ranges on a side; only the first one is answered.
    const std::vector<WordRange>& ranges = source ? record->srcRanges : record->trgRanges;
    if (ranges.empty()) {
        return kNone;
    }
    // Ranges count from the sentence's start, the answer from the start of the text. In a sentence
    // at 40 to 50, a range with Start 6 and Length 3 gives {46, 3}; with Length 5 it would reach
    // 51 and gives no answer.
    const size_t start = sentence->GetStart(source) + ranges.front().Start;
    // Never past the sentence's end on that side.
    if (start + ranges.front().Length > sentence->GetEnd(source)) {
        return kNone;
    }
    return {int32_t(start), int32_t(ranges.front().Length)};
}

std::pair<int32_t, int32_t> TranslatorAssistantDoc::GetSelectedSentencesSpan(bool source) {
    const ViewSelection selection = GetSelection();
    const int32_t count = fDatabase.GetSentenceCount();
    if (selection.kind == ViewSelection::kNone || selection.sentence < 0 ||
        selection.sentence >= count) {
        return kNone;
    }
    // With five sentences, a selection of 4 from sentence 3 computes 6 and is cut to 4. The check
    // above keeps the lower bound from passing the upper, which std::clamp requires.
    const int32_t last =
        std::clamp(selection.sentence + selection.count - 1, selection.sentence, count - 1);
    const size_t start = fDatabase.GetSentence(selection.sentence).GetStart(source);
    const size_t end = fDatabase.GetSentence(last).GetEnd(source);
    return {int32_t(start), int32_t(end - start)};
}
