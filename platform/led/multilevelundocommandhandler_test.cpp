/*
 * Checks the undo handler against a real text store, comparing the text after each undo and redo.
 * The UndoTest fixture posts edits through UndoableReplace, while direct calls of store.Replace
 * stand for edits nobody recorded. Small marker owners registered with the store veto, fail, clear
 * the history or edit again from inside its notifications. The first tests use a handler that does
 * not follow the store and so drops history that no longer fits; the later ones use following
 * handlers that carry it along. A last test covers the process-wide command names.
 */
#include "platform/led/multilevelundocommandhandler.h"

#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/commandnames.h"
#include "platform/led/marker.h"
#include "platform/led/markerowner.h"
#include "platform/led/replaceateach.h"
#include "platform/led/textreplacecommand.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

// Refuses edits from the notification sent before the text changes. Only edits that remove
// something are refused, so with `veto` on a plain insertion still passes, but undoing one does
// not.
class VetoingOwner : public MarkerOwner {
public:
    explicit VetoingOwner(ChunkedArrayTextStore& store) : fStore(store) {
        store.AddMarkerOwner(this);
    }
    void AboutToUpdateText(const UpdateInfo& info) override {
        if (veto && info.to > info.from) {
            throw 7;
        }
    }
    ChunkedArrayTextStore* PeekAtTextStore() const override { return &fStore; }
    bool veto = false;

private:
    ChunkedArrayTextStore& fStore;
};

class UndoTest : public ::testing::Test {
protected:
    // The store is declared first because the owner registers with it on construction; members are
    // destroyed in reverse, so the store goes last.
    ChunkedArrayTextStore store{4};
    VetoingOwner owner{store};
    // Three undo levels and 100 commands: the tests on this handler can meet the level limit but
    // stay far below the command limit.
    MultiLevelUndoCommandHandler handler{3, 100};
    const std::u16string typing = u"Typing";

    std::u16string Text() const { return store.GetText(0, store.GetLength()); }
    void Type(size_t at, std::u16string_view text) {
        UndoableReplace(&handler, store, at, at, text, typing);
    }
    void Paste(size_t from, size_t to, std::u16string_view text) {
        UndoableReplace(&handler, store, from, to, text, u"Paste");
    }
};

TEST_F(UndoTest, TypingGroupsUntilBrokenAndRedoPutsItBack) {
    Type(0, u"a");
    Type(1, u"b");
    Type(2, u"c");
    EXPECT_EQ(handler.GetCommandCount(), 1u); // typing on folds into one command
    handler.BreakInGroupedCommands();
    Type(3, u"d");
    // Gets a level of its own though no break is called before it, which makes three: "abc", "d"
    // and the paste.
    Paste(0, 1, u"XY");
    EXPECT_EQ(Text(), u"XYbcd");
    EXPECT_EQ(handler.GetUndoCmdName(), u"Paste");

    handler.DoUndo();
    EXPECT_EQ(Text(), u"abcd");
    EXPECT_EQ(handler.GetUndoCmdName(), typing);
    EXPECT_EQ(handler.GetRedoCmdName(), u"Paste");
    handler.DoUndo();
    EXPECT_EQ(Text(), u"abc");
    handler.DoUndo();
    EXPECT_EQ(Text(), u"");
    EXPECT_FALSE(handler.CanUndo());
    // The two redos put back "abc" and then "d"; the paste is still undone when the next typing
    // drops it.
    handler.DoRedo();
    handler.DoRedo();
    EXPECT_EQ(Text(), u"abcd");
    Type(4, u"e"); // a new change drops what could be redone
    EXPECT_FALSE(handler.CanRedo());
    EXPECT_EQ(handler.GetRedoCmdName(), u"");
}

TEST_F(UndoTest, KeepsOnlyTheNewestLevels) {
    for (int i = 0; i < 5; ++i) {
        handler.BreakInGroupedCommands();
        Paste(store.GetLength(), store.GetLength(), u"x");
    }
    // Five groups against a limit of three: the two oldest are dropped, and their "xx" can no
    // longer be undone.
    EXPECT_EQ(handler.GetUndoLevelCount(), 3u);
    while (handler.CanUndo()) {
        handler.DoUndo();
    }
    EXPECT_EQ(Text(), u"xx");
}

