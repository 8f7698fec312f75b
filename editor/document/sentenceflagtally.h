#pragma once
// The counts of a database's sentences that need an end check or a machine
// translation (neither counts while locked) or are bookmarked, and the
// indices below which none needs an end check or a translation, so that
// what the editor asks at every idle turn does not walk every sentence.

#include <cstdint>

class SentenceFlagTally {
public:
    // A sentence with `flags` joined the database at `index`, or left it
    // from there: the indices above it move.
    void Add(uint8_t flags, int32_t index);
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
    void Count(uint8_t flags, int32_t step);

    int32_t fEndChecks = 0;
    int32_t fTranslations = 0;
    int32_t fBookmarks = 0;
};
