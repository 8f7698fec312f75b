/*
 * Checks the flat form in both directions against literal arrays, so that a wrong index or part of
 * speech shows as a differing row. Helpers build records from plain values and read them back,
 * which lets whole lists be compared at once. Besides the plain round trip, the cases cover
 * records without an entry, words whose index is out of range, and output vectors that already
 * hold records.
 */
#include "framework/flatwordrecords.h"

#include "framework/wordrecordstesting.h"

#include <gtest/gtest.h>

namespace {

TEST(FlatWordRecords, RecordsComeBackAsTheyWentIn) {
    const std::vector<RecordValues> values = {
        {{{0, 3}}, {{0, 5}}, {1, 3, 10, 20}},
        {{{4, 2}, {9, 3}}, {{6, 4}}, {kNoDictionaryID, 0, 11, 21}},
        {{{13, 1}}, {{11, 2}, {14, 1}}, {2, 7, 12, 22}},
    };
    const FlatWordRecords flat = FlattenWordRecords(RecordsOf(values));
    EXPECT_EQ(flat.entries,
              (std::vector<FlatSharedWordEntry>{{1, 3}, {kNoDictionaryID, 0}, {2, 7}}));
    // The middle record has two source ranges, so index 1 and part of speech 11 appear on two
    // rows, although the record has a single entry.
    EXPECT_EQ(flat.srcWords,
              (std::vector<FlatWord>{{0, 3, 10, 0}, {4, 2, 11, 1}, {9, 3, 11, 1}, {13, 1, 12, 2}}));
    EXPECT_EQ(flat.trgWords, (std::vector<FlatWord>{
                                 {0, 5, 20, 0}, {6, 4, 21, 1}, {11, 2, 22, 2}, {14, 1, 22, 2}}));
    EXPECT_EQ(ValuesOf(UnflattenWordRecords(flat)), values);
}

TEST(FlatWordRecords, ARecordWithoutEntryKeepsNoDictionary) {
    std::vector<WordAlignmentRecord> records;
    records.emplace_back(std::vector<WordRange>{{0, 1}}, std::vector<WordRange>{{0, 2}},
                         SharedWordEntryRef());
    const FlatWordRecords flat = FlattenWordRecords(records);
    EXPECT_EQ(flat.entries, (std::vector<FlatSharedWordEntry>{{kNoDictionaryID, 0}}));
    EXPECT_EQ(flat.srcWords, (std::vector<FlatWord>{{0, 1, 0, 0}}));
    EXPECT_EQ(ValuesOf(UnflattenWordRecords(flat)),
              (std::vector<RecordValues>{{{{0, 1}}, {{0, 2}}, {kNoDictionaryID, 0, 0, 0}}}));
}

TEST(FlatWordRecords, WordsGoToTheEntryTheyName) {
    FlatWordRecords flat;
    flat.entries = {{4, 1}, {5, 2}, {6, 3}};
    // Two words name entry 2, with parts of speech 30 and 32. They are added in list order, so
    // both ranges stay and 32 overwrites 30.
    flat.srcWords = {{0, 2, 30, 2}, {7, 1, 31, 5}, {3, 2, 32, 2}};
    flat.trgWords = {{1, 1, 40, 0}};
    EXPECT_EQ(ValuesOf(UnflattenWordRecords(flat)), (std::vector<RecordValues>{
                                                        {{}, {{1, 1}}, {4, 1, 0, 40}},
                                                        {{}, {}, {5, 2, 0, 0}},
                                                        {{{0, 2}, {3, 2}}, {}, {6, 3, 32, 0}},
                                                    }))
        << "the word naming entry 5 is dropped; the last word gives the part of speech";
}

// Records kept from an earlier sentence serve the next one as new ones
// would: nothing of their ranges, entries or parts of speech stays.
TEST(FlatWordRecords, ReusedRecordsKeepNothingOfBefore) {
    const std::vector<RecordValues> next = {
        {{{0, 2}}, {{0, 1}}, {4, 1, 30, 40}},
        {{}, {}, {5, 2, 0, 0}},
    };
    // Two records are wanted each time, so `before` with none, three or one makes the template
    // append, trim, or overwrite one record and append another.
    struct Case {
        const char* name;
        std::vector<RecordValues> before;
        bool entriesTaken;
    };
    const Case cases[] = {
        {"none before", {}, false},
        {"more before",
         {{{{1, 1}, {3, 3}}, {{2, 2}}, {7, 7, 7, 7}},
          {{{9, 9}}, {{8, 8}}, {8, 8, 8, 8}},
          {{{5, 5}}, {}, {9, 9, 9, 9}}},
         false},
        {"fewer before", {{{{1, 1}}, {{2, 2}, {6, 1}}, {7, 7, 7, 7}}}, false},
        {"entries taken by the document", {{{{1, 1}}, {{2, 2}}, {7, 7, 7, 7}}}, true},
    };
    const FlatWordRecords flat = FlattenWordRecords(RecordsOf(next));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<WordAlignmentRecord> records = RecordsOf(c.before);
        for (WordAlignmentRecord& record : records)
            if (c.entriesTaken)
                record.TakeSharedEntry();
        UnflattenWordRecords(flat, records);
        EXPECT_EQ(ValuesOf(records), next);
        // A count of 1 shows that no two rebuilt records hold the same entry; otherwise setting
        // the values of one would change the other.
        for (const WordAlignmentRecord& record : records)
            EXPECT_EQ(record.GetSharedEntry().UseCount(), 1u);
    }
}

TEST(FlatWordRecords, NothingFlattensToNothing) {
    const FlatWordRecords flat = FlattenWordRecords({});
    EXPECT_TRUE(flat.entries.empty());
    EXPECT_TRUE(flat.srcWords.empty());
    EXPECT_TRUE(flat.trgWords.empty());
    EXPECT_TRUE(UnflattenWordRecords(flat).empty());
}

} // namespace
