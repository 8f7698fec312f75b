/*
 * Carries out, reverses and repeats one replacement in a text store, keeping both texts so that
 * either can be put where the other lies. Do, UnDo and ReDo go through Change and Unchange, which
 * hand the store the marker positions saved by the opposite edit and collect those the new edit
 * collapses. State numbers noted before and after the change tie the command to one moment of the
 * text, and undo, redo, taking back and merging depend on them. The free functions at the end run
 * a command and post it once its change is in the text.
 */
#include "platform/led/textreplacecommand.h"

#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/multilevelundocommandhandler.h"

#include <memory>
#include <utility>

TextReplaceCommand::TextReplaceCommand(ChunkedArrayTextStore& store, size_t at,
                                       std::u16string removed, std::u16string inserted,
                                       std::u16string name)
    : Command(std::move(name)), fStore(store), fAt(at), fRemoved(std::move(removed)),
      fInserted(std::move(inserted)) {}

void TextReplaceCommand::Change(const MarkerPositions* restore, uint64_t* state) {
    fStore.Replace(fAt, fAt + fRemoved.size(), fInserted.data(), fInserted.size(), restore,
                   &fCollapsedByDo, state);
}

// The range is measured by what lies there now: if Change replaced "ab" at 3 by "xyz", it edited
// [3, 5), and this edits [3, 6).
void TextReplaceCommand::Unchange(uint64_t* state) {
    fStore.Replace(fAt, fAt + fInserted.size(), fRemoved.data(), fRemoved.size(), &fCollapsedByDo,
                   &fCollapsedByUndo, state);
}

void TextReplaceCommand::Do() {
    fStateBefore = fStore.GetTextState();
    fFailed = Failed::kNothing;
    // Still 0 after a throw means the edit never went in, so there is nothing to take back.
    uint64_t state = 0;
    try {
        Change(nullptr, &state);
    } catch (...) {
        // The store names the new state once the edit is in the text.
        if (state != 0) {
            fStateAfter = state;
            fFailed = Failed::kChange;
        }
        throw;
    }
    fStateAfter = state;
}

void TextReplaceCommand::UnDo() {
    fFailed = Failed::kNothing;
    // The text gets back the number it had before the change, so an older command that ended in
    // that state can be undone next.
    uint64_t state = fStateBefore;
    try {
        Unchange(&state);
    } catch (...) {
        // A veto leaves the text in fStateAfter; finding fStateBefore here means the undo went in
        // before the failure.
        if (fStore.GetTextState() == fStateBefore)
            fFailed = Failed::kUnchange;
        throw;
    }
}

void TextReplaceCommand::ReDo() {
    fFailed = Failed::kNothing;
    uint64_t state = fStateAfter;
    try {
        Change(&fCollapsedByUndo, &state);
    } catch (...) {
        if (fStore.GetTextState() == fStateAfter)
            fFailed = Failed::kChange;
        throw;
    }
}

void TextReplaceCommand::TakeBack() {
    // Cleared before the edit below, so that a second call does nothing even if that edit throws.
    const Failed failed = std::exchange(fFailed, Failed::kNothing);
    // Not when a listener edited the text after the failed edit: then the
    // command no longer knows where its text lies.
    if (failed == Failed::kChange && fStore.GetTextState() == fStateAfter) {
        uint64_t state = fStateBefore;
        Unchange(&state);
    } else if (failed == Failed::kUnchange && fStore.GetTextState() == fStateBefore) {
        uint64_t state = fStateAfter;
        Change(&fCollapsedByUndo, &state);
    }
}

bool TextReplaceCommand::LeftItsChange() const {
    // fStateAfter is still 0 when Do was vetoed or has not run. After a successful TakeBack the
    // text is in fStateBefore, so this is false again.
    return fStateAfter != 0 && fStore.GetTextState() == fStateAfter;
}

bool TextReplaceCommand::CanUnDo() const {
    return fStore.GetTextState() == fStateAfter;
}

bool TextReplaceCommand::CanReDo() const {
    return fStore.GetTextState() == fStateBefore;
}

bool TextReplaceCommand::Follows(const Command& previous) const {
    auto* before = dynamic_cast<const TextReplaceCommand*>(&previous);
    // State numbers compare only within one store, so a command of another kind or on another
    // store counts as followed.
    return before == nullptr || &before->fStore != &fStore || before->fStateAfter == fStateBefore;
}

namespace {

// Where an edit of [from, to) by `length` units moves a marker's position
// (the store's rule, chunkedarraytextstore.h).
size_t MovedPosition(size_t p, const CarriedEdit& edit) {
    // With [4, 8) replaced by two units, 4 stays, 6 and 8 become 4, and 10 becomes 8.
    if (p <= edit.from)
        return p;
    if (p <= edit.to)
        return edit.from;
    return p - (edit.to - edit.from) + edit.inserted.size();
}

void MovePositions(MarkerPositions& positions, const CarriedEdit& edit) {
    for (MarkerPosition& position : positions) {
        position.start = MovedPosition(position.start, edit);
        position.end = MovedPosition(position.end, edit);
    }
}

} // namespace

