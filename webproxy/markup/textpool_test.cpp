#include "webproxy/markup/textpool.h"

#include <gtest/gtest.h>

#include <string>

namespace {

size_t freeLength(const TextPool& pool, size_t index) {
    return pool.FreePieces().at(index).length;
}

TEST(TextPool, LongTextsGetBlocksOfTheirOwnAndTheRestIsFree) {
    struct Case {
        const char* name;
        size_t n;
        size_t blockRest; // free characters left in the new block
    };
    const Case cases[] = {
        {"one character", 1, TextPool::kBlockLength - 1},
        {"rest of exactly three", 16381, 3},
        {"own block, no rest", 16382, 0},
        {"longer than a block", 40000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextPool pool;
        pool.Allocate(c.n);
        EXPECT_EQ(pool.BlockCount(), 1u);
        if (c.blockRest == 0) {
            EXPECT_TRUE(pool.FreePieces().empty());
        } else {
            ASSERT_EQ(pool.FreePieces().size(), 1u);
            EXPECT_EQ(freeLength(pool, 0), c.blockRest);
        }
    }
}

TEST(TextPool, APieceAtMostTwoLongerIsHandedOutWhole) {
    TextPool pool;
    char16_t* first = pool.Allocate(16379); // leaves a piece of 5
    ASSERT_EQ(freeLength(pool, 0), 5u);
    char16_t* second = pool.Allocate(3); // 5 - 3 = 2 left: the whole piece goes
    EXPECT_EQ(second, first + 16379);
    EXPECT_TRUE(pool.FreePieces().empty());
    EXPECT_EQ(pool.BlockCount(), 1u);
}

TEST(TextPool, TheFirstPieceThatFitsIsUsedInOrder) {
    TextPool pool;
    pool.Allocate(16374);               // block 1 leaves 10
    char16_t* big = pool.Allocate(100); // does not fit: block 2 leaves 16284
    char16_t* small = pool.Allocate(4); // fits the first piece
    EXPECT_EQ(pool.BlockCount(), 2u);
    EXPECT_NE(big + 100, small);
    ASSERT_EQ(pool.FreePieces().size(), 2u);
    EXPECT_EQ(freeLength(pool, 0), 6u);
    EXPECT_EQ(freeLength(pool, 1), TextPool::kBlockLength - 100);
}

TEST(TextPool, CopiesAreZeroTerminatedAndStay) {
    TextPool pool;
    const char16_t* a = pool.Copy(u"alpha");
    for (int i = 0; i < 5000; ++i)
        pool.Copy(u"filler text");
    EXPECT_EQ(std::u16string(a), u"alpha");
}

TEST(TextPool, BlocksWhoseMarksAreAllBelowTheBoundAreFreedWithTheirPieces) {
    TextPool pool;
    pool.Copy(std::u16string(16000, u'a'), 1);    // block A
    pool.Copy(std::u16string(16000, u'b'), 2);    // block B: A's rest is too short
    pool.Copy(u"c", 5);                           // in A's rest
    const char16_t* kept = pool.Copy(u"kept", 9); // in A's rest: A's marks reach 9
    ASSERT_EQ(pool.BlockCount(), 2u);
    pool.ClearMarkedBelow(2);
    EXPECT_EQ(pool.BlockCount(), 2u);
    pool.ClearMarkedBelow(3);
    EXPECT_EQ(pool.BlockCount(), 1u);
    EXPECT_EQ(std::u16string(kept), u"kept");
    // Only the kept block's rest is handed out.
    ASSERT_EQ(pool.FreePieces().size(), 1u);
    EXPECT_EQ(pool.Allocate(4, 10), kept + 5);
    pool.ClearMarkedBelow(11);
    EXPECT_EQ(pool.BlockCount(), 0u);
    EXPECT_TRUE(pool.FreePieces().empty());
}

} // namespace
