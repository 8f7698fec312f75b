/*
 * Checks copy on write by the use count of the shared entry: copying a record adds a holder,
 * destroying one removes it, and a setter first parts the record from the other holders.
 */
#include "framework/wordalignmentrecord.h"

#include <gtest/gtest.h>

namespace {

TEST(WordAlignmentRecord, EntriesAreSharedUntilWrittenTo) {
    WordAlignmentRecord original({{0, 1}}, {{0, 2}}, 5, 1, 7, 8);
    {
        WordAlignmentRecord copy = original;
        EXPECT_EQ(original.GetSharedEntry().UseCount(), 2u);
        // The write gives the copy an entry of its own with 9; the original keeps 7 and its count
        // falls from 2 to 1.
        copy.SetSrcPartOfSpeech(9);
        EXPECT_EQ(original.GetSrcPartOfSpeech(), 7u);
        EXPECT_EQ(copy.GetSrcPartOfSpeech(), 9u);
        EXPECT_EQ(copy.GetDictID(), 5u) << "the copy keeps the other values";
        EXPECT_EQ(original.GetSharedEntry().UseCount(), 1u);
    }
    WordAlignmentRecord shared({{3, 1}}, {}, original.GetSharedEntry());
    EXPECT_EQ(original.GetSharedEntry().UseCount(), 2u);
    {
        WordAlignmentRecord gone = shared;
        EXPECT_EQ(original.GetSharedEntry().UseCount(), 3u);
    }
    EXPECT_EQ(original.GetSharedEntry().UseCount(), 2u);
    // Here the first holder is the writer, and the other one must keep 5.
    original.SetDictID(6);
    EXPECT_EQ(shared.GetDictID(), 5u);
}

TEST(WordAlignmentRecord, ARecordWithoutEntryNamesNoDictionary) {
    WordAlignmentRecord bare({}, {}, SharedWordEntryRef());
    EXPECT_EQ(bare.GetEntryValues(), (SharedWordEntry{kNoDictionaryID, 0, 0, 0}));
    bare.SetTrgPartOfSpeech(3);
    EXPECT_EQ(bare.GetEntryValues(), (SharedWordEntry{kNoDictionaryID, 0, 0, 3}))
        << "a part of speech alone must not name dictionary 0";
    EXPECT_EQ(bare.GetSharedEntry().UseCount(), 1u);
}

} // namespace
