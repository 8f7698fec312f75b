/*
 * Checks that a sentence finds its own text, flags, part-of-speech settings and word alignments in
 * two stores, source and translation, where sentences lie joined by one separator unit. A test
 * loads pairs into a database, changes a sentence or the store below it, and reads the result back
 * through the sentence. Positions given to a store count from the store's start, while those in
 * settings and word records count from the sentence's start, so the tests often add GetSrcStart()
 * or GetTrgStart(). The two parameterized suites draw their edits from tables and share one body
 * each.
 */
#include "editor/document/sentenceinfo.h"

#include "editor/document/sentencedatabase_testing.h"
#include "editor/document/sentencetextlengths.h"
#include "platform/led/textreplacecommand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

namespace {

class SentenceInfoTest : public ::testing::Test {
protected:
    // Chunks of three units make even a text like "abc" with its separator cross a chunk border.
    SentenceDatabase db{3};
};

TEST_F(SentenceInfoTest, EndsAndTextsLeaveTheSeparatorOut) {
    Load(db, {{u"abc", u"x"}, {u"abc", u"y"}});
    SentenceInfo& middle = db.GetSentence(0);
    SentenceInfo& last = db.GetSentence(1);
    // The source store holds "abc", a separator and "abc". The first marker covers four units, but
    // its end for readers is 3, and the second sentence starts at 4.
    EXPECT_EQ(middle.GetSrcMarker().GetLength(), 4u);
    EXPECT_EQ(middle.GetSrcEnd(), 3u);
    EXPECT_EQ(middle.GetSrcText(), u"abc");
    EXPECT_EQ(last.GetSrcStart(), 4u);
    EXPECT_EQ(last.GetSrcEnd(), 7u);
    EXPECT_EQ(last.GetSrcText(), u"abc");
    // A part that reaches beyond the text is cut to what is there: from offset 1 only "bc" is
    // left.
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
        // One expected length for each sentence, in order.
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
        // The offset counts from the start of the store. In the last case "ab" and its separator
        // take units 0 to 2, so sentence 1 starts at 3 and a NUL at 9 leaves it 6 units. The
        // length 1 is passed because the inserted text is itself a NUL.
        if (c.nulAt != SIZE_MAX) {
            database.GetSrcTextStore().Replace(c.nulAt, c.nulAt, u"\0", 1);
        }
        // Other markers lie among the sentences' in the store.
        const OtherMarkers others(database, true, 1);
        for (int32_t i = 0; i < database.GetSentenceCount(); ++i) {
            const SentenceInfo& sentence = database.GetSentence(i);
            EXPECT_EQ(sentence.GetTextLength(true), c.srcLengths[size_t(i)]) << "sentence " << i;
            // The length is found without building the text, so it must agree with the text that
            // is really returned, on both sides.
            EXPECT_EQ(sentence.GetTextLength(true), sentence.GetSrcText().size());
            EXPECT_EQ(sentence.GetTextLength(false), sentence.GetTrgText().size());
            // Found for all sentences at once, as opening a workspace does.
            size_t lengths[2];
            // The result is indexed by side: 0 is the translation and 1 the source.
            SentenceTextLengths(database).Of(size_t(i), lengths);
            EXPECT_EQ(lengths[1], sentence.GetTextLength(true)) << "sentence " << i;
            EXPECT_EQ(lengths[0], sentence.GetTextLength(false)) << "sentence " << i;
        }
    }
}

TEST_F(SentenceInfoTest, LeadingBlanksAreCounted) {
    Load(db, {{u" \t\n\r ", u"  x"}});
    SentenceInfo& s = db.GetSentence(0);
    // Space, tab, line feed, carriage return and space all count as blanks. With nothing else in
    // the text the count stops at the text's end and the rest is empty.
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
    // The range 0 to 4 takes in the separator after "xyz". Only when it is cut back to 0 to 3 does
    // the new text equal the old one, so that no watcher is called.
    s.ReplaceText(s.GetTrgMarker(), 0, 4, u"xyz");
    EXPECT_TRUE(watcher.calls.empty());
    s.ReplaceText(s.GetTrgMarker(), 0, 4, u"new"); // up to the marker's end: not the separator
    EXPECT_EQ(StoreText(db, false), u"new|w");
    // The watcher is a local object and the database outlives it, so it has to be taken out before
    // the test returns.
    db.RemoveWatcher(&watcher);
}

