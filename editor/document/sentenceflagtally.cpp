#include "editor/document/sentenceflagtally.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Flags eight at a time, one byte each: each kind of need becomes bit 0 of
// its sentence's byte, so that a run of sentences is counted and searched
// without a step each.
constexpr uint64_t kLowBits = 0x0101010101010101;
static_assert(SentenceInfo::kNeedsEndCheck == 1 << 0 && SentenceInfo::kLocked == 1 << 2 &&
              SentenceInfo::kBookmarked == 1 << 5 && SentenceInfo::kNeedsTranslation == 1 << 6);

struct Needs {
    uint64_t endChecks;
    uint64_t translations;
    uint64_t bookmarks;
};

Needs NeedsOf(uint64_t flags) {
    const uint64_t unlocked = ~(flags >> 2) & kLowBits;
    return {flags & unlocked, (flags >> 6) & unlocked, (flags >> 5) & kLowBits};
}

// The sum of eight bytes, each 0 or 1.
int32_t ByteSum(uint64_t bytes) {
    return int32_t((bytes * kLowBits) >> 56);
}

// Where the first sentence needing the work lies, from bits made by NeedsOf.
int32_t FirstOf(uint64_t needs) {
    return int32_t(std::countr_zero(needs) / 8);
}

} // namespace

void SentenceFlagTally::AddAtEnd(std::span<const uint8_t> flags, int32_t index, int32_t count) {
    flags = flags.first(std::min(flags.size(), size_t(std::max(count, 0))));
    // Counted apart: the flags' bytes might be the tally's own.
    int32_t endChecks = 0;
    int32_t translations = 0;
    int32_t bookmarks = 0;
    // Where the first that needs each lies; count when none does.
    int32_t firstEndCheck = count;
    int32_t firstTranslation = count;
    const auto take = [&](uint64_t bytes, size_t at) {
        const Needs needs = NeedsOf(bytes);
        endChecks += ByteSum(needs.endChecks);
        translations += ByteSum(needs.translations);
        bookmarks += ByteSum(needs.bookmarks);
        if (firstEndCheck == count && needs.endChecks != 0)
            firstEndCheck = int32_t(at) + FirstOf(needs.endChecks);
        if (firstTranslation == count && needs.translations != 0)
            firstTranslation = int32_t(at) + FirstOf(needs.translations);
    };
    size_t at = 0;
    for (; at + 8 <= flags.size(); at += 8) {
        uint64_t bytes;
        std::memcpy(&bytes, flags.data() + at, 8);
        take(bytes, at);
    }
    // The last few, with those past the end as none.
    uint64_t rest = 0;
    // None left (no flags at all among them): nothing to copy from.
    if (at < flags.size())
        std::memcpy(&rest, flags.data() + at, flags.size() - at);
    take(rest, at);
    fEndChecks += endChecks;
    fTranslations += translations;
    fBookmarks += bookmarks;
    // Each sentence that does not need the work moves the hint up with the
    // sentences above it, until one does.
    const auto hint = [&](int32_t was, int32_t first) {
        if (index > was)
            return was;
        return first < count ? index + first : was + count;
    };
    fEndCheckHint = hint(fEndCheckHint, firstEndCheck);
    fTranslationHint = hint(fTranslationHint, firstTranslation);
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
