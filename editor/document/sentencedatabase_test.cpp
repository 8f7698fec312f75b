/*
 * Exercises a database that holds sentence pairs as two long texts, source and target, cut at
 * separators by one shared list of sentences. A test loads pairs, makes one kind of change and
 * reads the result back twice: StoreText shows a whole store with its separators as "|", while
 * Texts shows what each sentence reports as its own. ExpectSeparatorInvariant then checks that
 * sentences and separators still agree. Where an operation has a batched form, a second database
 * takes the same input step by step and the two must end alike. A recording watcher shows which
 * changes were announced, and in which order.
 */
#include "editor/document/sentencedatabase.h"

#include "editor/document/sentencedatabase_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

// Gives each test a fresh database with a watcher attached before any text is loaded. Loading can
// therefore leave calls in the record, which is why tests that check the calls clear them first.
class SentenceDatabaseTest : public ::testing::Test {
protected:
    SentenceDatabase db{5}; // tiny chunks: every boundary case of the store
    RecordingWatcher watcher;

    void SetUp() override { db.AddWatcher(&watcher); }
    // The watcher is declared after db and so is destroyed before it. Detaching it here, ahead of
    // both destructors, keeps db from holding a pointer to a watcher that is gone.
    void TearDown() override { db.RemoveWatcher(&watcher); }

    // Builds a word with one range on each side, given as start and length counted from the start
    // of its sentence. The trailing values are the same for each word made here, so tests tell
    // words apart by their ranges and dictID.
    static WordAlignmentRecord Word(uint32_t srcStart, uint32_t srcLength, uint32_t trgStart,
                                    uint32_t trgLength, uint32_t dictID = 7) {
        return WordAlignmentRecord({{srcStart, srcLength}}, {{trgStart, trgLength}}, dictID, 3, 1,
                                   2);
    }
};

TEST_F(SentenceDatabaseTest, ANewDatabaseHoldsOneEmptySentence) {
    ASSERT_EQ(db.GetSentenceCount(), 1);
    SentenceInfo& only = db.GetSentence(0);
    EXPECT_TRUE(only.IsEmpty());
    EXPECT_EQ(only.GetFlags(), SentenceInfo::kNeedsEndCheck);
    // The end is 1 although the text is empty: a sentence's marker covers one place past its text,
    // where a separator would stand, even for the last sentence, which has none.
    EXPECT_EQ(only.GetSrcMarker().GetEnd(), 1u);
    EXPECT_EQ(only.GetTrgMarker().GetEnd(), 1u);
    EXPECT_EQ(db.FindSentenceAtSrcOffset(0), 0);
    ExpectSeparatorInvariant(db);
}

TEST_F(SentenceDatabaseTest, FindsSentencesByOffsetOnEitherSide) {
    Load(db, {{u"One.", u"Ichi."}, {u"Two.", u"Ni."}, {u"Three", u"San"}});
    EXPECT_EQ(StoreText(db, true), u"One.|Two.|Three");
    EXPECT_EQ(StoreText(db, false), u"Ichi.|Ni.|San");
    // In "One.|Two.|Three" the separators stand at 4 and 9. A separator belongs to the sentence
    // before it, so 4 gives 0 and 5 gives 1. Offset 15, the end of the text, still belongs to the
    // last sentence.
    const std::vector<std::pair<size_t, int32_t>> sources = {{0, 0}, {4, 0},  {5, 1},
                                                             {9, 1}, {10, 2}, {15, 2}};
    for (auto [offset, index] : sources) {
        EXPECT_EQ(db.FindSentenceAtSrcOffset(offset), index) << offset;
    }
    // The target side has offsets of its own: in "Ichi.|Ni.|San" sentence 1 starts at 6, and 13 is
    // the end of the text.
    EXPECT_EQ(db.FindSentenceAtTrgOffset(6), 1);
    EXPECT_EQ(db.FindSentenceAtTrgOffset(13), 2);
}

