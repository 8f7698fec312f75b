#include "platform/led/multilevelundocommandhandler.h"

#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/commandnames.h"
#include "platform/led/marker.h"
#include "platform/led/markerowner.h"
#include "platform/led/textreplacecommand.h"

#include <gtest/gtest.h>

namespace {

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
    ChunkedArrayTextStore store{4};
    VetoingOwner owner{store};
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
    EXPECT_EQ(handler.GetUndoLevelCount(), 3u);
    while (handler.CanUndo()) {
        handler.DoUndo();
    }
    EXPECT_EQ(Text(), u"xx");
}

TEST_F(UndoTest, DropsOldGroupsBeyondTheCommandBuffer) {
    MultiLevelUndoCommandHandler small(10, 3);
    for (int group = 0; group < 3; ++group) {
        small.BreakInGroupedCommands();
        for (int i = 0; i < 2; ++i) {
            UndoableReplace(&small, store, 0, 0, u"x", u"Paste"); // not contiguous: not folded
        }
    }
    EXPECT_EQ(small.GetUndoLevelCount(), 1u); // the newest group stays whole
    EXPECT_EQ(small.GetCommandCount(), 2u);
    small.DoUndo();
    EXPECT_EQ(Text(), u"xxxx");
}

TEST_F(UndoTest, CommitDropsAllHistory) {
    Type(0, u"abc");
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
    EXPECT_THROW(Paste(0, 1, u"Z"), int);
    EXPECT_EQ(handler.GetUndoCmdName(), typing);
    EXPECT_THROW(handler.DoUndo(), int);
    EXPECT_EQ(Text(), u"ab");
    owner.veto = false;
    handler.DoUndo();
    EXPECT_EQ(Text(), u"");
}

TEST_F(UndoTest, HistoryChangedBehindItsBackIsDropped) {
    Type(0, u"abc");
    store.Replace(0, 1, u"Q"); // not recorded
    EXPECT_FALSE(handler.CanUndo());
    handler.DoUndo();
    EXPECT_EQ(Text(), u"Qbc");
    EXPECT_EQ(handler.GetUndoLevelCount(), 0u);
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
    Paste(2, 5, u"");
    EXPECT_EQ(second.GetStart(), 2u);
    handler.DoUndo();
    EXPECT_EQ(Text(), u"abc|de");
    EXPECT_EQ(first.GetEnd(), 4u);
    EXPECT_EQ(second.GetStart(), 4u);
    handler.DoRedo();
    EXPECT_EQ(first.GetEnd(), 2u);
    EXPECT_EQ(second.GetStart(), 2u);
    store.RemoveMarker(&first);
    store.RemoveMarker(&second);
}

TEST(CommandNames, AreProcessWideInEitherLanguage) {
    EXPECT_EQ(GetCommandNames().typing, u"Typing");
    SetCommandNames(JapaneseCommandNames());
    EXPECT_EQ(GetCommandNames().paste, u"貼り付け");
    EXPECT_EQ(GetCommandNames().dragAndDrop, u"移動");
    SetCommandNames(EnglishCommandNames());
    EXPECT_EQ(GetCommandNames().dragAndDrop, u"Drag and Drop");
}

} // namespace
