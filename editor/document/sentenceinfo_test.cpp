#include "editor/document/sentenceinfo.h"

#include "editor/document/sentencedatabase_testing.h"

#include <gtest/gtest.h>

namespace {

class SentenceInfoTest : public ::testing::Test {
protected:
    SentenceDatabase db{3};
};

TEST_F(SentenceInfoTest, EndsAndTextsLeaveTheSeparatorOut) {
    Load(db, {{u"abc", u"x"}, {u"abc", u"y"}});
    SentenceInfo& middle = db.GetSentence(0);
    SentenceInfo& last = db.GetSentence(1);
    EXPECT_EQ(middle.GetSrcMarker().GetLength(), 4u);
    EXPECT_EQ(middle.GetSrcEnd(), 3u);
    EXPECT_EQ(middle.GetSrcText(), u"abc");
    EXPECT_EQ(last.GetSrcStart(), 4u);
    EXPECT_EQ(last.GetSrcEnd(), 7u);
    EXPECT_EQ(last.GetSrcText(), u"abc");
    EXPECT_EQ(last.GetSrcSubText(1, 10), u"bc");
    EXPECT_EQ(middle.GetTrgSubText(0, 5), u"x");
    EXPECT_FALSE(middle.IsEmpty());
}

TEST_F(SentenceInfoTest, LeadingBlanksAreCounted) {
    Load(db, {{u" \t\n\r ", u"  x"}});
    SentenceInfo& s = db.GetSentence(0);
    EXPECT_EQ(s.GetSrcLeadingSpaceCount(), 5u);
    EXPECT_EQ(s.GetSrcTextWithoutLeadingSpace(), u"");
    EXPECT_EQ(s.GetTrgLeadingSpaceCount(), 2u);
    EXPECT_EQ(s.GetTrgTextWithoutLeadingSpace(), u"x");
}

TEST_F(SentenceInfoTest, ReplacingWithTheSameTextTouchesNothing) {
    Load(db, {{u"abc", u"xyz"}, {u"d", u"w"}});
    RecordingWatcher watcher;
    db.AddWatcher(&watcher);
    SentenceInfo& s = db.GetSentence(0);
    s.ReplaceText(s.GetTrgMarker(), 0, 4, u"xyz");
    EXPECT_TRUE(watcher.calls.empty());
    s.ReplaceText(s.GetTrgMarker(), 0, 4, u"new"); // up to the marker's end: not the separator
    EXPECT_EQ(StoreText(db, false), u"new|w");
    db.RemoveWatcher(&watcher);
}

TEST_F(SentenceInfoTest, FlagSettersAndTheManualEnd) {
    Load(db, {{u"a", u""}, {u"b", u""}});
    SentenceInfo& s = db.GetSentence(0);
    s.SetManualEnd(true);
    s.SetNeedsEndCheck(true);
    EXPECT_FALSE(s.NeedsEndCheck());
    s.SetBookmarked(true);
    s.SetLocked(true);
    EXPECT_EQ(s.GetFlags(), SentenceInfo::kBookmarked | SentenceInfo::kLocked);
    db.GetSentence(0).SetFlags(SentenceInfo::kPostEdited, SentenceInfo::kManualEnd);
    db.GetSentence(1).CopyFlags(db.GetSentence(0));
    EXPECT_EQ(db.GetSentence(1).GetFlags(), SentenceInfo::kPostEdited);
    EXPECT_TRUE(db.GetSentence(1).HasManualEnd());
}

TEST_F(SentenceInfoTest, WordRecordsComeBackAsSetAndGoWordByWord) {
    Load(db, {{u"Lead.", u"Saki."}, {u"big red car", u"ookii akai kuruma"}});
    SentenceInfo& s = db.GetSentence(1);
    // The translation's words in another order than the source's.
    std::vector<WordAlignmentRecord> records = {
        WordAlignmentRecord({{0, 3}}, {{11, 6}}, 1, 3, 10, 20),
        WordAlignmentRecord({{4, 3}}, {{6, 4}, {0, 2}}, 2, 3, 11, 21),
        WordAlignmentRecord({{8, 3}}, {{0, 5}}, 3, 3, 12, 22),
    };
    s.SetWordRecords(records);
    auto stored = s.GetWordRecords();
    ASSERT_EQ(stored.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(stored[i].srcRanges, records[i].srcRanges);
        EXPECT_EQ(stored[i].trgRanges, records[i].trgRanges);
        EXPECT_EQ(stored[i].GetDictID(), records[i].GetDictID());
        EXPECT_EQ(stored[i].GetSharedEntry().Get(), records[i].GetSharedEntry().Get());
    }
    const size_t srcStart = s.GetSrcStart();
    db.GetSrcTextStore().Replace(srcStart + 5, srcStart + 5, u"o"); // inside "red"
    auto left = s.GetWordRecords();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].GetDictID(), 1u);
    EXPECT_EQ(left[1].GetDictID(), 3u);
    EXPECT_EQ(left[1].srcRanges[0], (WordRange{9, 3}));
    EXPECT_EQ(db.GetSrcTextStore().GetMarkerCount(), 2u + 2u); // sentence markers and two words
    EXPECT_EQ(s.FindWordRecordByMarker(&s.GetSrcMarker()), nullptr);
}

TEST_F(SentenceInfoTest, APartOfSpeechSettingGoesWithItsText) {
    Load(db, {{u"Time flies", u""}});
    SentenceInfo& s = db.GetSentence(0);
    s.SetPOSSettings({{0, 4, u"noun"}, {5, 1, u"verb"}});
    EXPECT_EQ(s.GetPOSSettings(), (std::vector<POSSettingItem>{{0, 4, u"noun"}, {5, 1, u"verb"}}));
    db.GetSrcTextStore().Replace(5, 6, u"", 0); // the only character of the verb setting
    EXPECT_EQ(s.GetPOSSettings(), (std::vector<POSSettingItem>{{0, 4, u"noun"}}));
}

} // namespace