// The answers come from counts and remembered places: they must follow every
// flag change, split, merge and lock as a walk over the sentences would.
TEST_F(SentenceDatabaseTest, SentencesNeedingWorkAreFoundAfterEveryChange) {
    Load(db, {{u"a.", u"x."}, {u"b.", u"y."}, {u"c.", u"z."}, {u"d", u"w"}});
    // The slow reference answer: steps from the given index past sentences that lack the flag or
    // are locked. It gives the sentence count when none is left, so the database must return the
    // count too, not -1.
    auto walk = [&](bool (SentenceInfo::*has)() const, int32_t from) {
        int32_t index = std::max(from, 0);
        while (index < db.GetSentenceCount() &&
               (!(db.GetSentence(index).*has)() || db.GetSentence(index).IsLocked()))
            ++index;
        return index;
    };
    auto expectFound = [&](const char* step) {
        EXPECT_EQ(db.FirstSentenceNeedingEndCheck(), walk(&SentenceInfo::NeedsEndCheck, 0)) << step;
        // Runs up to and including the count, so a search that starts behind the last sentence is
        // checked as well.
        for (int32_t from = 0; from <= db.GetSentenceCount(); ++from)
            EXPECT_EQ(db.NextSentenceNeedingTranslation(from),
                      walk(&SentenceInfo::NeedsTranslation, from))
                << step << " from " << from;
        int32_t bookmarks = 0;
        for (int32_t i = 0; i < db.GetSentenceCount(); ++i)
            bookmarks += db.GetSentence(i).IsBookmarked();
        EXPECT_EQ(db.CountBookmarkedSentences(), bookmarks) << step;
    };
    expectFound("loaded");
    db.GetSentence(2).SetNeedsTranslation(true);
    db.GetSentence(3).SetNeedsEndCheck(true);
    db.GetSentence(1).SetBookmarked(true);
    expectFound("flags set");
    db.GetSentence(0).SetNeedsTranslation(true);
    // A locked sentence is passed over even when its flag is set, so the lock alone must change
    // the answer, and unlocking must bring the sentence back.
    db.GetSentence(0).SetLocked(true);
    expectFound("locked");
    db.GetSentence(0).SetLocked(false);
    expectFound("unlocked");
    // In "a.|b.|c.|d" offset 7 lies between "c" and its full stop, and the target matches. The
    // split makes five sentences, so what is remembered about "d" has to move from index 3 to 4.
    db.SplitSentenceAt(7, 7);
    expectFound("split");
    // Joins "b." with the "c" just split off, which moves the later sentences back by one place.
    db.MergeWithNext(1);
    expectFound("merged");
    // Replaces all the flags in one call, so the bookmark count and the translation search must
    // both follow a single change.
    db.GetSentence(1).SetFlags(SentenceInfo::kNeedsTranslation | SentenceInfo::kBookmarked, 0);
    expectFound("all flags set");
    db.RemoveSentenceBoundary(0);
    expectFound("boundary removed");
    db.PutTranslation(0, u"t", {});
    expectFound("translated");
}

TEST_F(SentenceDatabaseTest, IndexOfSentenceMarkerTellsAnUnknownMarkerFromTheFirst) {
    Load(db, {{u"a.", u"x."}, {u"b", u"y"}});
    EXPECT_EQ(db.IndexOfSentenceMarker(&db.GetSentence(0).GetSrcMarker(), true), 0);
    EXPECT_EQ(db.IndexOfSentenceMarker(&db.GetSentence(1).GetTrgMarker(), false), 1);
    // A source marker looked up on the target side is unknown, even though its sentence exists.
    EXPECT_EQ(db.IndexOfSentenceMarker(&db.GetSentence(0).GetSrcMarker(), false), -1);
    Marker stranger;
    // The stranger has the same owner as the source markers of the sentences, so the owner alone
    // does not make a marker a sentence's.
    db.GetSrcTextStore().AddMarker(&stranger, 0, 1, &db.GetMarkerOwner(true));
    EXPECT_EQ(db.IndexOfSentenceMarker(&stranger, true), -1);
    EXPECT_EQ(db.IndexOfSentenceMarker(nullptr, true), -1);
    // The marker is a local while db outlives the test body, so it has to leave the store before
    // it goes out of scope.
    db.GetSrcTextStore().RemoveMarker(&stranger);
}

TEST_F(SentenceDatabaseTest, SplittingKeepsOnlyTheWordsBeforeThePoint) {
    Load(db, {{u"Red car here.", u"Akai kuruma koko."}, {u"Next", u"Tsugi"}});
    // The words are Red/Akai, car/kuruma and here/koko. The split comes at source 8 and target 12,
    // exactly where the third word starts on both sides, so that word falls wholly behind the
    // point and is dropped, not moved to the new sentence.
    db.GetSentence(0).SetWordRecords({Word(0, 3, 0, 4), Word(4, 3, 5, 6), Word(8, 4, 12, 4)});
    watcher.calls.clear();
    int32_t added = db.SplitSentenceAt(8, 12);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(StoreText(db, true), u"Red car |here.|Next");
    EXPECT_EQ(StoreText(db, false), u"Akai kuruma |koko.|Tsugi");
    ASSERT_EQ(db.GetSentenceCount(), 3);
    // The sentence that was at index 1 is now at 2, and its marker must still cover its own text.
    EXPECT_EQ(db.GetSentence(2).GetSrcText(), u"Next");
    EXPECT_EQ(db.GetSentence(1).GetFlags(), SentenceInfo::kNeedsEndCheck);
    auto kept = db.GetSentence(0).GetWordRecords();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].srcRanges[0], (WordRange{4, 3}));
    EXPECT_TRUE(db.GetSentence(1).GetWordRecords().empty());
    // The index announced is that of the new sentence. Any other calls must fall between these
    // two, so a watcher can prepare before the first change and refresh after the last.
    EXPECT_EQ(watcher.calls.front(), "about to insert 1");
    EXPECT_EQ(watcher.calls.back(), "inserted 1");
    ExpectSeparatorInvariant(db);
}

