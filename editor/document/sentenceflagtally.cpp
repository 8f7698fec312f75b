#include "editor/document/sentenceflagtally.h"

#include "editor/document/sentenceinfo.h"

namespace {

bool NeedsEndCheck(uint8_t flags) {
    return (flags & SentenceInfo::kNeedsEndCheck) != 0 && (flags & SentenceInfo::kLocked) == 0;
}

bool NeedsTranslation(uint8_t flags) {
    return (flags & SentenceInfo::kNeedsTranslation) != 0 && (flags & SentenceInfo::kLocked) == 0;
}

// A hint after a sentence came in at `index`: the sentence itself when it
// needs the work, else the hint moves up with the sentences above it.
int32_t HintAfterInsert(int32_t hint, int32_t index, bool needs) {
    if (index > hint)
        return hint;
    return needs ? index : hint + 1;
}

} // namespace

void SentenceFlagTally::Count(uint8_t flags, int32_t step) {
    fEndChecks += NeedsEndCheck(flags) ? step : 0;
    fTranslations += NeedsTranslation(flags) ? step : 0;
    fBookmarks += (flags & SentenceInfo::kBookmarked) != 0 ? step : 0;
}

void SentenceFlagTally::Add(uint8_t flags, int32_t index) {
    Count(flags, 1);
    fEndCheckHint = HintAfterInsert(fEndCheckHint, index, NeedsEndCheck(flags));
    fTranslationHint = HintAfterInsert(fTranslationHint, index, NeedsTranslation(flags));
}

void SentenceFlagTally::Remove(uint8_t flags, int32_t index) {
    Count(flags, -1);
    // The sentences below the hint stay as they were, one fewer.
    if (index < fEndCheckHint)
        --fEndCheckHint;
    if (index < fTranslationHint)
        --fTranslationHint;
}

void SentenceFlagTally::Change(uint8_t before, uint8_t after) {
    Count(before, -1);
    Count(after, 1);
    // Which sentence changed is not known here: look from the start again.
    if (NeedsEndCheck(after) && !NeedsEndCheck(before))
        fEndCheckHint = 0;
    if (NeedsTranslation(after) && !NeedsTranslation(before))
        fTranslationHint = 0;
}