TEST_F(UndoTest, DropsOldGroupsBeyondTheCommandBuffer) {
    // Ten levels are more than the test uses, so only the limit of 3 commands drops groups.
    MultiLevelUndoCommandHandler small(10, 3);
    for (int group = 0; group < 3; ++group) {
        small.BreakInGroupedCommands();
        for (int i = 0; i < 2; ++i) {
            UndoableReplace(&small, store, 0, 0, u"x", u"Paste"); // not contiguous: not folded
        }
    }
    // The fourth command makes the count 4 and drops the first group, leaving 2; the sixth does
    // the same to the second group.
    EXPECT_EQ(small.GetUndoLevelCount(), 1u); // the newest group stays whole
    EXPECT_EQ(small.GetCommandCount(), 2u);
    small.DoUndo();
    // Six units were inserted and the one remaining group takes back two.
    EXPECT_EQ(Text(), u"xxxx");
}

TEST_F(UndoTest, CommitDropsAllHistory) {
    Type(0, u"abc");
    // Leaves something to redo, which the next typing drops; Commit then clears the typing itself.
    handler.DoUndo();
    Type(0, u"q");
    handler.Commit();
    EXPECT_FALSE(handler.CanUndo());
    EXPECT_FALSE(handler.CanRedo());
    EXPECT_EQ(handler.GetUndoCmdName(), u"");
}

TEST_F(UndoTest, AVetoedChangeIsNotRecordedAndAVetoedUndoKeepsTheGroup) {
    Type(0, u"ab");
    owner.veto = true;
    // Replaces one unit, so the owner throws before the text changes and the typing stays the
    // newest group.
    EXPECT_THROW(Paste(0, 1, u"Z"), int);
    EXPECT_EQ(handler.GetUndoCmdName(), typing);
    // Undoing the typing removes "ab" and is vetoed too; MoveNewestGroup puts the group back, so
    // the same undo works once the veto is off.
    EXPECT_THROW(handler.DoUndo(), int);
    EXPECT_EQ(Text(), u"ab");
    owner.veto = false;
    handler.DoUndo();
    EXPECT_EQ(Text(), u"");
}

