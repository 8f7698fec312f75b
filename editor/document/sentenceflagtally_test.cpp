#include "editor/document/sentenceflagtally.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint8_t kEnd = SentenceInfo::kNeedsEndCheck;
constexpr uint8_t kTranslate = SentenceInfo::kNeedsTranslation;
constexpr uint8_t kLocked = SentenceInfo::kLocked;
constexpr uint8_t kMark = SentenceInfo::kBookmarked;

// `count` sentences needing nothing, then one with `flags`.
std::vector<uint8_t> Zeros(size_t count, uint8_t flags) {
    std::vector<uint8_t> bytes(count, 0);
    bytes.push_back(flags);
    return bytes;
}

// Every byte of flags once, in an order that mixes the bits.
std::vector<uint8_t> EveryValue() {
    std::vector<uint8_t> bytes;
    for (unsigned k = 0; k < 256; ++k)
        bytes.push_back(uint8_t(k * 167 + 13));
    return bytes;
}

// Sentences joined at the end all at once leave the counts and hints that
// joining them one by one leaves, after sentences that moved the hints or
// not, with flags for some of them only.
TEST(SentenceFlagTallyTest, JoiningAtTheEndAtOnceEndsAsOneByOne) {
    struct Case {
        std::vector<uint8_t> there;
        std::vector<uint8_t> joining;
        int32_t count;
    };
    const Case cases[] = {
        {{}, {}, 3},
        {{}, {0, 0, kEnd, 0, kTranslate}, 5},
        {{}, {kTranslate | kEnd, kMark}, 2},
        {{0, 0}, {kLocked | kEnd, kLocked | kTranslate, 0, kEnd}, 4},
        {{0, kEnd}, {0, kTranslate, kEnd}, 3},
        {{kTranslate, 0}, {kEnd}, 6},
        {{kEnd, kTranslate}, {kEnd, kTranslate, kMark}, 3},
        {{0, 0, 0}, {0, 0}, 5},
        {{}, {kEnd, kTranslate, kMark}, 2},
        {{0}, {kEnd}, 0},
        // Long runs, the first that needs work past several eight-byte steps.
        {{0}, Zeros(37, kEnd), 40},
        {{}, Zeros(64, kTranslate | kMark), 65},
        {{0, 0}, Zeros(19, kLocked | kEnd), 30},
        {{}, EveryValue(), 300},
    };
    for (const Case& c : cases) {
        SentenceFlagTally oneByOne;
        SentenceFlagTally atOnce;
        int32_t index = 0;
        for (uint8_t flags : c.there) {
            oneByOne.Add(flags, index);
            atOnce.Add(flags, index);
            ++index;
        }
        for (int32_t k = 0; k < c.count; ++k)
            oneByOne.Add(size_t(k) < c.joining.size() ? c.joining[size_t(k)] : 0, index + k);
        atOnce.AddAtEnd(c.joining, index, c.count);
        SCOPED_TRACE(testing::Message() << c.there.size() << " there, " << c.count << " joining");
        EXPECT_EQ(atOnce.EndChecks(), oneByOne.EndChecks());
        EXPECT_EQ(atOnce.Translations(), oneByOne.Translations());
        EXPECT_EQ(atOnce.Bookmarks(), oneByOne.Bookmarks());
        EXPECT_EQ(atOnce.fEndCheckHint, oneByOne.fEndCheckHint);
        EXPECT_EQ(atOnce.fTranslationHint, oneByOne.fTranslationHint);
    }
}

} // namespace