TEST_F(SentenceDatabaseTest, SplittingRefusesPointsOutsideTheSentence) {
    struct Case {
        const char* name;
        size_t source;
        size_t target;
        bool refused;
    };
    // "Red car.|Next" and "Akai.|Tsugi": sentence 0 ends at 8 and 5, sentence 1 starts at
    // 9 and 6.
    const Case cases[] = {
        {"target past the sentence's end", 4, 7, true},
        {"target on the separator", 4, 6, true},
        {"target before the sentence's start", 10, 2, true},
        {"source past the end of the text", 20, 8, true},
        {"both at the sentence's ends", 8, 5, false},
        {"both at the next sentence's starts", 9, 6, false},
        {"both at the end of the text", 13, 11, false},
    };
    for (const Case& c : cases) {
        // An accepted split changes the texts, so each case needs its own database for its offsets
        // to hold.
        SentenceDatabase fresh{5};
        Load(fresh, {{u"Red car.", u"Akai."}, {u"Next", u"Tsugi"}});
        RecordingWatcher told;
        fresh.AddWatcher(&told);
        if (c.refused) {
            EXPECT_THROW(fresh.SplitSentenceAt(c.source, c.target), std::out_of_range) << c.name;
            EXPECT_EQ(StoreText(fresh, true), u"Red car.|Next") << c.name;
            EXPECT_EQ(StoreText(fresh, false), u"Akai.|Tsugi") << c.name;
            // A refusal must come before anything is announced: a watcher that heard "about to
            // insert" with no matching "inserted" would be left waiting.
            EXPECT_TRUE(told.calls.empty()) << c.name;
        } else {
            EXPECT_NO_THROW(fresh.SplitSentenceAt(c.source, c.target)) << c.name;
            EXPECT_EQ(fresh.GetSentenceCount(), 3) << c.name;
        }
        ExpectSeparatorInvariant(fresh);
        fresh.RemoveWatcher(&told);
    }
}

TEST_F(SentenceDatabaseTest, SplitAtSourceGivesTheNewSentenceAnEmptyTranslation) {
    Load(db, {{u"Hello. World", u"Konnichiwa. Sekai"}});
    // Only a source offset is given, so nothing tells where the translation should be cut: all of
    // it stays with the first sentence. The result is the index of the new sentence.
    int32_t added = db.SplitAtSource(6);
    EXPECT_EQ(Texts(db),
              (std::vector<SentencePair>{{u"Hello.", u"Konnichiwa. Sekai"}, {u" World", u""}}));
    EXPECT_EQ(added, 1);
    ExpectSeparatorInvariant(db);
}

TEST_F(SentenceDatabaseTest, RemovingABoundaryJoinsWithTheNeighbour) {
    Load(db, {{u"A.", u"a."}, {u"B.", u"b."}, {u"C", u"c"}});
    watcher.calls.clear();
    db.RemoveSentenceBoundary(0);
    EXPECT_EQ(Texts(db), (std::vector<SentencePair>{{u"A.B.", u"a.b."}, {u"C", u"c"}}));
    // The joined sentence has a new end, so its end has to be checked again.
    EXPECT_TRUE(db.GetSentence(0).NeedsEndCheck());
    EXPECT_EQ(watcher.calls.front(), "about to remove 0");
    EXPECT_EQ(watcher.calls.back(), "removed 0");
    db.RemoveSentenceBoundary(1); // the last joins the one before
    EXPECT_EQ(Texts(db), (std::vector<SentencePair>{{u"A.B.C", u"a.b.c"}}));
    db.RemoveSentenceBoundary(0); // the only sentence stays
    EXPECT_EQ(db.GetSentenceCount(), 1);
    ExpectSeparatorInvariant(db);
}

