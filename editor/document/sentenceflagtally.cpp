#include "editor/document/sentenceflagtally.h"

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
