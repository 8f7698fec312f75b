#include "editor/document/sentenceinfo.h"

#include "editor/document/sentencedatabase_testing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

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

// The length of a sentence's text, read across the store's chunks (three
// units each here), stops at its first NUL as the text does.
TEST_F(SentenceInfoTest, TextLengthsStopAtTheFirstNulAcrossChunks) {
    struct Case {
        const char* name;
        std::vector<SentencePair> sentences;
        // A NUL put into the source at this offset first, if any.
        size_t nulAt = SIZE_MAX;
        std::vector<size_t> srcLengths;
    };
    const std::vector<Case> cases = {
        {"empty sentences", {{u"", u""}, {u"", u""}}, SIZE_MAX, {0, 0}},
        {"within one chunk", {{u"a", u"b"}, {u"c", u"d"}}, SIZE_MAX, {1, 1}},
        {"across chunks, the last past the text",
         {{u"abcdefg", u"x"}, {u"hijklmnopq", u"y"}},
         SIZE_MAX,
         {7, 10}},
        {"a NUL in the first chunk", {{u"abcdefg", u"x"}, {u"h", u"y"}}, 1, {1, 1}},
        {"a NUL chunks later", {{u"abcdefghij", u"x"}, {u"k", u"y"}}, 8, {8, 1}},
        {"a NUL in the last sentence", {{u"ab", u"x"}, {u"cdefghijk", u"y"}}, 9, {2, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SentenceDatabase database(3);
        Load(database, c.sentences);
        if (c.nulAt != SIZE_MAX) {
            database.GetSrcTextStore().Replace(c.nulAt, c.nulAt, u"\0", 1);
        }
        for (int32_t i = 0; i < database.GetSentenceCount(); ++i) {
            const SentenceInfo& sentence = database.GetSentence(i);
            EXPECT_EQ(sentence.GetTextLength(true), c.srcLengths[size_t(i)]) << "sentence " << i;
            EXPECT_EQ(sentence.GetTextLength(true), sentence.GetSrcText().size());
            EXPECT_EQ(sentence.GetTextLength(false), sentence.GetTrgText().size());
        }
    }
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

// A sentence's settings and words are kept apart from it, made when first
// set; an edit at the end of its markers is kept there too.
struct KeptApartCase {
    const char* name;
    void (*change)(SentenceDatabase& db);
    // The sentence that holds them afterwards and what it still has.
    int32_t holder;
    std::vector<POSSettingItem> settings;
    size_t words;
    std::vector<SentencePair> texts;
};

void PrintTo(const KeptApartCase& keptCase, std::ostream* out) {
    *out << keptCase.name;
}

const std::vector<POSSettingItem> kSettings = {{0, 4, u"noun"}, {5, 5, u"verb"}};

const std::vector<KeptApartCase>& KeptApartCases() {
    static const std::vector<KeptApartCase> cases = {
        {"typing at the start of the next sentence",
         [](SentenceDatabase& db) {
             const size_t at = db.GetSentence(2).GetSrcStart();
             db.GetSrcTextStore().Replace(at, at, u"x");
             db.GetTrgTextStore().Replace(db.GetSentence(2).GetTrgStart(),
                                          db.GetSentence(2).GetTrgStart(), u"y");
         },
         1,
         kSettings,
         2,
         {{u"Lead. ", u"前。"}, {u"Time flies", u"時は飛ぶ"}, {u"x Tail", u"y尾"}}},
        {"typing inside a word",
         [](SentenceDatabase& db) {
             const size_t at = db.GetSentence(1).GetSrcStart() + 7;
             db.GetSrcTextStore().Replace(at, at, u"i");
         },
         1,
         {{0, 4, u"noun"}, {5, 6, u"verb"}},
         1,
         {{u"Lead. ", u"前。"}, {u"Time fliies", u"時は飛ぶ"}, {u" Tail", u"尾"}}},
        {"split after its text",
         [](SentenceDatabase& db) {
             db.SplitSentenceAt(db.GetSentence(1).GetSrcEnd(), db.GetSentence(1).GetTrgEnd());
         },
         1,
         kSettings,
         2,
         {{u"Lead. ", u"前。"}, {u"Time flies", u"時は飛ぶ"}, {u"", u""}, {u" Tail", u"尾"}}},
        {"joined with the sentence before",
         [](SentenceDatabase& db) { db.RemoveSentenceBoundary(0); },
         0,
         {{6, 4, u"noun"}, {11, 5, u"verb"}},
         2,
         {{u"Lead. Time flies", u"前。時は飛ぶ"}, {u" Tail", u"尾"}}},
        {"merged with the sentence after",
         [](SentenceDatabase& db) { db.MergeWithNext(1); },
         1,
         kSettings,
         2,
         {{u"Lead. ", u"前。"}, {u"Time flies Tail", u"時は飛ぶ尾"}}},
    };
    return cases;
}

class KeptApart : public ::testing::TestWithParam<KeptApartCase> {};

TEST_P(KeptApart, LastThroughEditsSplitsAndJoins) {
    const size_t markersBefore = Marker::LiveCount();
    auto db = std::make_unique<SentenceDatabase>(3);
    Load(*db, {{u"Lead. ", u"前。"}, {u"Time flies", u"時は飛ぶ"}, {u" Tail", u"尾"}});
    db->GetSentence(1).SetPOSSettings(kSettings);
    db->GetSentence(1).SetWordRecords({WordAlignmentRecord({{0, 4}}, {{0, 1}}, 1, 3, 10, 20),
                                       WordAlignmentRecord({{5, 5}}, {{2, 2}}, 2, 3, 11, 21)});

    const KeptApartCase& c = GetParam();
    c.change(*db);
    EXPECT_EQ(Texts(*db), c.texts);
    ExpectSeparatorInvariant(*db);
    for (int32_t i = 0; i < db->GetSentenceCount(); ++i) {
        const SentenceInfo& sentence = db->GetSentence(i);
        EXPECT_EQ(sentence.GetPOSSettings(),
                  i == c.holder ? c.settings : std::vector<POSSettingItem>{})
            << i;
        EXPECT_EQ(sentence.GetWordRecords().size(), i == c.holder ? c.words : 0u) << i;
    }
    // Each word keeps one range a side; no marker is left behind.
    const size_t sentences = size_t(db->GetSentenceCount());
    EXPECT_EQ(db->GetSrcTextStore().GetMarkerCount(), sentences + c.settings.size() + c.words);
    EXPECT_EQ(db->GetTrgTextStore().GetMarkerCount(), sentences + c.words);
    db.reset();
    EXPECT_EQ(Marker::LiveCount(), markersBefore);
}

INSTANTIATE_TEST_SUITE_P(Sentences, KeptApart, ::testing::ValuesIn(KeptApartCases()), CaseName());

} // namespace