TEST_F(SentenceDatabaseTest, MergingCombinesFlagsAndKeepsTheFirstWords) {
    Load(db, {{u"Ab", u"Xy"}, {u"Cd", u"Zw"}, {u"Ef", u"Vu"}});
    SentenceInfo& first = db.GetSentence(0);
    // The second argument holds a separate set of flags about the sentence's end, read back below
    // through HasManualEnd.
    first.SetFlags(SentenceInfo::kPostEdited | SentenceInfo::kUseSourceAsTranslation |
                       SentenceInfo::kLocked,
                   0);
    first.SetWordRecords({Word(0, 2, 0, 2)});
    first.SetPOSSettings({{0, 1, u"noun"}});
    db.GetSentence(1).SetFlags(SentenceInfo::kNeedsTranslation | SentenceInfo::kBookmarked |
                                   SentenceInfo::kUseSourceAsTranslation,
                               SentenceInfo::kManualEnd);
    db.MergeWithNext(0);
    ASSERT_EQ(db.GetSentenceCount(), 2);
    SentenceInfo& merged = db.GetSentence(0);
    EXPECT_EQ(merged.GetSrcText(), u"AbCd");
    // Flags are not simply added up. The lock of the first and kNeedsTranslation of the second are
    // gone, while kSourceChangedAfterTranslation, which neither had, is set. The bookmark needs
    // only one of the two to have it.
    EXPECT_EQ(merged.GetFlags(), SentenceInfo::kPostEdited | SentenceInfo::kBookmarked |
                                     SentenceInfo::kSourceChangedAfterTranslation |
                                     SentenceInfo::kUseSourceAsTranslation);
    // The manual end comes from the second sentence, whose end is now the end of the merged one.
    EXPECT_TRUE(merged.HasManualEnd());
    // The first sentence's text keeps its place at the start of the merged one, so its word and
    // part-of-speech ranges stay right without any shift.
    ASSERT_EQ(merged.GetWordRecords().size(), 1u);
    EXPECT_EQ(merged.GetWordRecords()[0].trgRanges[0], (WordRange{0, 2}));
    EXPECT_EQ(merged.GetPOSSettings(), (std::vector<POSSettingItem>{{0, 1, u"noun"}}));
    db.MergeWithNext(1); // the last: nothing to merge with
    EXPECT_EQ(db.GetSentenceCount(), 2);
    ExpectSeparatorInvariant(db);
}

