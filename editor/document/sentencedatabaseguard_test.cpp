// Edits as the user makes them: through the stores and their undo handlers,
// guarded and booked by the sentence database.

#include "editor/document/sentencedatabase.h"

#include "editor/document/sentencedatabase_testing.h"
#include "editor/document/sentenceexceptions.h"
#include "framework/silenterrorexception.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using S = SentenceInfo;

// The database gets a recording interface, a watcher and the full stop scanner, and edits take the
// undoable path so that guarding, booking and undo act together.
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
    // The watcher is declared after the database and so destroyed before it; it has to be removed
    // while both still exist.
    void TearDown() override { db.RemoveWatcher(&watcher); }

    // Replaces from `from` up to but not including `to`; equal offsets make an insertion. Offsets
    // count the separators.
    void Edit(bool source, size_t from, size_t to, std::u16string_view text) {
        UndoableReplace(&db.GetUndoHandler(source), db.GetTextStore(source), from, to, text,
                        u"Typing");
    }
    void Type(size_t at, std::u16string_view text) { Edit(true, at, at, text); }
};

TEST_F(GuardedEditTest, TextTypedAtASentenceStartBelongsToThatSentence) {
    Load(db, {{u"One.", u"Ichi."}, {u"Two.", u"Ni."}, {u"Three", u"San"}});
    // Loading is heard by the watcher as well, so its calls are dropped first.
    watcher.calls.clear();
    // "One." takes 0 to 3 and its separator 4, so 5 is both the end of one range and the start of
    // the next; the text must go to the latter.
    Type(5, u"X"); // the start of "Two."
    EXPECT_EQ(Texts(db)[0].first, u"One.");
    EXPECT_EQ(Texts(db)[1].first, u"XTwo.");
    // Only the end check is set on the neighbour: its own text did not change, but its end may
    // have to move.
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
    // Being post-edited shields sentence 0 from the end check when its neighbour's source changes.
    db.GetSentence(0).SetFlags(S::kPostEdited | S::kSourceChangedAfterTranslation, 0);
    db.GetSentence(1).SetFlags(S::kNeedsTranslation | S::kSourceChangedAfterTranslation,
                               S::kManualEnd);
    Edit(false, 3, 3, u"x"); // the translation of sentence 1
    // Editing the translation cleared both pending flags and left only the post-edited one.
    EXPECT_EQ(db.GetSentence(1).GetFlags(), S::kPostEdited);
    // Sentence 1 is post-edited by now, so this edit raises the question, and the recorder's
    // default yes lets it through.
    Type(4, u"y"); // the source of sentence 1
    EXPECT_EQ(db.GetSentence(0).GetFlags(), S::kPostEdited | S::kSourceChangedAfterTranslation);
    EXPECT_EQ(db.GetSentence(1).GetFlags(), // the manual end keeps the end check off
              S::kPostEdited | S::kNeedsTranslation | S::kSourceChangedAfterTranslation);
}

TEST_F(GuardedEditTest, ALockedSentenceRefusesEditsInsideIt) {
    Load(db, {{u"Keep.", u"Mamoru."}, {u"Free", u"Jiyuu"}});
    db.GetSentence(0).SetLocked(true);
    // Offset 2 is neither the start nor the end of "Keep.", so no split can take the typing.
    EXPECT_THROW(Type(2, u"x"), SilentErrorException);
    // The translation has no such way out: even an edit beginning at its start is refused.
    EXPECT_THROW(Edit(false, 0, 2, u""), SilentErrorException);
    // The caller gets a silent exception, while the real reason reaches the user interface.
    ASSERT_TRUE(ui.reported);
    EXPECT_THROW(std::rethrow_exception(ui.reported), CannotChangeCuzSentenceLocked);
    EXPECT_EQ(Texts(db)[0], (SentencePair{u"Keep.", u"Mamoru."}));
    // A refused edit must leave no undo step behind.
    EXPECT_FALSE(db.GetUndoHandler(true).CanUndo());
    Type(6, u"Very "); // the next sentence's start is not the locked one's
    EXPECT_EQ(Texts(db)[1].first, u"Very Free");
}