Command::Carry TextReplaceCommand::CarryOver(CarriedEdit& edit, bool done) {
    // The command's text in the text the edit was made in, and what takes
    // its place when the command is undone (redone).
    std::u16string& here = done ? fInserted : fRemoved;
    std::u16string& there = done ? fRemoved : fInserted;
    MarkerPositions& herePositions = done ? fCollapsedByUndo : fCollapsedByDo;
    MarkerPositions& therePositions = done ? fCollapsedByDo : fCollapsedByUndo;
    const size_t end = fAt + here.size();
    // At least one untouched unit lies between the edit and the command. The edit passes on
    // unchanged because places before the command are the same on both of its sides.
    if (edit.to < fAt) {
        MovePositions(herePositions, edit);
        MovePositions(therePositions, edit);
        fAt = fAt + edit.inserted.size() - (edit.to - edit.from);
        return Carry::kPassedOn;
    }
    if (edit.from > end) {
        MovePositions(herePositions, edit);
        // This may wrap below zero when `here` is the shorter text, and the unsigned subtractions
        // still come out right: with 2 units here and 5 there, an edit at 20 moves to 23. Only
        // then does it fit the positions of the other side.
        const size_t shift = here.size() - there.size();
        edit.from -= shift;
        edit.to -= shift;
        MovePositions(therePositions, edit);
        return Carry::kPassedOn;
    }
    // One is added instead of subtracted so that nothing wraps at 0. With fAt 6, an edit from 5 is
    // taken in and one from 4 conflicts.
    if (edit.from + 1 < fAt || edit.to > end + 1)
        return Carry::kConflict;
    // What the edit removed around the command's text belongs to both
    // sides of the command from now on.
    const std::u16string before = edit.removed.substr(0, fAt > edit.from ? fAt - edit.from : 0);
    const std::u16string after =
        edit.to > end ? edit.removed.substr(end - edit.from) : std::u16string();
    // Say the command put "abc" for "q" at 6 and the edit replaces "xa" at [5, 7) by "Z": `before`
    // is "x", `here` becomes "Zbc", `there` becomes "xq" and fAt becomes 5.
    const size_t start = std::min(fAt, edit.from);
    std::u16string edited = before + here + after;
    edited.replace(edit.from - start, edit.to - edit.from, edit.inserted);
    // The other side's positions stay, since its text is only described more widely, not changed.
    MovePositions(herePositions, edit);
    here = std::move(edited);
    there = before + there + after;
    fAt = start;
    return Carry::kTakenIn;
}

void TextReplaceCommand::TakeTextState(uint64_t state, bool done) {
    (done ? fStateAfter : fStateBefore) = state;
}

bool TextReplaceCommand::Absorb(const Command& next) {
    auto* more = dynamic_cast<const TextReplaceCommand*>(&next);
    // Only a pure insertion that continues this one is merged: "ab" at 4 takes in "c" at 6, but
    // not at 5.
    if (more == nullptr || &more->fStore != &fStore || more->GetName() != GetName() ||
        !more->fRemoved.empty() || more->fAt != fAt + fInserted.size() ||
        more->fStateBefore != fStateAfter) {
        return false;
    }
    fInserted += more->fInserted;
    fStateAfter = more->fStateAfter;
    TakeSelectionAfter(next);
    return true;
}

void DoAndPost(MultiLevelUndoCommandHandler* handler, std::unique_ptr<TextReplaceCommand> command) {
    auto post = [&] {
        if (handler != nullptr) {
            // The name is read before the command is moved away, and the group is broken before
            // Post so that the command lands in the right one.
            handler->BreakInGroupedCommandsIfDifferentCommand(command->GetName());
            handler->Post(std::move(command));
        }
    };
    try {
        const OwnEdit own(handler);
        command->Do();
    } catch (...) {
        try {
            if (handler != nullptr)
                handler->TakeBack(*command);
            else
                command->TakeBack();
        } catch (...) {
            // The first failure is the one to report.
        }
        // A change that could not be taken back stays undoable.
        if (command->LeftItsChange())
            post();
        // The inner handler has ended by now, so this passes on the failure of Do.
        throw;
    }
    post();
}

void UndoableReplace(MultiLevelUndoCommandHandler* handler, ChunkedArrayTextStore& store,
                     size_t from, size_t to, std::u16string_view text,
                     std::u16string_view commandName, const CommandSelection* selectionBefore,
                     const CommandSelection* selectionAfter) {
    // The old text is read before the edit, while it is still in the store.
    auto command = std::make_unique<TextReplaceCommand>(
        store, from, store.GetText(from, to), std::u16string(text), std::u16string(commandName));
    if (selectionBefore != nullptr && selectionAfter != nullptr) {
        command->SetSelections(*selectionBefore, *selectionAfter);
    }
    DoAndPost(handler, std::move(command));
}