TEST_F(SentenceInfoTest, FlagSettersAndTheManualEnd) {
    Load(db, {{u"a", u""}, {u"b", u""}});
    SentenceInfo& s = db.GetSentence(0);
    s.SetManualEnd(true);
    // A manual end wins: asking for an end check afterwards has no effect.
    s.SetNeedsEndCheck(true);
    EXPECT_FALSE(s.NeedsEndCheck());
    s.SetBookmarked(true);
    s.SetLocked(true);
    // The manual end is not part of what GetFlags() returns, so only the two flags set here show
    // up.
    EXPECT_EQ(s.GetFlags(), SentenceInfo::kBookmarked | SentenceInfo::kLocked);
    // The flags are replaced, not added to: bookmarked and locked are gone in the copy below. The
    // manual end travels as a second argument and is copied too.
    db.GetSentence(0).SetFlags(SentenceInfo::kPostEdited, SentenceInfo::kManualEnd);
    db.GetSentence(1).CopyFlags(db.GetSentence(0));
    EXPECT_EQ(db.GetSentence(1).GetFlags(), SentenceInfo::kPostEdited);
    EXPECT_TRUE(db.GetSentence(1).HasManualEnd());
}

TEST_F(SentenceInfoTest, WordRecordsComeBackAsSet) {
    Load(db, {{u"Lead.", u"Saki."}, {u"big red car", u"ookii akai kuruma"}});
    SentenceInfo& s = db.GetSentence(1);
    // The translation's words in another order than the source's.
    const std::vector<WordAlignmentRecord> records = {
        WordAlignmentRecord({{0, 3}}, {{11, 6}}, 1, 3, 10, 20),
        WordAlignmentRecord({{4, 3}}, {{6, 4}, {0, 2}}, 2, 3, 11, 21),
        WordAlignmentRecord({{8, 3}}, {{0, 5}}, 3, 3, 12, 22),
        WordAlignmentRecord({{4, 0}}, {}, SharedWordEntryRef()),
    };
    // The records hold two translation ranges in falling order, ranges that overlap between words,
    // an empty source range and a record with neither translation nor entry. Each has to come back
    // unchanged and in its place. Sentence 1 is used so that offsets from the sentence's start
    // differ from those in the store.
    s.SetWordRecords(records);
    const std::vector<WordAlignmentRecord> stored = s.GetWordRecords();
    ASSERT_EQ(stored.size(), records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(stored[i].srcRanges, records[i].srcRanges);
        EXPECT_EQ(stored[i].trgRanges, records[i].trgRanges);
        EXPECT_EQ(stored[i].GetEntryValues(), records[i].GetEntryValues());
        EXPECT_EQ(stored[i].GetSharedEntry().Get() == nullptr,
                  records[i].GetSharedEntry().Get() == nullptr);
    }
    // A range beyond the text is left out, not its record.
    s.SetWordRecords({WordAlignmentRecord({{8, 3}, {9, 3}}, {{0, 17}, {1, 17}}, 4, 0, 0, 0)});
    // The new list replaces the four records from before. "big red car" has 11 units, so {8, 3}
    // just fits and {9, 3}, ending at 12, does not; on the other side 17 units admit {0, 17} but
    // not {1, 17}.
    ASSERT_EQ(s.GetWordRecords().size(), 1u);
    EXPECT_EQ(s.GetWordRecords()[0].srcRanges, (std::vector<WordRange>{{8, 3}}));
    EXPECT_EQ(s.GetWordRecords()[0].trgRanges, (std::vector<WordRange>{{0, 17}}));
}

// Sentence 1 is "big red car" / "ookii akai kuruma" with a record for each
// word; an edit moves the ranges after it and drops each word whose range
// it touches, the user's undo included.
struct WordEditCase {
    const char* name;
    // Both starts are positions in the stores, taken before the edit; a case adds the offset
    // within sentence 1 to them.
    void (*edit)(SentenceDatabase& db, size_t srcStart, size_t trgStart);
    // The dictionary IDs of the records left, and where "car" is then.
    std::vector<uint32_t> left;
    // Ranges of the record with ID 3, counted from the sentence's start. Both stay empty when that
    // record is dropped.
    std::vector<WordRange> car;
    std::vector<WordRange> kuruma;
};

// GoogleTest finds this by overload and shows a failing case by its name instead of its raw bytes.
void PrintTo(const WordEditCase& editCase, std::ostream* out) {
    *out << editCase.name;
}

