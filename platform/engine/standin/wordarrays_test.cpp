// The ten arrays a sentence's words go out as, read back element by element
// as a caller would.

#include "platform/engine/standin/wordarrays.h"

#include "platform/com/comvariant.h"
#include "platform/com/safearray.h"

#include <gtest/gtest.h>

namespace {

using Columns = std::array<std::vector<ULONG>, 10>;

// Each array through SafeArrayGetElement; fails on any other shape.
Columns Read(const std::array<ComVariant, 10>& arrays) {
    Columns columns;
    for (size_t a = 0; a < arrays.size(); ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(arrays[a].vt, VT_ARRAY | VT_UI4);
        if (arrays[a].vt != (VT_ARRAY | VT_UI4))
            continue;
        SAFEARRAY* array = arrays[a].parray;
        EXPECT_EQ(SafeArrayGetDim(array), 1u);
        LONG lower = -1, upper = -1;
        EXPECT_EQ(SafeArrayGetLBound(array, 1, &lower), S_OK);
        EXPECT_EQ(SafeArrayGetUBound(array, 1, &upper), S_OK);
        EXPECT_EQ(lower, 0);
        for (LONG i = lower; i <= upper; ++i) {
            ULONG value = 0;
            EXPECT_EQ(SafeArrayGetElement(array, &i, &value), S_OK);
            columns[a].push_back(value);
        }
    }
    return columns;
}

// Sentences' words and their ten arrays.
const AlignedWord kArticle{{{0, 1}}, {}, 4, 1, 8, 9};
const AlignedWord kPieces{{{2, 4}, {10, 3}}, {{0, 1}, {3, 2}, {7, 1}}, 5, 7, 1, 2};
const AlignedWord kBare{{}, {}, kNoDictionary, 0, 0, 0};
struct Case {
    const char* name;
    std::vector<AlignedWord> words;
    Columns expected;
};
const Case kCases[] = {
    {"no words", {}, {}},
    {"one word, one range each side",
     {{{{3, 2}}, {{1, 1}}, 6, 2, 3, 4}},
     {{{6}, {2}, {3}, {2}, {3}, {0}, {1}, {1}, {4}, {0}}}},
    {"a word of several pieces",
     {kPieces},
     {{{5}, {7}, {2, 10}, {4, 3}, {1, 1}, {0, 0}, {0, 3, 7}, {1, 2, 1}, {2, 2, 2}, {0, 0, 0}}}},
    {"a word without ranges", {kBare}, {{{kNoDictionary}, {0}, {}, {}, {}, {}, {}, {}, {}, {}}}},
    {"several words",
     {kArticle, kBare, kPieces},
     {{{4, kNoDictionary, 5},
       {1, 0, 7},
       {0, 2, 10},
       {1, 4, 3},
       {8, 1, 1},
       {0, 2, 2},
       {0, 3, 7},
       {1, 2, 1},
       {2, 2, 2},
       {2, 2, 2}}}},
};
TEST(WordArrays, WordsGoOutAsTenArraysInRecordOrder) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::array<ComVariant, 10> arrays;
        WordArrayVariants out;
        for (size_t i = 0; i < arrays.size(); ++i)
            out[i] = &arrays[i];
        // What was there before is let go.
        arrays[3] = ComVariant(LONG(1));
        ASSERT_EQ(PutWordArrays(c.words, out), S_OK);
        EXPECT_EQ(Read(arrays), c.expected);
    }
}

// Arrays that serve one sentence after another, longer and shorter ones,
// hold each one's words alone.
TEST(WordArrays, KeptArraysHoldEachSentenceAlone) {
    WordArrays kept;
    for (bool backwards : {false, true})
        for (size_t k = 0; k < std::size(kCases); ++k) {
            const Case& c = kCases[backwards ? std::size(kCases) - 1 - k : k];
            SCOPED_TRACE(c.name);
            ASSERT_EQ(kept.Put(c.words), S_OK);
            EXPECT_EQ(Read(kept.arrays()), c.expected);
        }
}

} // namespace
