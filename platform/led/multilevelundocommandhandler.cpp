/*
 * Keeps recorded edits as two stacks of command groups, done and undone, and moves the newest
 * group from one to the other as it is undone or redone. Post adds to the open group or starts a
 * new one, empties the undone stack and trims the oldest groups. DoUndo and DoRedo share
 * MoveNewestGroup, which takes the group out, runs it through Replay and keeps it only if
 * fHistoryChanges stayed the same meanwhile. Edits nobody recorded come in through CarryOver,
 * which adjusts the commands or drops everything with Commit.
 */
#include "platform/led/multilevelundocommandhandler.h"

#include "platform/led/undohistoryfollower.h"

#include <algorithm>
#include <utility>

MultiLevelUndoCommandHandler::MultiLevelUndoCommandHandler(size_t maxUndoLevels,
                                                           size_t maxCmdsInBuffer)
    : fMaxUndoLevels(maxUndoLevels), fMaxCmdsInBuffer(maxCmdsInBuffer) {}

// Defaulted here because deleting the follower needs the complete UndoHistoryFollower, which the
// header only declares.
MultiLevelUndoCommandHandler::~MultiLevelUndoCommandHandler() = default;

void MultiLevelUndoCommandHandler::FollowStore(ChunkedArrayTextStore& store) {
    fFollower = std::make_unique<UndoHistoryFollower>(*this, store);
}

void MultiLevelUndoCommandHandler::StopFollowing() {
    fFollower.reset();
}

const MarkerOwner* MultiLevelUndoCommandHandler::GetFollower() const {
    return fFollower.get();
}

void MultiLevelUndoCommandHandler::BeginOwnEdit() {
    if (fFollower)
        fFollower->ExpectOwnEdit(true);
}

void MultiLevelUndoCommandHandler::EndOwnEdit() {
    if (fFollower)
        fFollower->ExpectOwnEdit(false);
}

bool MultiLevelUndoCommandHandler::DescribesText() const {
    // An empty stack has nothing to contradict the text, so a handler without history gives true.
    return (fDone.empty() || CanUndo()) && (fUndone.empty() || CanRedo());
}

void MultiLevelUndoCommandHandler::CarryOver(CarriedEdit edit, uint64_t state) {
    if (!HasHistory())
        return;
    // Done commands from the newest back, then the undone ones in the order
    // they would be redone, each seeing the edit where it sees the text.
    CarriedEdit seen = edit;
    Command::Carry carried = Command::Carry::kPassedOn;
    // True only for kPassedOn: all_of stops at the first command with any other result, and the
    // loop over the groups then breaks too.
    auto carry = [&](Command& command, bool done) {
        carried = command.CarryOver(seen, done);
        return carried == Command::Carry::kPassedOn;
    };
    for (auto group = fDone.rbegin(); group != fDone.rend(); ++group) {
        if (!std::all_of(group->rbegin(), group->rend(),
                         [&](const auto& command) { return carry(*command, true); }))
            break;
    }
    if (carried != Command::Carry::kConflict) {
        // The undone commands start from the edit as it was given, not from what the walk through
        // the done ones left in `seen`.
        seen = std::move(edit);
        carried = Command::Carry::kPassedOn;
        for (auto group = fUndone.rbegin(); group != fUndone.rend(); ++group) {
            if (!std::all_of(group->begin(), group->end(),
                             [&](const auto& command) { return carry(*command, false); }))
                break;
        }
    }
    if (carried == Command::Carry::kConflict) {
        Commit();
        return;
    }
    // Only the commands bordering on the present text take the new state: the last one done and
    // the first to redo, the same two that CanUndo and CanRedo ask.
    if (!fDone.empty())
        fDone.back().back()->TakeTextState(state, true);
    if (!fUndone.empty())
        fUndone.back().front()->TakeTextState(state, false);
}

void MultiLevelUndoCommandHandler::Post(std::unique_ptr<Command> command) {
    // Counted before any return, so a replay under way notices even a post that records nothing.
    ++fHistoryChanges;
    for (const Group& group : fUndone) {
        fCommandCount -= group.size();
    }
    fUndone.clear();
    if (fMaxUndoLevels == 0 || command == nullptr) {
        return;
    }
    // Must come before Absorb, so that a command that does not follow the last one is not folded
    // into it.
    if (fGroupOpen && !fDone.empty() && !command->Follows(*fDone.back().back())) {
        fGroupOpen = false;
    }
    // A folded command adds nothing to fCommandCount, so there is nothing to trim.
    if (fGroupOpen && !fDone.empty() && fDone.back().back()->Absorb(*command)) {
        return;
    }
    if (!fGroupOpen || fDone.empty()) {
        fDone.emplace_back();
        fGroupOpen = true;
    }
    fDone.back().push_back(std::move(command));
    ++fCommandCount;
    Trim();
}