TEST_F(GuardedEditTest, TypingAtALockedSentenceStartGoesIntoANewSentenceBeforeIt) {
    Load(db, {{u"A.", u"a."}, {u"Locked.", u"Kagi."}, {u"C", u"c"}});
    SentenceInfo& locked = db.GetSentence(1);
    locked.SetFlags(S::kLocked | S::kTranslatedByMachine, 0);
    // The word range counts from its sentence's start, so it must read the same after the sentence
    // has moved.
    locked.SetWordRecords({WordAlignmentRecord({{0, 6}}, {{0, 4}}, 9, 1, 1, 1)});
    EXPECT_THROW(Type(3, u"N"), SentencesChangedException);
    ASSERT_EQ(db.GetSentenceCount(), 4);
    // The fresh sentence has taken index 1 without the lock, so the repeated edit passes the
    // guard.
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
    // Offset 7 is the end of "Locked." before its separator. The split puts a new separator there,
    // and the new sentence starts at 8.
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
    // The scanner ends "Hello. World" at 6, the size of "Hello.", so the addition counts as a new
    // sentence.
    EXPECT_THROW(Type(6, u" World"), InsertAtEndMovedToStartException);
    Type(7, u" World");
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_EQ(Texts(db), (std::vector<SentencePair>{
                             {u"Hello.", u"Konnichiwa!"}, {u" World", u""}, {u"B", u"b"}}));
    // The split and the moved text leave no mark on the translated sentence.
    EXPECT_EQ(db.GetSentence(0).GetFlags(), S::kPostEdited);
    EXPECT_TRUE(db.GetSentence(1).NeedsTranslation());
    Type(0, u"Oh, "); // a later edit of the post-edited sentence is booked again
    // Hold, ask, replay and release: the edit is guarded in full once the moved insertion is over.
    ASSERT_EQ(ui.calls.size(), 4u);
    EXPECT_TRUE(db.GetSentence(0).SourceChangedAfterTranslation());
}