TEST_F(SentenceDatabaseTest, ScannedLengthsSplitAndMerge) {
    struct Case {
        const char* name;
        std::vector<SentencePair> sentences;
        std::vector<uint32_t> lengths;
        std::vector<std::u16string> sources;
    };
    // Lengths are laid end to end from the first sentence on, whatever the present boundaries. A
    // length of 20 covers 12 + 8 characters and so swallows the boundary between them, and 50 on a
    // text of 5 stops at the text's end.
    const std::vector<Case> cases = {
        {"splits twelve into five and seven",
         {{u"Hello world!", u""}},
         {5, 7},
         {u"Hello", u" world!"}},
        {"merges twelve and eight",
         {{u"Twelve chars", u""}, {u"8 chars.", u""}},
         {20},
         {u"Twelve chars8 chars."}},
        {"a length past the text", {{u"Short", u""}}, {50}, {u"Short"}},
        {"lengths that match", {{u"One.", u""}, {u"Two", u""}}, {4, 3}, {u"One.", u"Two"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SentenceDatabase fresh(5);
        Load(fresh, c.sentences);
        for (int32_t i = 0; i < fresh.GetSentenceCount(); ++i) {
            // Set by hand so that the check below proves that applying the lengths clears the
            // flag.
            fresh.GetSentence(i).SetNeedsEndCheck(true);
        }
        fresh.SetSentenceLengths(0, c.lengths);
        std::vector<std::u16string> sources;
        for (const auto& [s, t] : Texts(fresh)) {
            sources.push_back(s);
        }
        EXPECT_EQ(sources, c.sources);
        EXPECT_FALSE(fresh.GetSentence(0).NeedsEndCheck());
        ExpectSeparatorInvariant(fresh);
    }
}

// Many lengths that all split one sentence are applied in one edit of each
// store; a part-of-speech setting makes the other database split sentence by
// sentence. Both must end alike: texts, separators, ranges and flags, and
// the other markers of the stores, whether few or many.
TEST_F(SentenceDatabaseTest, SplittingAtManyLengthsAtOnceEndsAsOneByOne) {
    // A fixed seed gives the same texts and lengths on each run, so a failing round can be
    // repeated. The high bits are used because the low bits of such a generator repeat after short
    // periods.
    uint64_t seed = 7;
    auto next = [&](uint64_t below) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return (seed >> 33) % below;
    };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // The text gets 2 to 61 characters and there are 1 to 8 lengths of 0 to 11 each, so empty
        // lengths occur, as do sums that fall short of the text or run past it.
        std::u16string text;
        for (uint64_t n = next(60) + 2; n > 0; --n)
            text.push_back(u"ab. \n"[next(5)]);
        const std::vector<SentencePair> sentences = {
            {u"Before.", u"Mae."}, {text, u"訳"}, {u"After", u"Ato"}};
        std::vector<uint32_t> lengths;
        for (uint64_t n = next(8) + 1; n > 0; --n)
            lengths.push_back(uint32_t(next(12)));
        SentenceDatabase atOnce(5);
        SentenceDatabase oneByOne(5);
        for (SentenceDatabase* database : {&atOnce, &oneByOne}) {
            Load(*database, sentences);
            database->GetSentence(1).SetNeedsEndCheck(true);
        }
        // This setting is the only difference in the input, and it is what sends the second
        // database down the sentence-by-sentence path.
        oneByOne.GetSentence(1).SetPOSSettings({{0, 1, u"Noun"}});
        const size_t every = round % 3 == 0 ? 0 : round % 3;
        std::unique_ptr<OtherMarkers> others[2][2];
        for (bool source : {true, false}) {
            // The first index is the database, the second the side: false is 0 for the target,
            // true is 1 for the source. The objects are declared after the databases, so they are
            // destroyed while the stores still exist.
            others[0][source] = std::make_unique<OtherMarkers>(atOnce, source, every);
            others[1][source] = std::make_unique<OtherMarkers>(oneByOne, source, every);
        }
        RecordingWatcher heardAtOnce;
        RecordingWatcher heardOneByOne;
        atOnce.AddWatcher(&heardAtOnce);
        oneByOne.AddWatcher(&heardOneByOne);
        atOnce.SetSentenceLengths(1, lengths);
        oneByOne.SetSentenceLengths(1, lengths);
        // Texts and counts are asserted rather than expected: the loop below indexes both
        // databases by the same number and must not run when they differ.
        ASSERT_EQ(StoreText(atOnce, true), StoreText(oneByOne, true));
        ASSERT_EQ(StoreText(atOnce, false), StoreText(oneByOne, false));
        ASSERT_EQ(atOnce.GetSentenceCount(), oneByOne.GetSentenceCount());
        for (int32_t i = 0; i < atOnce.GetSentenceCount(); ++i) {
            for (bool source : {true, false}) {
                EXPECT_EQ(atOnce.GetSentence(i).GetMarker(source).GetStart(),
                          oneByOne.GetSentence(i).GetMarker(source).GetStart())
                    << i << source;
                EXPECT_EQ(atOnce.GetSentence(i).GetMarker(source).GetEnd(),
                          oneByOne.GetSentence(i).GetMarker(source).GetEnd())
                    << i << source;
            }
            EXPECT_EQ(atOnce.GetSentence(i).GetFlags(), oneByOne.GetSentence(i).GetFlags()) << i;
        }
        EXPECT_EQ(atOnce.FirstSentenceNeedingEndCheck(), oneByOne.FirstSentenceNeedingEndCheck());
        ExpectSeparatorInvariant(atOnce);
        for (bool source : {true, false}) {
            EXPECT_EQ(others[0][source]->Ranges(), others[1][source]->Ranges()) << source;
            atOnce.GetTextStore(source).CheckMarkerTree();
        }
        // The watchers hear of the same new sentences, told before and after
        // all of them rather than one by one; the flags of a new sentence are
        // set before it is told, so its own edits go unheard.
        auto inserts = [](std::vector<std::string> calls) {
            std::erase_if(calls,
                          [](const std::string& call) { return call.starts_with("edited"); });
            return calls;
        };
        EXPECT_EQ(inserts(EachSentence(heardAtOnce.calls)),
                  inserts(EachSentence(heardOneByOne.calls)));
        const std::vector<std::string> atOnceHeard = EachSentence(heardAtOnce.calls);
        const std::vector<std::string> oneByOneHeard = EachSentence(heardOneByOne.calls);
        // The batched path may announce fewer calls than the other, but none that the other does
        // not make. std::includes needs both lists sorted in the same order.
        EXPECT_TRUE(std::includes(oneByOneHeard.begin(), oneByOneHeard.end(), atOnceHeard.begin(),
                                  atOnceHeard.end()));
        atOnce.RemoveWatcher(&heardAtOnce);
        oneByOne.RemoveWatcher(&heardOneByOne);
    }
}

TEST_F(SentenceDatabaseTest, ASplitByScannedLengthMarksTheNewSentence) {
    Load(db, {{u"Hello world!", u""}});
    // The one length covers "Hello"; the remaining " world!" was not measured, so it becomes a
    // sentence whose end is still to be checked. Unlike a sentence made by SplitSentenceAt, it is
    // also marked as needing translation.
    db.SetSentenceLengths(0, {5});
    ASSERT_EQ(db.GetSentenceCount(), 2);
    EXPECT_FALSE(db.GetSentence(0).NeedsEndCheck());
    EXPECT_EQ(db.GetSentence(1).GetFlags(),
              SentenceInfo::kNeedsEndCheck | SentenceInfo::kNeedsTranslation);
}