void UserReplace(SentenceDatabase& db, bool source, size_t from, size_t to,
                 std::u16string_view text) {
    // The edit goes through the side's undo handler, as otherwise the cases that call DoUndo()
    // would have nothing to take back.
    UndoableReplace(&db.GetUndoHandler(source), db.GetTextStore(source), from, to, text, u"Typing");
}

const std::vector<WordEditCase>& WordEditCases() {
    // Built on the first call, so the table does not depend on the order in which static objects
    // are initialized.
    static const std::vector<WordEditCase> cases = {
        {"typing inside a word",
         [](SentenceDatabase& db, size_t src, size_t) {
             // Offset 5 lies inside "red" (4 to 7), so word 2 goes, and "car" moves by the one
             // unit typed, from 8 to 9.
             UserReplace(db, true, src + 5, src + 5, u"o");
         },
         {1, 3},
         {{9, 3}},
         {{11, 6}}},
        {"typing at the start of the first word",
         [](SentenceDatabase& db, size_t src, size_t) { UserReplace(db, true, src, src, u"a "); },
         {2, 3},
         {{10, 3}},
         {{11, 6}}},
        {"typing just after the last word",
         [](SentenceDatabase& db, size_t src, size_t) {
             // Offset 11 is the end of "car" (8 + 3). Text put right at the edge of a range
             // touches it, just as at the start of "big" above, so word 3 goes.
             UserReplace(db, true, src + 11, src + 11, u"s");
         },
         {1, 2},
         {},
         {}},
        {"deleting the first word of the translation",
         [](SentenceDatabase& db, size_t, size_t trg) {
             // This removes "ookii " and ends exactly where "akai" starts. That edge counts as
             // touched, so word 2 goes with word 1, and "kuruma" moves from 11 to 5.
             UserReplace(db, false, trg, trg + 6, u"");
         },
         {3},
         {{8, 3}},
         {{5, 6}}},
        {"replacing a word of the translation before another",
         [](SentenceDatabase& db, size_t, size_t trg) {
             // Two units inside "akai" become six, so "kuruma" moves by four, from 11 to 15.
             UserReplace(db, false, trg + 7, trg + 9, u"KAKAKA");
         },
         {1, 3},
         {{8, 3}},
         {{15, 6}}},
        {"editing the sentence before",
         [](SentenceDatabase& db, size_t, size_t) {
             // Sentence 1 moves by two units in the source and by minus four in the translation,
             // yet its ranges stay the same, since they count from its start.
             UserReplace(db, true, 1, 3, u"EEEE");
             UserReplace(db, false, 0, 4, u"");
         },
         {1, 2, 3},
         {{8, 3}},
         {{11, 6}}},
        {"deleting into the sentence and undoing it",
         [](SentenceDatabase& db, size_t src, size_t) {
             // The deletion takes the separator and "big" with it; the
             // undo puts the separator back, where the repair after it ends
             // the sentences again.
             UserReplace(db, true, 2, src + 2, u"");
             // Undoing restores the text but not a dropped record, so word 1 stays lost although
             // "big" is back.
             db.GetUndoHandler(true).DoUndo();
             db.RepairDirtySentences();
         },
         {2, 3},
         {{8, 3}},
         {{11, 6}}},
        {"typing before a word and undoing it",
         [](SentenceDatabase& db, size_t, size_t trg) {
             // Offset 11 is the start of "kuruma". The text is the same again after the undo, but
             // word 3 was dropped by the typing and does not return.
             UserReplace(db, false, trg + 11, trg + 11, u"XY");
             db.GetUndoHandler(false).DoUndo();
         },
         {1, 2},
         {},
         {}},
    };
    return cases;
}

class WordEdits : public SentenceInfoTest, public ::testing::WithParamInterface<WordEditCase> {};

TEST_P(WordEdits, MoveTheRangesAfterThemAndDropTheWordsTheyTouch) {
    Load(db, {{u"Lead.", u"Saki."}, {u"big red car", u"ookii akai kuruma"}});
    SentenceInfo& s = db.GetSentence(1);
    s.SetWordRecords({
        WordAlignmentRecord({{0, 3}}, {{0, 5}}, 1, 3, 10, 20),
        WordAlignmentRecord({{4, 3}}, {{6, 4}}, 2, 3, 11, 21),
        WordAlignmentRecord({{8, 3}}, {{11, 6}}, 3, 3, 12, 22),
    });
    GetParam().edit(db, s.GetSrcStart(), s.GetTrgStart());
    // Looked up again by index, because an edit across the separator can change which sentences
    // there are; `s` is not used after the edit.
    const std::vector<WordAlignmentRecord> left = db.GetSentence(1).GetWordRecords();
    std::vector<uint32_t> ids;
    std::vector<WordRange> car, kuruma;
    for (const WordAlignmentRecord& record : left) {
        ids.push_back(record.GetDictID());
        if (record.GetDictID() == 3) {
            car = record.srcRanges;
            kuruma = record.trgRanges;
        }
    }
    // Comparing the whole list checks the order of the remaining records as well as which ones are
    // left.
    EXPECT_EQ(ids, GetParam().left);
    EXPECT_EQ(car, GetParam().car);
    EXPECT_EQ(kuruma, GetParam().kuruma);
}