TEST_F(GuardedEditTest, ChangingAPostEditedSourceAsksFirst) {
    Load(db, {{u"Hello", u"Yaa"}, {u"B", u"b"}});
    db.GetSentence(0).SetPostEdited(true);
    ui.answer = false;
    // "Hello there" has no full stop, so the end would move from 5 to 11 and the user has to be
    // asked.
    EXPECT_THROW(Type(5, u" there"), SilentErrorException);
    // After a no the queued characters are not replayed, but typing is still released.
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

// The user's edit is undone and redone whatever the database did to the
// sentences after it, as the panes do it: each edit, undo and redo followed
// by the repair.
TEST_F(GuardedEditTest, UndoAndRedoTakeTheUsersEditWhateverTheSentencesDidSince) {
    // `edited` is the text after the repair and `after` have both run, so it shows the sentences
    // as the user would see them before undoing.
    struct Case {
        const char* name;
        std::vector<SentencePair> sentences;
        bool source;
        size_t from, to;
        std::u16string text;
        std::function<void(SentenceDatabase&)> after; // what the scan does
        std::u16string edited;                        // the side's text, '|' for separators
        std::vector<SentencePair> restored = {};      // empty: the sentences loaded
    };
    // In the first case 6 to 11 covers "r.", the separator and "Bl". The store then reads "Red
    // caXue sky", and the repair puts a separator back before the X.
    const std::vector<Case> cases = {
        {"a deletion across a separator",
         {{u"Red car.", u"Akai."}, {u"Blue sky", u"Aoi."}},
         true,
         6,
         11,
         u"X",
         [](SentenceDatabase&) {},
         u"Red ca|Xue sky"},
        {"everything deleted and the emptied sentence removed",
         {{u"Hello world. ", u""}, {u"Good day.", u""}},
         true,
         0,
         23,
         u"",
         [](SentenceDatabase& d) { d.RemoveSentenceBoundary(0); },
         u""},
        {"everything deleted and the sentences merged",
         {{u"Hello world. ", u"Konnichiwa."}, {u"Good day.", u"Yoi hi."}},
         true,
         0,
         23,
         u"",
         [](SentenceDatabase& d) { d.SetSentenceLengths(0, {0}); },
         u"",
         // The scan joined the translations, and they stay joined.
         {{u"Hello world. ", u"Konnichiwa.Yoi hi."}, {u"Good day.", u""}}},
        {"typing split into sentences",
         {{u"Hello.", u"Yaa."}, {u"Next", u"Tsugi"}},
         true,
         6,
         6,
         u" Good day. Fine.",
         [](SentenceDatabase& d) {
             // The lengths cover "Hello. ", "Good day. " and "Fine.", 22 characters in all: the 6
             // already there and the 16 typed.
             d.SetSentenceLengths(0, {7, 10, 5});
         },
         u"Hello. |Good day. |Fine.|Next"},
        {"typing split where it began",
         {{u"Hello.", u""}, {u"Next", u""}},
         true,
         6,
         6,
         u" Good day.",
         [](SentenceDatabase& d) {
             // The first length is 6, so the new separator lands exactly where the typing began,
             // the hardest place for undo to find its text.
             d.SetSentenceLengths(0, {6, 10});
         },
         u"Hello.| Good day.|Next"},
        {"a translation's separator deleted",
         {{u"A.", u"Ei."}, {u"B.", u"Bi."}},
         false,
         2,
         5,
         u"",
         [](SentenceDatabase&) {},
         u"Ei|i."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own database without a user interface. No source edit here meets a
        // post-edited sentence, so the question never comes up.
        SentenceDatabase d{4};
        d.SetEngine(&scanner);
        Load(d, c.sentences);
        MultiLevelUndoCommandHandler& undo = d.GetUndoHandler(c.source);
        UndoableReplace(&undo, d.GetTextStore(c.source), c.from, c.to, c.text, u"Typing");
        // The repair runs before the scan's step, which counts on sentences whose separators are
        // in order.
        d.RepairDirtySentences();
        c.after(d);
        d.RepairDirtySentences();
        EXPECT_EQ(StoreText(d, c.source), c.edited);
        ASSERT_TRUE(undo.CanUndo());
        undo.DoUndo();
        d.RepairDirtySentences();
        EXPECT_EQ(Texts(d), c.restored.empty() ? c.sentences : c.restored);
        ExpectSeparatorInvariant(d);
        // Undoing is an edit like any other: it is booked as one.
        EXPECT_EQ(d.GetSentence(0).IsPostEdited(), !c.source);
        ASSERT_TRUE(undo.CanRedo());
        undo.DoRedo();
        d.RepairDirtySentences();
        std::u16string redone = StoreText(d, c.source);
        std::u16string edited = c.edited;
        // Redo brings back the user's text but not the scan's division into sentences, so only the
        // text without separators is compared.
        std::erase(redone, u'|');
        std::erase(edited, u'|');
        EXPECT_EQ(redone, edited);
        ExpectSeparatorInvariant(d);
    }
}

TEST_F(GuardedEditTest, ABackspaceOverASeparatorIsRepaired) {
    Load(db, {{u"One.", u"Ichi."}, {u"Two", u"Ni"}});
    Edit(true, 4, 5, u""); // backspace at the start of "Two"
    // The store lacks the separator until the repair runs; the edit itself goes through
    // unhindered.
    EXPECT_EQ(StoreText(db, true), u"One.Two");
    EXPECT_TRUE(db.RepairDirtySentences());
    EXPECT_EQ(Texts(db), (std::vector<SentencePair>{{u"One.", u"Ichi."}, {u"Two", u"Ni"}}));
    ExpectSeparatorInvariant(db);
}

TEST_F(GuardedEditTest, NothingIsGuardedOrBookedWhileTheDatabaseRestructures) {
    Load(db, {{u"Locked text", u""}});
    // Both guards are armed, so a split that was treated as typing would be refused or asked
    // about.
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