TEST_F(SentenceDatabaseTest, PuttingATranslationBooksItAsTheMachines) {
    Load(db, {{u"Cat.", u""}, {u"Dog", u"Inu"}});
    SentenceInfo& cat = db.GetSentence(0);
    cat.SetFlags(SentenceInfo::kPostEdited | SentenceInfo::kNeedsTranslation |
                     SentenceInfo::kSourceChangedAfterTranslation | SentenceInfo::kBookmarked,
                 0);
    // Typing "A " moves "Cat" from 0 to 2, which is why the word below starts at source 2. It also
    // puts a step in the source side's undo history, which the end of the test relies on.
    UndoableReplace(&db.GetUndoHandler(true), db.GetSrcTextStore(), 0, 0, u"A ", u"Typing");
    db.PutTranslation(0, u"Neko.", {Word(2, 3, 0, 4)});
    EXPECT_EQ(Texts(db), (std::vector<SentencePair>{{u"A Cat.", u"Neko."}, {u"Dog", u"Inu"}}));
    // The three flags about the old translation give way to kTranslatedByMachine, while the
    // bookmark, which is not about the translation, stays.
    EXPECT_EQ(cat.GetFlags(), SentenceInfo::kTranslatedByMachine | SentenceInfo::kBookmarked |
                                  SentenceInfo::kNeedsEndCheck); // from the typing
    ASSERT_EQ(cat.GetWordRecords().size(), 1u);
    EXPECT_EQ(cat.GetWordRecords()[0].GetDictID(), 7u);
    ExpectSeparatorInvariant(db);
    // The translation went to the other side: the typing can still be undone.
    ASSERT_TRUE(db.GetUndoHandler(true).CanUndo());
    db.GetUndoHandler(true).DoUndo();
    EXPECT_EQ(Texts(db)[0], (SentencePair{u"Cat.", u"Neko."}));
}

// Translations written together land as written one by one: each
// sentence's text, words and flags, the sentences between them untouched;
// the watchers hear once of each run of consecutive sentences whose text
// changed.
TEST_F(SentenceDatabaseTest, TranslationsWrittenTogetherLandAsWrittenOneByOne) {
    const std::vector<SentencePair> sentences{{u"aa bb.", u"old one"}, {u"cc.", u"two"},
                                              {u"dd ee.", u"kept"},    {u"ff.", u"same"},
                                              {u"gg.", u"x"},          {u"hh", u""}};
    // The entries leave out sentence 2, empty sentence 1, and give sentence 3 the text it already
    // has, so that only its words and flags change.
    const std::vector<MachineTranslation> batch{
        {0, u"BB AA", {Word(0, 2, 3, 2, 1), Word(3, 2, 0, 2, 2)}},
        {1, u"", {}},
        {3, u"same", {Word(0, 2, 0, 4, 3)}},
        {4, u"line\nbreak", {Word(0, 2, 5, 5, 4)}},
        {5, u"HH", {}},
    };
    SentenceDatabase oneByOne{5};
    for (SentenceDatabase* database : {&db, &oneByOne}) {
        Load(*database, sentences);
        for (int32_t i = 0; i < database->GetSentenceCount(); ++i) {
            database->GetSentence(i).SetFlags(
                SentenceInfo::kNeedsTranslation | SentenceInfo::kPostEdited, 0);
        }
        // These words, with dictIDs 9, 8 and 6, stand for what was there before. Sentences 0 and 3
        // get new ones from the batch; sentence 2 is not in it.
        database->GetSentence(0).SetWordRecords({Word(0, 2, 0, 3, 9)});
        database->GetSentence(2).SetWordRecords({Word(3, 2, 0, 4, 8)});
        database->GetSentence(3).SetWordRecords({Word(0, 2, 0, 2, 6)});
        // Leaves a step in the target's undo history, so that the CanUndo check at the end shows
        // that writing translations cleared it.
        UndoableReplace(&database->GetUndoHandler(false), database->GetTrgTextStore(), 0, 0, u"o",
                        u"Typing");
    }
    watcher.calls.clear();
    // PutTranslations takes the entries out of the records it is handed, so it gets a copy; batch
    // is still needed whole for the second database.
    std::vector<MachineTranslation> written = batch;
    db.PutTranslations(written);
    for (const MachineTranslation& translation : batch) {
        oneByOne.PutTranslation(translation.index, translation.text, translation.records);
    }
    // The sentences took the entries over: the records share none of them.
    for (const MachineTranslation& translation : written) {
        for (const WordAlignmentRecord& record : translation.records) {
            EXPECT_EQ(record.GetSharedEntry().Get(), nullptr);
        }
    }

    EXPECT_EQ(StoreText(db, false), u"BB AA||kept|same|line\nbreak|HH");
    EXPECT_EQ(Texts(db), Texts(oneByOne));
    for (int32_t i = 0; i < db.GetSentenceCount(); ++i) {
        SCOPED_TRACE(i);
        const SentenceInfo& together = db.GetSentence(i);
        const SentenceInfo& single = oneByOne.GetSentence(i);
        EXPECT_EQ(together.GetTrgStart(), single.GetTrgStart());
        EXPECT_EQ(together.GetFlags(), single.GetFlags());
        const std::vector<WordAlignmentRecord> words = together.GetWordRecords();
        const std::vector<WordAlignmentRecord> expected = single.GetWordRecords();
        ASSERT_EQ(words.size(), expected.size());
        for (size_t k = 0; k < words.size(); ++k) {
            EXPECT_EQ(words[k].srcRanges, expected[k].srcRanges);
            EXPECT_EQ(words[k].trgRanges, expected[k].trgRanges);
            EXPECT_EQ(words[k].GetDictID(), expected[k].GetDictID());
        }
    }
    EXPECT_EQ(db.GetSentence(2).GetFlags(),
              SentenceInfo::kNeedsTranslation | SentenceInfo::kPostEdited);
    EXPECT_EQ(db.GetSentence(4).GetFlags(), SentenceInfo::kTranslatedByMachine);
    // Each call gives the first sentence and the number of sentences. Sentences 0 and 1 form one
    // run, 4 and 5 the other; 2 was not written and 3 kept its text, so neither is announced.
    EXPECT_EQ(watcher.calls, (std::vector<std::string>{"about to edit 0+2", "edited 0+2",
                                                       "about to edit 4+2", "edited 4+2"}));
    EXPECT_FALSE(db.GetUndoHandler(false).CanUndo());
    EXPECT_NO_THROW(db.GetTrgTextStore().CheckMarkerTree());
    ExpectSeparatorInvariant(db);
}

