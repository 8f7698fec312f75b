#pragma once
// Multi-level undo: commands posted one after another form a group (an undo
// level) until the group is broken; Undo takes back the newest group, Redo
// puts back the newest undone one.
//
// A command that does not follow the one before it (something not recorded
// changed the text in between) starts a new group.
//
// The handler survives what it notifies: a listener of an undone or redone
// edit may clear the history (Commit) or post new commands meanwhile.
//
// A handler that follows its store (FollowStore) carries the history over
// the edits nobody recorded (a document restructuring its own text): a
// command keeps its text where such an edit moved it, and takes in an edit
// made in or right beside its text, so that undoing it takes that edit
// back too. Only an edit that reaches farther over a command's text, or
// one made while a command is being undone or redone, drops the history.
// A handler that does not follow its store drops a group whose text was
// changed behind its back when it comes to undo it.
//
// Limits: at most `maxUndoLevels` groups are kept, and the oldest groups are
// dropped while more than `maxCmdsInBuffer` commands are kept; the newest
// group is never cut, so a single group may hold more. Commands that continue
// the one before (typing on at the end of what was typed) are folded into it
// and count once.

#include "platform/led/command.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ChunkedArrayTextStore;
class MarkerOwner;
class UndoHistoryFollower;

class MultiLevelUndoCommandHandler {
public:
    MultiLevelUndoCommandHandler(size_t maxUndoLevels, size_t maxCmdsInBuffer);
    ~MultiLevelUndoCommandHandler();
    MultiLevelUndoCommandHandler(const MultiLevelUndoCommandHandler&) = delete;
    MultiLevelUndoCommandHandler& operator=(const MultiLevelUndoCommandHandler&) = delete;

    // Every command posted here then changes `store`, which must outlive
    // the handler or StopFollowing.
    void FollowStore(ChunkedArrayTextStore& store);
    void StopFollowing();
    // What hears of the store's edits for the handler; null when it follows none.
    const MarkerOwner* GetFollower() const;
    // Around a recorded command's own change of the followed store.
    void BeginOwnEdit();
    void EndOwnEdit();
    // While a group is being undone or redone.
    bool IsReplaying() const { return fReplaying; }
    bool HasHistory() const { return !fDone.empty() || !fUndone.empty(); }
    // Whether the newest done and undone commands meet the text as it is.
    bool DescribesText() const;
    // Moves the history over an edit nobody recorded, made to the text as
    // the history left it; `state` is the text state it made.
    void CarryOver(CarriedEdit edit, uint64_t state);

    // Records a change that has been made; drops everything that could be redone.
    void Post(std::unique_ptr<Command> command);
    // Starts a new group with the next command.
    void BreakInGroupedCommands();
    void BreakInGroupedCommandsIfDifferentCommand(std::u16string_view name);

    bool CanUndo() const;
    bool CanRedo() const;
    // Names of the groups that Undo and Redo would take back or put back
    // (the name of their first command); empty when there is none.
    std::u16string GetUndoCmdName() const;
    std::u16string GetRedoCmdName() const;
    // A group whose text was changed behind its back is dropped with all the
    // history instead. When a command throws (a veto, or a listener's
    // failure once its edit went in, which it takes back), the group's
    // commands already taken back are put back again and the exception
    // passes on.
    // They return the selection to show afterwards when the group's commands
    // carry one: before the group's first change after an undo, after its
    // last after a redo.
    std::optional<CommandSelection> DoUndo();
    std::optional<CommandSelection> DoRedo();
    // Drops all history.
    void Commit();
    // Command::TakeBack of a command whose edit failed once it was in the
    // text (one being done, or replayed), as the handler's own edit and,
    // like an undo, while IsReplaying.
    void TakeBack(Command& command);

    // Levels that Undo can take back.
    size_t GetUndoLevelCount() const { return fDone.size(); }
    size_t GetCommandCount() const { return fCommandCount; }

private:
    using Group = std::vector<std::unique_ptr<Command>>;

    void Trim();
    void Replay(Group& group, bool undo);
    std::optional<CommandSelection> MoveNewestGroup(std::deque<Group>& from, std::deque<Group>& to,
                                                    bool undo);

    size_t fMaxUndoLevels;
    size_t fMaxCmdsInBuffer;
    std::deque<Group> fDone;   // oldest first
    std::deque<Group> fUndone; // newest undone last
    bool fGroupOpen = false;
    size_t fCommandCount = 0;
    uint64_t fHistoryChanges = 0; // counts every Commit and Post
    bool fReplaying = false;
    std::unique_ptr<UndoHistoryFollower> fFollower;
};

// Marks a recorded command's own change of the store its handler follows.
class OwnEdit {
public:
    explicit OwnEdit(MultiLevelUndoCommandHandler* handler) : fHandler(handler) {
        if (fHandler)
            fHandler->BeginOwnEdit();
    }
    ~OwnEdit() {
        if (fHandler)
            fHandler->EndOwnEdit();
    }
    OwnEdit(const OwnEdit&) = delete;
    OwnEdit& operator=(const OwnEdit&) = delete;

private:
    MultiLevelUndoCommandHandler* fHandler;
};