INSTANTIATE_TEST_SUITE_P(SentenceInfo, WordEdits, ::testing::ValuesIn(WordEditCases()), CaseName());

TEST_F(SentenceInfoTest, APartOfSpeechSettingGoesWithItsText) {
    Load(db, {{u"Time flies", u""}});
    SentenceInfo& s = db.GetSentence(0);
    // An item gives start, length and name. The verb covers just the "f" at offset 5, so deleting
    // that unit empties its marker, which then drops the setting; the noun is not affected.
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
    // Offsets count from the holder's start. When "Lead. " with its 6 units is joined in front,
    // {0, 4} becomes {6, 4} and {5, 5} becomes {11, 5}.
    std::vector<POSSettingItem> settings;
    // The number of word records left, not of markers.
    size_t words;
    std::vector<SentencePair> texts;
};

void PrintTo(const KeptApartCase& keptCase, std::ostream* out) {
    *out << keptCase.name;
}

// The settings cover "Time" (0 to 4) and "flies" (5 to 10). The second ends where the sentence's
// text ends, which is where the splits and joins below take place.
const std::vector<POSSettingItem> kSettings = {{0, 4, u"noun"}, {5, 5, u"verb"}};

const std::vector<KeptApartCase>& KeptApartCases() {
    static const std::vector<KeptApartCase> cases = {
        {"typing at the start of the next sentence",
         [](SentenceDatabase& db) {
             // This is also where the marker of sentence 1 ends, behind its separator. The
             // insertion must go to sentence 2 and leave sentence 1 as it was.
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
             // Offset 7 is inside "flies". The setting grows with its text, from 5 to 6 units,
             // whereas the word record touched there is dropped, leaving one.
             const size_t at = db.GetSentence(1).GetSrcStart() + 7;
             db.GetSrcTextStore().Replace(at, at, u"i");
         },
         1,
         {{0, 4, u"noun"}, {5, 6, u"verb"}},
         1,
         {{u"Lead. ", u"前。"}, {u"Time fliies", u"時は飛ぶ"}, {u" Tail", u"尾"}}},
        {"split after its text",
         [](SentenceDatabase& db) {
             // Both cuts are at the end of the text, so the new sentence behind it is empty and
             // everything kept stays with sentence 1.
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
    // Counted before the database exists, so that the same number is expected once it is gone.
    const size_t markersBefore = Marker::LiveCount();
    // Held by pointer so that the test can destroy the database itself and count the markers
    // afterwards.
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
        // Only the holder may have settings or words; a neighbour that also had some would mean
        // they were copied instead of moved.
        EXPECT_EQ(sentence.GetPOSSettings(),
                  i == c.holder ? c.settings : std::vector<POSSettingItem>{})
            << i;
        EXPECT_EQ(sentence.GetWordRecords().size(), i == c.holder ? c.words : 0u) << i;
    }
    // The words keep one marker a side; no marker is left behind.
    const size_t sentences = size_t(db->GetSentenceCount());
    const size_t wordMarkers = c.words > 0 ? 1 : 0;
    // Each sentence has its range marker, each setting one more in the source only, and all words
    // together one a side. After the split that makes 4 + 2 + 1 = 7 markers in the source and 4 +
    // 1 = 5 in the translation.
    EXPECT_EQ(db->GetSrcTextStore().GetMarkerCount(), sentences + c.settings.size() + wordMarkers);
    EXPECT_EQ(db->GetTrgTextStore().GetMarkerCount(), sentences + wordMarkers);
    db.reset();
    EXPECT_EQ(Marker::LiveCount(), markersBefore);
}

INSTANTIATE_TEST_SUITE_P(Sentences, KeptApart, ::testing::ValuesIn(KeptApartCases()), CaseName());

} // namespace