// A word that reaches past its sentence's end is kept as given, also where
// it lies beyond the words of the sentences written with it.
TEST_F(SentenceDatabaseTest, AWordReachingIntoTheNextSentenceIsKeptWhenWrittenTogether) {
    Load(db, {{u"aa bb.", u""}, {u"cc dd.", u""}, {u"ee", u""}});
    // Ranges count from the start of sentence 0. Its source is 6 long with the separator at 6, so
    // 7 falls on "cc" of the next sentence. In the target "XX YY|ZZ WW" the range 7 to 9 overlaps
    // "ZZ" at 6 to 8 and starts after it, so the words of the two sentences interleave there.
    const WordAlignmentRecord reaching({{7, 2}}, {{7, 2}}, 5, 3, 1, 2);
    const std::vector<MachineTranslation> batch{
        {0, u"XX YY", {Word(0, 2, 3, 2, 1), reaching}},
        {1, u"ZZ WW", {Word(3, 2, 0, 2, 2)}},
    };
    std::vector<MachineTranslation> written = batch;
    db.PutTranslations(written);
    for (const MachineTranslation& translation : batch) {
        SCOPED_TRACE(translation.index);
        const std::vector<WordAlignmentRecord> words =
            db.GetSentence(translation.index).GetWordRecords();
        ASSERT_EQ(words.size(), translation.records.size());
        for (size_t k = 0; k < words.size(); ++k) {
            EXPECT_EQ(words[k].srcRanges, translation.records[k].srcRanges);
            EXPECT_EQ(words[k].trgRanges, translation.records[k].trgRanges);
            EXPECT_EQ(words[k].GetDictID(), translation.records[k].GetDictID());
        }
    }
    for (bool source : {true, false})
        EXPECT_NO_THROW(db.GetTextStore(source).CheckMarkerTree());
}

