// Edits as the user makes them: through the stores and their undo handlers,
// guarded and booked by the sentence database.

#include "editor/document/sentencedatabase.h"

#include "editor/document/sentencedatabase_testing.h"
#include "editor/document/sentenceexceptions.h"
#include "framework/silenterrorexception.h"

#include <gtest/gtest.h>

namespace {

using S = SentenceInfo;

class GuardedEditTest : public ::testing::Test {
protected:
    SentenceDatabase db{4};
    RecordingUI ui;
    RecordingWatcher watcher;
    FullStopScanner scanner;

    void SetUp() override {
        db.SetUserInterface(&ui);
        db.SetEngine(&scanner);
        db.AddWatcher(&watcher);
    }
    void TearDown() override { db.RemoveWatcher(&watcher); }

    void Edit(bool source, size_t from, size_t to, std::u16string_view text) {
        UndoableReplace(&db.GetUndoHandler(source), db.GetTextStore(source), from, to, text,
                        u"Typing");
    }
    void Type(size_t at, std::u16string_view text) { Edit(true, at, at, text); }
};

TEST_F(GuardedEditTest, TextTypedAtASentenceStartBelongsToThatSentence) {
    Load(db, {{u"One.", u"Ichi."}, {u"Two.", u"Ni."}, {u"Three", u"San"}});
    watcher.calls.clear();
    Type(5, u"X"); // the start of "Two."
    EXPECT_EQ(Texts(db)[0].first, u"One.");
    EXPECT_EQ(Texts(db)[1].first, u"XTwo.");
    EXPECT_EQ(db.GetSentence(0).GetFlags(), S::kNeedsEndCheck);
    EXPECT_EQ(db.GetSentence(1).GetFlags(),
              S::kNeedsEndCheck | S::kNeedsTranslation | S::kSourceChangedAfterTranslation);
    EXPECT_EQ(db.GetSentence(2).GetFlags(), 0);
    EXPECT_EQ(watcher.calls, (std::vector<std::string>{"about to edit 1", "edited 1"}));
    Type(db.GetSrcTextStore().GetLength(), u"!"); // the end of the text: the last sentence
    EXPECT_EQ(Texts(db)[2].first, u"Three!");
    ExpectSeparatorInvariant(db);
}

TEST_F(GuardedEditTest, BookingFollowsTheSideAndTheNeighbour) {
    Load(db, {{u"A.", u"a."}, {u"B.", u"b."}, {u"C", u"c"}});
    db.GetSentence(0).SetFlags(S::kPostEdited | S::kSourceChangedAfterTranslation, 0);
    db.GetSentence(1).SetFlags(S::kNeedsTranslation | S::kSourceChangedAfterTranslation,
                               S::kManualEnd);
    Edit(false, 3, 3, u"x"); // the translation of sentence 1
    EXPECT_EQ(db.GetSentence(1).GetFlags(), S::kPostEdited);
    Type(4, u"y"); // the source of sentence 1
    EXPECT_EQ(db.GetSentence(0).GetFlags(), S::kPostEdited | S::kSourceChangedAfterTranslation);
    EXPECT_EQ(db.GetSentence(1).GetFlags(), // the manual end keeps the end check off
              S::kPostEdited | S::kNeedsTranslation | S::kSourceChangedAfterTranslation);
}

TEST_F(GuardedEditTest, ALockedSentenceRefusesEditsInsideIt) {
    Load(db, {{u"Keep.", u"Mamoru."}, {u"Free", u"Jiyuu"}});
    db.GetSentence(0).SetLocked(true);
    EXPECT_THROW(Type(2, u"x"), SilentErrorException);
    EXPECT_THROW(Edit(false, 0, 2, u""), SilentErrorException);
    ASSERT_TRUE(ui.reported);
    EXPECT_THROW(std::rethrow_exception(ui.reported), CannotChangeCuzSentenceLocked);
    EXPECT_EQ(Texts(db)[0], (SentencePair{u"Keep.", u"Mamoru."}));
    EXPECT_FALSE(db.GetUndoHandler(true).CanUndo());
    Type(6, u"Very "); // the next sentence's start is not the locked one's
    EXPECT_EQ(Texts(db)[1].first, u"Very Free");
}

TEST_F(GuardedEditTest, TypingAtALockedSentenceStartGoesIntoANewSentenceBeforeIt) {
    Load(db, {{u"A.", u"a."}, {u"Locked.", u"Kagi."}, {u"C", u"c"}});
    SentenceInfo& locked = db.GetSentence(1);
    locked.SetFlags(S::kLocked | S::kTranslatedByMachine, 0);
    locked.SetWordRecords({WordAlignmentRecord({{0, 6}}, {{0, 4}}, 9, 1, 1, 1)});
    EXPECT_THROW(Type(3, u"N"), SentencesChangedException);
    ASSERT_EQ(db.GetSentenceCount(), 4);
    EXPECT_EQ(db.GetSentence(1).GetFlags(), S::kNeedsEndCheck);
    EXPECT_EQ(db.GetSentence(2).GetFlags(), S::kLocked | S::kTranslatedByMachine);
    EXPECT_EQ(db.GetSentence(2).GetWordRecords()[0].srcRanges[0], (WordRange{0, 6}));
    Type(3, u"N"); // the same edit again lands in the fresh sentence
    EXPECT_EQ(Texts(db), (std::vector<SentencePair>{
                             {u"A.", u"a."}, {u"N", u""}, {u"Locked.", u"Kagi."}, {u"C", u"c"}}));
    ExpectSeparatorInvariant(db);
}

TEST_F(GuardedEditTest, TypingAtALockedSentenceEndMovesPastANewSeparator) {
    Load(db, {{u"Locked.", u"Kagi."}, {u"B", u"b"}});
    db.GetSentence(0).SetLocked(true);
    EXPECT_THROW(Type(7, u" More"), InsertAtEndMovedToStartException);
    Type(8, u" More"); // the caller moves on by one
    EXPECT_EQ(Texts(db),
              (std::vector<SentencePair>{{u"Locked.", u"Kagi."}, {u" More", u""}, {u"B", u"b"}}));
    EXPECT_TRUE(db.GetSentence(0).IsLocked());
    ExpectSeparatorInvariant(db);
}

TEST_F(GuardedEditTest, ANewSentenceTypedAfterAPostEditedOneIsMovedWithoutAsking) {
    Load(db, {{u"Hello.", u"Konnichiwa!"}, {u"B", u"b"}});
    db.GetSentence(0).SetPostEdited(true);
    EXPECT_THROW(Type(6, u" World"), InsertAtEndMovedToStartException);
    Type(7, u" World");
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_EQ(Texts(db), (std::vector<SentencePair>{
                             {u"Hello.", u"Konnichiwa!"}, {u" World", u""}, {u"B", u"b"}}));
    EXPECT_EQ(db.GetSentence(0).GetFlags(), S::kPostEdited);
    EXPECT_TRUE(db.GetSentence(1).NeedsTranslation());
    Type(0, u"Oh, "); // a later edit of the post-edited sentence is booked again
    ASSERT_EQ(ui.calls.size(), 4u);
    EXPECT_TRUE(db.GetSentence(0).SourceChangedAfterTranslation());
}

TEST_F(GuardedEditTest, ChangingAPostEditedSourceAsksFirst) {
    Load(db, {{u"Hello", u"Yaa"}, {u"B", u"b"}});
    db.GetSentence(0).SetPostEdited(true);
    ui.answer = false;
    EXPECT_THROW(Type(5, u" there"), SilentErrorException);
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"hold", "ask", "release"}));
    EXPECT_EQ(Texts(db)[0].first, u"Hello");
    EXPECT_FALSE(db.GetUndoHandler(true).CanUndo());
    ui.answer = true;
    ui.calls.clear();
    Type(5, u" there");
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"hold", "ask", "replay", "release"}));
    EXPECT_EQ(Texts(db)[0].first, u"Hello there");
    EXPECT_TRUE(db.GetSentence(0).NeedsTranslation());
}