// A listener that fails once an edit is in the text: the command takes its
// edit back before the failure passes on, so the text and the history stay
// as they were, and the failed step can be given again.
TEST_F(UndoTest, AChangeThatFailsAfterItWentInIsTakenBack) {
    struct Failing : MarkerOwner {
        ChunkedArrayTextStore* PeekAtTextStore() const override { return nullptr; }
        void DidUpdateText(const UpdateInfo&) override {
            // Fails once and disarms itself first: taking the edit back changes the text again and
            // would otherwise run into the same failure.
            if (std::exchange(fail, false)) {
                throw 7;
            }
        }
        bool fail = false;
    } failing;
    store.AddMarkerOwner(&failing);
    handler.FollowStore(store);
    // `text` is expected after the failed step and `after` once the same step is given again.
    struct Case {
        const char* name;
        std::function<void()> step;
        std::u16string text;
        std::u16string after;
    };
    const std::vector<Case> cases = {
        {"a change", [&] { Paste(0, 2, u"Z"); }, u"abc", u"Zc"},
        {"an undo", [&] { handler.DoUndo(); }, u"abc", u"a"},
        {"a redo", [&] { handler.DoRedo(); }, u"a", u"abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Commit comes before the text is emptied, so the following handler has no history to
        // carry over that edit.
        handler.Commit();
        store.Replace(0, store.GetLength(), u"");
        // Builds "a" and "abc" as two levels; the redo case then undoes the second, so its step
        // starts from "a".
        Type(0, u"a");
        handler.BreakInGroupedCommands();
        Paste(1, 1, u"bc");
        // Compared as a std::string, because two char pointers would compare addresses rather than
        // text.
        if (c.name == std::string("a redo")) {
            handler.DoUndo();
        }
        const size_t levels = handler.GetUndoLevelCount();
        failing.fail = true;
        EXPECT_THROW(c.step(), int);
        EXPECT_EQ(Text(), c.text);
        // The failed step must neither lose a level nor add one.
        EXPECT_EQ(handler.GetUndoLevelCount(), levels);
        c.step();
        EXPECT_EQ(Text(), c.after);
        // Undoing everything to the empty text shows that the older groups still fit after the
        // failure and the second try.
        while (handler.CanUndo()) {
            handler.DoUndo();
        }
        EXPECT_EQ(Text(), u"");
    }
    handler.StopFollowing();
    store.RemoveMarkerOwner(&failing);
}

// An undo is taken only while the text is as the recorded change left it;
// text that merely matches at the recorded place is not enough.
TEST_F(UndoTest, UnrecordedEditsDropTheHistoryInsteadOfUndoingAtTheWrongPlace) {
    struct Case {
        const char* name;
        std::function<void(ChunkedArrayTextStore&)> unrecorded;
        bool canUndo;
        std::u16string afterUndo;
    };
    // Each case starts from "ab", where "a" was typed before an existing "b". In the first, "a"
    // still stands at place 0 of "abab", yet the undo is refused. Replacing "a" by "a" is refused
    // as well, while a change of style leaves the undo possible.
    const std::vector<Case> cases = {
        {"the same text put before it", [](auto& s) { s.Replace(0, 0, u"ab"); }, false, u"abab"},
        {"a change after it", [](auto& s) { s.Replace(2, 2, u"c"); }, false, u"abc"},
        {"a replacement by the same text", [](auto& s) { s.Replace(0, 1, u"a"); }, false, u"ab"},
        {"the look of the text only", [](auto& s) { s.NotifyStyleChanged(0, 2); }, true, u"b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handler.Commit();
        store.Replace(0, store.GetLength(), u"b");
        Type(0, u"a");
        c.unrecorded(store);
        EXPECT_EQ(handler.CanUndo(), c.canUndo);
        // Where CanUndo is false, this call leaves the text alone and drops the history, so
        // nothing is left to undo in either kind of case.
        handler.DoUndo();
        EXPECT_EQ(Text(), c.afterUndo);
        EXPECT_FALSE(handler.CanUndo());
    }
}

TEST_F(UndoTest, AnUnrecordedEditBetweenTypingStartsANewGroup) {
    Type(0, u"ab");
    store.Replace(0, 0, u"#");
    // The text is "#ab" by now, so place 3 is its end; the command does not follow the earlier
    // typing, and Post closes the group.
    Type(3, u"c");
    EXPECT_EQ(handler.GetUndoLevelCount(), 2u);
    handler.DoUndo();
    EXPECT_EQ(Text(), u"#ab");
    EXPECT_FALSE(handler.CanUndo()); // the older group would land at the wrong place
}

// A listener told of an undone or redone edit may clear the history.
TEST_F(UndoTest, SurvivesAListenerThatClearsTheHistoryWhileItReplays) {
    struct Clearing : MarkerOwner {
        ChunkedArrayTextStore* PeekAtTextStore() const override { return nullptr; }
        void DidUpdateText(const UpdateInfo&) override {
            // Clears the history on every edit while armed, so also between two commands of one
            // group.
            if (armed != nullptr) {
                armed->Commit();
            }
        }
        MultiLevelUndoCommandHandler* armed = nullptr;
    } clearing;
    store.AddMarkerOwner(&clearing);
    // Both directions run because an undo and a redo take the group from different stacks.
    for (bool undo : {true, false}) {
        SCOPED_TRACE(undo ? "undo" : "redo");
        handler.Commit();
        store.Replace(0, store.GetLength(), u"");
        Paste(0, 0, u"xy");
        Paste(0, 1, u"Z"); // a second command in the same group
        if (!undo) {
            handler.DoUndo();
        }
        // Armed only now, since the edits that set up the case would otherwise clear their own
        // history.
        clearing.armed = &handler;
        if (undo) {
            handler.DoUndo();
            // The first step turns "Zy" back into "xy" and clears the history; the group held by
            // MoveNewestGroup still goes on to remove "xy".
            EXPECT_EQ(Text(), u"");
        } else {
            handler.DoRedo();
            EXPECT_EQ(Text(), u"Zy");
        }
        clearing.armed = nullptr;
        EXPECT_FALSE(handler.CanUndo());
        EXPECT_FALSE(handler.CanRedo());
        // The group's size was subtracted before the replay and is not added again, as the history
        // changed meanwhile.
        EXPECT_EQ(handler.GetCommandCount(), 0u);
        Type(0, u"q"); // the handler goes on working
        handler.DoUndo();
        EXPECT_EQ(Text(), undo ? u"" : u"Zy");
    }
    store.RemoveMarkerOwner(&clearing);
}

TEST_F(UndoTest, UndoAndRedoGiveTheSelectionToShow) {
    const CommandSelection caretAt0{0, 0}, caretAt1{1, 1}, caretAt2{2, 2}, word{0, 2};
    UndoableReplace(&handler, store, 0, 0, u"a", typing, &caretAt0, &caretAt1);
    UndoableReplace(&handler, store, 1, 1, u"b", typing, &caretAt1, &caretAt2);
    // The two typings are one level: its undo gives the selection before "a", its redo the one
    // after "b".
    EXPECT_EQ(handler.DoUndo(), caretAt0);
    EXPECT_EQ(handler.DoRedo(), caretAt2);
    UndoableReplace(&handler, store, 0, 2, u"", u"Cut", &word, &caretAt0);
    EXPECT_EQ(handler.DoUndo(), word);
    // The undo closed the open group, so this typing is a level of its own and does not answer
    // with the selection of the first typing.
    Type(0, u"x"); // posted without selections
    EXPECT_EQ(handler.DoUndo(), std::nullopt);
}

TEST_F(UndoTest, UndoPutsBackCollapsedMarkers) {
    struct PlainOwner : MarkerOwner {
        ChunkedArrayTextStore* PeekAtTextStore() const override { return nullptr; }
    } plain;
    store.AddMarkerOwner(&plain);
    store.Replace(0, 0, u"abc|de");
    Marker first, second;
    store.AddMarker(&first, 0, 4, &plain);
    store.AddMarker(&second, 4, 3, &plain);
    // Removes "c|d" and leaves "abe"; the end of `first` and the start of `second`, both at 4,
    // collapse to 2.
    Paste(2, 5, u"");
    EXPECT_EQ(second.GetStart(), 2u);
    handler.DoUndo();
    EXPECT_EQ(Text(), u"abc|de");
    // Putting the text back does not by itself tell where between 2 and 5 a collapsed edge stood,
    // so this checks that the undo restores it to 4.
    EXPECT_EQ(first.GetEnd(), 4u);
    EXPECT_EQ(second.GetStart(), 4u);
    handler.DoRedo();
    EXPECT_EQ(first.GetEnd(), 2u);
    EXPECT_EQ(second.GetStart(), 2u);
    store.RemoveMarker(&first);
    store.RemoveMarker(&second);
}

// A handler that follows its store carries its history over the edits
// nobody recorded ('|' stands for a unit the owner inserts or removes).
TEST_F(UndoTest, AFollowingHandlerCarriesItsHistoryOverUnrecordedEdits) {
    using Edits = std::function<void(ChunkedArrayTextStore&)>;
    // Each case sets `before`, replaces from..to by `text` as a recorded command, then runs
    // `unrecorded` on the result.
    struct Case {
        const char* name;
        std::u16string before;
        size_t from, to;
        std::u16string text;
        Edits unrecorded;
        std::u16string afterUndo; // empty: the history is dropped
        std::u16string afterRedo;
    };
    // What decides is where the edit falls. In the first case the unit goes in at 7, inside the
    // inserted 3..11, so undo takes it away and redo brings it back. In the last, 2..7 covers the
    // typed "x" at 4..5 and text on both sides of it, so the history is dropped.
    const std::vector<Case> cases = {
        {"a unit put inside what was typed", u"ab.", 3, 3, u" cd. ef.",
         [](auto& s) { s.Replace(7, 7, u"|"); }, u"ab.", u"ab. cd.| ef."},
        {"units put at both ends of what was typed", u"ab.", 3, 3, u" cd.",
         [](auto& s) {
             // The far end goes first, so that 3 is still the start of the typed text for the
             // second edit.
             s.Replace(7, 7, u"|");
             s.Replace(3, 3, u"|");
         },
         u"ab.", u"ab.| cd.|"},
        {"a unit put where a deletion joined two parts", u"ab.|cd.", 2, 5, u"",
         [](auto& s) { s.Replace(2, 2, u"|"); }, u"ab.|cd.", u"ab|d."},
        {"the unit put there and taken away again", u"ab.|cd.", 0, 7, u"",
         [](auto& s) {
             // Everything was deleted, so the unit lands at the very place of the deletion; taking
             // it away again must leave nothing for the redo to bring back.
             s.Replace(0, 0, u"|");
             s.Replace(0, 1, u"");
         },
         u"ab.|cd.", u""},
        {"a unit taken from beside the deleted text", u"ab.|cd.", 4, 7, u"",
         [](auto& s) { s.Replace(3, 4, u""); }, u"ab.|cd.", u"ab."},
        {"units put apart before and after", u"ab. cd. ef.", 4, 7, u"XY",
         [](auto& s) {
             // Neither unit touches "XY" at 4..6. The first moves it to 5..7, and both units stay
             // in the text after the undo and the redo.
             s.Replace(2, 2, u"|");
             s.Replace(9, 9, u"|");
         },
         u"ab|. cd. e|f.", u"ab|. XY e|f."},
        {"several units put in one edit", u"ab. cd. ef.", 3, 3, u" gh. ij.",
         [](auto& s) {
             // The places count in the text before this edit. The recorded insertion fills 3..11,
             // so the units at 4 and 8 go with its undo, while those at 1, 12 and 16 stay.
             InsertAtEach(s, {1, 4, 8, 12, 16}, u'|');
         },
         u"a|b. |cd. |ef.", u"a|b. |gh. |ij. |cd. |ef."},
        {"an edit over what was typed and beyond it", u"ab. cd.", 4, 4, u"x",
         [](auto& s) { s.Replace(2, 7, u"zz"); }, u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new handler for each case; it has no history yet when the text is set, so that edit is
        // not carried.
        MultiLevelUndoCommandHandler following{3, 100};
        following.FollowStore(store);
        store.Replace(0, store.GetLength(), c.before);
        UndoableReplace(&following, store, c.from, c.to, c.text, u"Paste");
        c.unrecorded(store);
        if (c.afterUndo.empty()) {
            EXPECT_FALSE(following.CanUndo());
            continue;
        }
        ASSERT_TRUE(following.CanUndo());
        following.DoUndo();
        EXPECT_EQ(Text(), c.afterUndo);
        ASSERT_TRUE(following.CanRedo());
        following.DoRedo();
        EXPECT_EQ(Text(), c.afterRedo);
    }
}

// Older commands see an edit where their text was before the newer ones,
// and undone ones where it will be when they are redone.
TEST_F(UndoTest, AFollowingHandlerCarriesEveryLevel) {
    MultiLevelUndoCommandHandler following{3, 100};
    following.FollowStore(store);
    store.Replace(0, 0, u"xy ");
    UndoableReplace(&following, store, 3, 3, u"ab.", u"Paste");
    following.BreakInGroupedCommands();
    UndoableReplace(&following, store, 6, 6, u" cd.", u"Paste");
    // Lies before the newer text, which moves from 6 to 7, and inside the older one at 3..6, which
    // takes the unit in.
    store.Replace(4, 4, u"|");
    EXPECT_EQ(Text(), u"xy a|b. cd.");
    following.DoUndo();
    EXPECT_EQ(Text(), u"xy a|b.");
    following.DoUndo();
    EXPECT_EQ(Text(), u"xy ");
    // Made while both commands are undone: the older one is then redone at 4 instead of 3, the
    // newer one at 8.
    store.Replace(0, 0, u"#");
    following.DoRedo();
    following.DoRedo();
    EXPECT_EQ(Text(), u"#xy a|b. cd.");
}

// An edit a listener makes while a group is being undone is not carried.
TEST_F(UndoTest, AFollowingHandlerDropsItsHistoryOnEditsMadeWhileItReplays) {
    struct Editing : MarkerOwner {
        ChunkedArrayTextStore* PeekAtTextStore() const override { return nullptr; }
        void DidUpdateText(const UpdateInfo& info) override {
            if (store != nullptr && info.length > 0) {
                // Disarmed before its own edit, whose notification would otherwise come back here
                // and insert again.
                ChunkedArrayTextStore* s = std::exchange(store, nullptr);
                s->Replace(0, 0, u"|");
            }
        }
        ChunkedArrayTextStore* store = nullptr;
    } editing;
    MultiLevelUndoCommandHandler following{3, 100};
    following.FollowStore(store);
    store.AddMarkerOwner(&editing);
    UndoableReplace(&following, store, 0, 0, u"ab", u"Paste");
    UndoableReplace(&following, store, 0, 2, u"", u"Cut");
    // Set after the two recorded edits, so the listener first acts when the undo puts "ab" back.
    editing.store = &store;
    following.DoUndo();
    EXPECT_EQ(Text(), u"|ab");
    EXPECT_FALSE(following.CanUndo());
    // The undone cut is not kept for redo either, since the listener's edit came between its undo
    // and the end of the replay.
    EXPECT_FALSE(following.CanRedo());
    store.RemoveMarkerOwner(&editing);
}

// The names are shared by the whole process, so the English ones are set again before the test
// ends and other tests find them.
TEST(CommandNames, AreProcessWideInEitherLanguage) {
    EXPECT_EQ(GetCommandNames().typing, u"Typing");
    SetCommandNames(JapaneseCommandNames());
    EXPECT_EQ(GetCommandNames().paste, u"貼り付け");
    EXPECT_EQ(GetCommandNames().dragAndDrop, u"移動");
    SetCommandNames(EnglishCommandNames());
    EXPECT_EQ(GetCommandNames().dragAndDrop, u"Drag and Drop");
}

} // namespace
