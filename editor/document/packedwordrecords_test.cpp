/*
 * Checks that a copy of packed word records is independent of the original through appending,
 * editing, rebasing, reserving and clearing. Each case builds the same two records, copies them,
 * changes the original and compares both with a snapshot taken beforehand. The snapshot holds
 * plain vectors, so it shares no storage with the records under test.
 */
#include "editor/document/packedwordrecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A record as Visit shows it, in values that compare.
struct Seen {
    std::vector<WordRange> src;
    std::vector<WordRange> trg;
    SharedWordEntry entry;
    bool hasEntry;
    bool operator==(const Seen&) const = default;
};

// The views' spans point into the packed array, so their ranges are copied out before a change can
// move or overwrite them.
std::vector<Seen> SeenIn(const PackedWordRecords& records) {
    std::vector<Seen> seen;
    records.Visit([&](const PackedWordRecords::View& record) {
        seen.push_back({{record.src.begin(), record.src.end()},
                        {record.trg.begin(), record.trg.end()},
                        record.entry,
                        record.hasEntry});
    });
    return seen;
}

// A copy of a sentence's records (a document frozen for its save) keeps
// them as they were, whatever the sentence's own go through afterwards.
TEST(PackedWordRecords, ACopyKeepsItsRecordsWhileTheOriginalChanges) {
    const WordRange firstSrc[] = {{2, 3}};
    const WordRange firstTrg[] = {{1, 2}};
    const WordRange secondSrc[] = {{6, 4}};
    const WordRange secondTrg[] = {{4, 1}, {7, 2}};
    const SharedWordEntry entry{12, 3, 1, 2};
    struct Case {
        const char* name;
        std::function<void(PackedWordRecords&)> change;
    };
    const std::vector<Case> cases = {
        {"a record appended", [&](PackedWordRecords& r) { r.Append(firstSrc, firstTrg, nullptr); }},
        {"the source typed into before its ranges",
         [](PackedWordRecords& r) {
             // Two units typed at 0 move the source starts from 2 and 6 to 4 and 8.
             r.ApplyEdit(true, {0, 0, u"ab", 2}, 0, 0, false);
         }},
        {"a user's edit drops the record it touches",
         [](PackedWordRecords& r) {
             // Deleting [7, 8) touches the target range {7, 2}, so the whole second record goes,
             // its range {4, 1} included.
             r.ApplyEdit(false, {7, 8, u"", 0}, 0, 0, true);
         }},
        {"rebased",
         [](PackedWordRecords& r) {
             size_t bases[2];
             PackedWordRecords::Extent extents[2];
             // The lowest starts, 2 for source and 1 for target, are not zero, so rebasing really
             // rewrites the ranges.
             r.Rebase(bases, extents);
         }},
        {"room reserved, then a record appended",
         [&](PackedWordRecords& r) {
             // Reserving alone shows no difference to a visitor; the append after it does.
             r.Reserve(10, 20);
             r.Append(secondSrc, secondTrg, &entry);
         }},
        {"cleared", [](PackedWordRecords& r) { r.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackedWordRecords records;
        records.Append(firstSrc, firstTrg, &entry);
        records.Append(secondSrc, secondTrg, nullptr);
        const std::vector<Seen> before = SeenIn(records);
        const PackedWordRecords copy = records;
        c.change(records);
        // A change without effect would let the checks on the copy pass without proving anything.
        EXPECT_NE(SeenIn(records), before);
        EXPECT_EQ(SeenIn(copy), before);
        EXPECT_EQ(copy.size(), before.size());
        // The copy's records stay when the original goes.
        records = PackedWordRecords();
        EXPECT_EQ(SeenIn(copy), before);
    }
}

} // namespace
