#include "editor/document/sentenceflagtally.h"

#include "editor/document/sentenceinfo.h"

namespace {

bool NeedsEndCheck(uint8_t flags) {
    return (flags & SentenceInfo::kNeedsEndCheck) != 0 && (flags & SentenceInfo::kLocked) == 0;
}

bool NeedsTranslation(uint8_t flags) {
    return (flags & SentenceInfo::kNeedsTranslation) != 0 && (flags & SentenceInfo::kLocked) == 0;
}

} // namespace

void SentenceFlagTally::Count(uint8_t flags, int32_t step) {
    fEndChecks += NeedsEndCheck(flags) ? step : 0;
    fTranslations += NeedsTranslation(flags) ? step : 0;
    fBookmarks += (flags & SentenceInfo::kBookmarked) != 0 ? step : 0;
}

void SentenceFlagTally::Add(uint8_t flags) {
    Count(flags, 1);
    fEndCheckHint = 0;
    fTranslationHint = 0;
}

void SentenceFlagTally::Remove(uint8_t flags) {
    Count(flags, -1);
    fEndCheckHint = 0;
    fTranslationHint = 0;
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
