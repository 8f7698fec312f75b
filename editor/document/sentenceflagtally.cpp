#include "editor/document/sentenceflagtally.h"

#include <algorithm>

template <class Needs>
int32_t SentenceFlagTally::HintAfterAppending(int32_t hint, std::span<const uint8_t> flags,
                                              int32_t index, int32_t count, Needs needs) {
    if (index > hint)
        return hint;
    // Each sentence that does not need the work moves the hint up with the
    // sentences above it, until one does.
    const auto first = std::find_if(flags.begin(), flags.end(), needs);
    return first != flags.end() ? index + int32_t(first - flags.begin()) : hint + count;
}

void SentenceFlagTally::AddAtEnd(std::span<const uint8_t> flags, int32_t index, int32_t count) {
    flags = flags.first(std::min(flags.size(), size_t(std::max(count, 0))));
    // Counted apart: the flags' bytes might be the tally's own.
    int32_t endChecks = 0;
    int32_t translations = 0;
    int32_t bookmarks = 0;
    for (uint8_t bits : flags) {
        endChecks += NeedsEndCheck(bits);
        translations += NeedsTranslation(bits);
        bookmarks += (bits & SentenceInfo::kBookmarked) != 0;
    }
    fEndChecks += endChecks;
    fTranslations += translations;
    fBookmarks += bookmarks;
    fEndCheckHint = HintAfterAppending(fEndCheckHint, flags, index, count, NeedsEndCheck);
    fTranslationHint = HintAfterAppending(fTranslationHint, flags, index, count, NeedsTranslation);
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