TEST_F(GuardedEditTest, UndoAndRedoRestoreTextAndSentenceRanges) {
    Load(db, {{u"Red car.", u"Akai."}, {u"Blue sky", u"Aoi."}});
    auto ranges = [&] {
        std::vector<std::pair<size_t, size_t>> r;
        for (int32_t i = 0; i < db.GetSentenceCount(); ++i) {
            r.emplace_back(db.GetSentence(i).GetSrcStart(),
                           db.GetSentence(i).GetSrcMarker().GetEnd());
        }
        return r;
    };
    const auto before = ranges();
    Edit(true, 6, 11, u"X"); // "r.|Bl" across the separator
    EXPECT_EQ(StoreText(db, true), u"Red caXue sky");
    const auto after = ranges();
    EXPECT_EQ(after, (std::vector<std::pair<size_t, size_t>>{{0, 6}, {6, 14}}));

    MultiLevelUndoCommandHandler& undo = db.GetUndoHandler(true);
    EXPECT_EQ(undo.GetUndoCmdName(), u"Typing");
    undo.DoUndo();
    EXPECT_EQ(StoreText(db, true), u"Red car.|Blue sky");
    EXPECT_EQ(ranges(), before);
    ExpectSeparatorInvariant(db);
    // Undoing is an edit of the source like any other: it is booked as one.
    EXPECT_TRUE(db.GetSentence(1).SourceChangedAfterTranslation());

    undo.DoRedo();
    EXPECT_EQ(StoreText(db, true), u"Red caXue sky");
    EXPECT_EQ(ranges(), after);
    db.RepairDirtySentences(); // the views repair after each edit; that ends the history
    EXPECT_FALSE(undo.CanUndo());
    ExpectSeparatorInvariant(db);
}

TEST_F(GuardedEditTest, ABackspaceOverASeparatorIsRepaired) {
    Load(db, {{u"One.", u"Ichi."}, {u"Two", u"Ni"}});
    Edit(true, 4, 5, u""); // backspace at the start of "Two"
    EXPECT_EQ(StoreText(db, true), u"One.Two");
    EXPECT_TRUE(db.RepairDirtySentences());
    EXPECT_EQ(Texts(db), (std::vector<SentencePair>{{u"One.", u"Ichi."}, {u"Two", u"Ni"}}));
    ExpectSeparatorInvariant(db);
}

TEST_F(GuardedEditTest, NothingIsGuardedOrBookedWhileTheDatabaseRestructures) {
    Load(db, {{u"Locked text", u""}});
    db.GetSentence(0).SetLocked(true);
    db.GetSentence(0).SetPostEdited(true);
    watcher.calls.clear();
    db.SplitAtSource(6); // inserts a separator into the locked sentence
    EXPECT_EQ(db.GetSentenceCount(), 2);
    EXPECT_TRUE(ui.calls.empty());
    // One separator in each store; SentenceEdited is the only word while untracked.
    EXPECT_EQ(watcher.calls, (std::vector<std::string>{"about to insert 1", "edited 0", "edited 0",
                                                       "inserted 1"}));
}

} // namespace