void MultiLevelUndoCommandHandler::Trim() {
    // Groups go whole. With a limit of 3 commands and groups of 2, the fourth command makes the
    // count 4, and dropping the older group leaves 2.
    while (fDone.size() > fMaxUndoLevels ||
           (fCommandCount > fMaxCmdsInBuffer && fDone.size() > 1)) {
        fCommandCount -= fDone.front().size();
        fDone.pop_front();
    }
}

void MultiLevelUndoCommandHandler::BreakInGroupedCommands() {
    fGroupOpen = false;
}

void MultiLevelUndoCommandHandler::BreakInGroupedCommandsIfDifferentCommand(
    std::u16string_view name) {
    if (fDone.empty() || fDone.back().front()->GetName() != name) {
        fGroupOpen = false;
    }
}

bool MultiLevelUndoCommandHandler::CanUndo() const {
    return !fDone.empty() && fDone.back().back()->CanUnDo();
}

bool MultiLevelUndoCommandHandler::CanRedo() const {
    return !fUndone.empty() && fUndone.back().front()->CanReDo();
}

std::u16string MultiLevelUndoCommandHandler::GetUndoCmdName() const {
    return fDone.empty() ? std::u16string() : fDone.back().front()->GetName();
}

std::u16string MultiLevelUndoCommandHandler::GetRedoCmdName() const {
    return fUndone.empty() ? std::u16string() : fUndone.back().front()->GetName();
}

void MultiLevelUndoCommandHandler::Replay(Group& group, bool undo) {
    // Undo runs the group backwards, redo forwards; a throwing command takes
    // its own edit back and has the commands before it (in that order)
    // reverted before the exception passes.
    const size_t count = group.size();
    // Step k in replay order. For 3 commands, an undo maps steps 0, 1, 2 to indexes 2, 1, 0, and a
    // redo leaves them as they are.
    auto at = [&](size_t k) -> Command& { return *group[undo ? count - 1 - k : k]; };
    auto step = [&](size_t k, bool forward) {
        Command& command = at(k);
        const OwnEdit own(this);
        // Going forward in an undo, or backward in a redo, calls UnDo; the other two combinations
        // call ReDo.
        if (forward == undo) {
            command.UnDo();
        } else {
            command.ReDo();
        }
    };
    for (size_t k = 0; k < count; ++k) {
        try {
            step(k, true);
        } catch (...) {
            try {
                TakeBack(at(k));
                // Reverts from step k - 1 down to 0; when the first step fails, the loop does not
                // run.
                for (size_t j = k; j-- > 0;) {
                    step(j, false);
                }
            } catch (...) {
                // The text is now somewhere between two recorded states, so no command can be
                // relied on to fit it.
                Commit();
            }
            // Rethrows the failure of the step itself, not one met while reverting.
            throw;
        }
    }
}

std::optional<CommandSelection>
MultiLevelUndoCommandHandler::MoveNewestGroup(std::deque<Group>& from, std::deque<Group>& to,
                                              bool undo) {
    if (from.empty()) {
        return std::nullopt;
    }
    if (!(undo ? CanUndo() : CanRedo())) {
        Commit();
        return std::nullopt;
    }
    // A command posted later must not join the group that becomes the newest once this one is
    // gone.
    fGroupOpen = false;
    // The group is held here while it runs: the listeners of its edits may
    // clear the history or post to it, and the commands must outlive that.
    Group group = std::move(from.back());
    from.pop_back();
    fCommandCount -= group.size();
    const uint64_t changes = fHistoryChanges;
    // Kept only when nobody changed the history meanwhile.
    auto keepIn = [&](std::deque<Group>& place) {
        // After a Commit or Post the group no longer fits the stacks; it is then destroyed on
        // return.
        if (changes == fHistoryChanges) {
            fCommandCount += group.size();
            place.push_back(std::move(group));
        }
    };
    try {
        fReplaying = true;
        Replay(group, undo);
        fReplaying = false;
    } catch (...) {
        fReplaying = false;
        keepIn(from);
        throw;
    }
    // Read before keepIn, which may move the commands out of `group`.
    std::optional<CommandSelection> selection =
        undo ? group.front()->GetSelectionBefore() : group.back()->GetSelectionAfter();
    keepIn(to);
    return selection;
}

std::optional<CommandSelection> MultiLevelUndoCommandHandler::DoUndo() {
    return MoveNewestGroup(fDone, fUndone, true);
}

std::optional<CommandSelection> MultiLevelUndoCommandHandler::DoRedo() {
    return MoveNewestGroup(fUndone, fDone, false);
}

void MultiLevelUndoCommandHandler::TakeBack(Command& command) {
    // Restores the earlier value rather than false, since Replay calls this while fReplaying is
    // already true.
    const bool replaying = std::exchange(fReplaying, true);
    try {
        const OwnEdit own(this);
        command.TakeBack();
    } catch (...) {
        fReplaying = replaying;
        throw;
    }
    fReplaying = replaying;
}

void MultiLevelUndoCommandHandler::Commit() {
    ++fHistoryChanges;
    fDone.clear();
    fUndone.clear();
    fGroupOpen = false;
    fCommandCount = 0;
}
