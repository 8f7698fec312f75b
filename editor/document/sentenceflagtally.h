#pragma once
// The counts of a database's sentences that need an end check or a machine
// translation (neither counts while locked) or are bookmarked, and the
// indices below which none needs an end check or a translation, so that
// what the editor asks at every idle turn does not walk every sentence.

#include "editor/document/sentenceinfo.h"

#include <cstdint>
#include <span>

class SentenceFlagTally {
public:
    // A sentence with `flags` joined the database at `index`, or left it
    // from there: the indices above it move. Inline: a long document's
    // sentences each join as it opens.
    void Add(uint8_t flags, int32_t index) {
        Count(flags, 1);
        fEndCheckHint = HintAfterInsert(fEndCheckHint, index, NeedsEndCheck(flags));
        fTranslationHint = HintAfterInsert(fTranslationHint, index, NeedsTranslation(flags));
    }
    // `count` sentences joined at the end, the first at `index`, the k-th
    // with flags[k] (none past the end of `flags`): Add for each in turn,
    // without one call a sentence.
    void AddAtEnd(std::span<const uint8_t> flags, int32_t index, int32_t count);
    void Remove(uint8_t flags, int32_t index);
    // A sentence of the database changed its flags.
    void Change(uint8_t before, uint8_t after);

    int32_t EndChecks() const { return fEndChecks; }
    int32_t Translations() const { return fTranslations; }
    int32_t Bookmarks() const { return fBookmarks; }

    // No sentence below these needs an end check, resp. a translation.
    int32_t fEndCheckHint = 0;
    int32_t fTranslationHint = 0;

private:
    static bool NeedsEndCheck(uint8_t flags) {
        return (flags & SentenceInfo::kNeedsEndCheck) != 0 && (flags & SentenceInfo::kLocked) == 0;
    }
    static bool NeedsTranslation(uint8_t flags) {
        return (flags & SentenceInfo::kNeedsTranslation) != 0 &&
               (flags & SentenceInfo::kLocked) == 0;
    }
    // A hint after a sentence came in at `index`: the sentence itself when
    // it needs the work, else the hint moves up with the sentences above it.
    static int32_t HintAfterInsert(int32_t hint, int32_t index, bool needs) {
        if (index > hint)
            return hint;
        return needs ? index : hint + 1;
    }
    void Count(uint8_t flags, int32_t step) {
        fEndChecks += NeedsEndCheck(flags) ? step : 0;
        fTranslations += NeedsTranslation(flags) ? step : 0;
        fBookmarks += (flags & SentenceInfo::kBookmarked) != 0 ? step : 0;
    }

    int32_t fEndChecks = 0;
    int32_t fTranslations = 0;
    int32_t fBookmarks = 0;
};
