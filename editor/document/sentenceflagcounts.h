#pragma once
// How many of the selected sentences carry each sentence flag, in the order
// the sentence properties window shows them, and the number of sentences
// counted. The same nine values, the same way round, say which flags the
// window sets on the selected sentences: 0 clears a flag, the number of
// selected sentences sets it, and a value between (a box left mixed, which
// the window reads as one less than the number) leaves the flag as it is.

#include <cstdint>

struct SentenceFlagCounts {
    int32_t locked = 0;
    int32_t useSourceAsTranslation = 0;
    int32_t machineTranslated = 0;
    int32_t postEdited = 0;
    int32_t bookmarked = 0;
    int32_t needsMachineTranslation = 0;
    // Only sentences with a translation.
    int32_t sourceChangedAfterTranslation = 0;
    int32_t manualEnd = 0;
    int32_t total = 0;

    bool operator==(const SentenceFlagCounts&) const = default;
};