// Translations coming in sentence after sentence, and again for some, each
// keep their own words wherever the markers of the others lie, and an edit
// of one word's text drops that word alone.
TEST_F(SentenceDatabaseTest, TranslationsTakenOneAfterAnotherKeepEachSentencesWords) {
    struct Translation {
        const char* what;
        std::u16string text;
        std::vector<WordAlignmentRecord> records;
    };
    // The words are listed in an order that differs from their order in the text, and the
    // two-range word even has its later range first. They must come back in the order given, not
    // sorted by position.
    const Translation kinds[] = {
        {"words in another order",
         u"cc bb aa",
         {Word(0, 2, 6, 2, 1), Word(3, 2, 3, 2, 2), Word(6, 2, 0, 2, 3)}},
        {"an empty translation", u"", {}},
        {"a word of two ranges on each side",
         u"bbb aa",
         {WordAlignmentRecord({{6, 2}, {0, 2}}, {{4, 2}, {0, 1}}, 4, 3, 1, 2),
          Word(3, 2, 1, 2, 5)}},
        {"no words", u"zz", {}},
    };
    const size_t kindCount = std::size(kinds);
    const int32_t count = 60;
    Load(db, std::vector<SentencePair>(size_t(count), {u"aa bb cc", u""}));
    std::vector<size_t> kindOf(static_cast<size_t>(count));
    auto translate = [&](int32_t index, size_t kind) {
        db.PutTranslation(index, kinds[kind].text, kinds[kind].records);
        kindOf[size_t(index)] = kind;
    };
    for (int32_t i = 0; i < count; ++i)
        translate(i, size_t(i) % kindCount);
    // Goes backwards over 59, 52, down to 3 and gives each the next kind, so new words land
    // between markers already in place. Sentences 0 and 1 are not touched and keep kinds 0 and 1,
    // which the end of the test needs.
    for (int32_t i = count - 1; i >= 0; i -= 7)
        translate(i, (size_t(i) + 1) % kindCount);
    for (bool source : {true, false})
        EXPECT_NO_THROW(db.GetTextStore(source).CheckMarkerTree());
    for (int32_t i = 0; i < count; ++i) {
        const Translation& expected = kinds[kindOf[size_t(i)]];
        SCOPED_TRACE(testing::Message() << "sentence " << i << ": " << expected.what);
        const SentenceInfo& sentence = db.GetSentence(i);
        EXPECT_EQ(sentence.GetTrgText(), expected.text);
        const std::vector<WordAlignmentRecord> words = sentence.GetWordRecords();
        ASSERT_EQ(words.size(), expected.records.size());
        for (size_t k = 0; k < words.size(); ++k) {
            EXPECT_EQ(words[k].srcRanges, expected.records[k].srcRanges);
            EXPECT_EQ(words[k].trgRanges, expected.records[k].trgRanges);
            EXPECT_EQ(words[k].GetDictID(), expected.records[k].GetDictID());
        }
    }
    ExpectSeparatorInvariant(db);
    EXPECT_FALSE(db.GetUndoHandler(false).CanUndo());

    // "bb" of the first sentence's translation.
    const size_t at = db.GetSentence(0).GetTrgStart() + 3;
    db.GetTrgTextStore().Replace(at, at + 1, u"x");
    const std::vector<WordAlignmentRecord> left = db.GetSentence(0).GetWordRecords();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].GetDictID(), 1u);
    EXPECT_EQ(left[1].GetDictID(), 3u);
    EXPECT_EQ(db.GetSentence(1).GetWordRecords().size(), kinds[kindOf[1]].records.size());
}

TEST_F(SentenceDatabaseTest, RepairsASentenceBrokenOnBothSides) {
    Load(db, {{u"ab", u"xy"}, {u"cd", u"zw"}});
    {
        // Separators lost on both sides without the database noticing.
        db.GetSrcTextStore().Replace(2, 3, u"", 0);
        db.GetTrgTextStore().Replace(2, 3, u"", 0);
    }
    EXPECT_EQ(StoreText(db, true), u"abcd");
    EXPECT_EQ(StoreText(db, false), u"xyzw");
    // One call mends both sides. The result tells whether anything had to be changed, so the
    // second call below returns false.
    EXPECT_TRUE(db.RepairSeparators(0));
    EXPECT_EQ(StoreText(db, true), u"ab|cd");
    EXPECT_EQ(StoreText(db, false), u"xy|zw");
    EXPECT_EQ(Texts(db), (std::vector<SentencePair>{{u"ab", u"xy"}, {u"cd", u"zw"}}));
    EXPECT_FALSE(db.RepairSeparators(0));
    ExpectSeparatorInvariant(db);
}

TEST_F(SentenceDatabaseTest, RepairRemovesStrayNulsAndRestoresRunsOfEmptySentences) {
    Load(db, {{u"ab", u""}, {u"", u""}, {u"", u""}, {u"cd", u""}});
    EXPECT_EQ(StoreText(db, true), u"ab|||cd");
    // A paste over "b|||" holding NULs: the pasted text goes to the last sentence.
    db.GetSrcTextStore().Replace(1, 5, u"\0x\0", 3);
    EXPECT_TRUE(db.RepairDirtySentences());
    ExpectSeparatorInvariant(db);
    EXPECT_EQ(StoreText(db, true), u"a|||xcd");
    EXPECT_FALSE(db.RepairDirtySentences());
    // The last sentence keeps no separator: a NUL typed at its end goes too.
    db.GetSrcTextStore().Replace(7, 7, u"e\0", 2);
    EXPECT_TRUE(db.RepairDirtySentences());
    ExpectSeparatorInvariant(db);
    EXPECT_EQ(StoreText(db, true), u"a|||xcde");
}

} // namespace
