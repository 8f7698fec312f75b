#pragma once
// The undoable replacement of a range of a text store. Undo puts back the
// text and the ranges of the markers the replacement collapsed, so that text
// and markers are as they were; redo does the same the other way. Each side
// is taken only while the store's text is in the state the command left it
// in (or found it in), so that a change nobody recorded is never undone at
// the wrong place.

#include "platform/led/command.h"
#include "platform/led/markertree.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class ChunkedArrayTextStore;
class MultiLevelUndoCommandHandler;

class TextReplaceCommand : public Command {
public:
    TextReplaceCommand(ChunkedArrayTextStore& store, size_t at, std::u16string removed,
                       std::u16string inserted, std::u16string name);

    // Makes the change the first time; throws, changing nothing, when vetoed.
    virtual void Do();
    void UnDo() override;
    void ReDo() override;
    void TakeBack() override;
    // The change is in the text after Do failed and TakeBack.
    bool LeftItsChange() const;
    bool CanUnDo() const override;
    bool CanReDo() const override;
    bool Follows(const Command& previous) const override;
    // An edit in or right beside the command's text (at most one unit
    // away) is taken in; one apart from it is passed on; one that reaches
    // farther into or over the command's text is a conflict.
    Carry CarryOver(CarriedEdit& edit, bool done) override;
    void TakeTextState(uint64_t state, bool done) override;
    bool Absorb(const Command& next) override;

    size_t GetAt() const { return fAt; }
    const std::u16string& GetInserted() const { return fInserted; }

private:
    // The store's edits, with Replace's `restore` and `state`.
    void Change(const MarkerPositions* restore, uint64_t* state);
    void Unchange(uint64_t* state);

    ChunkedArrayTextStore& fStore;
    size_t fAt;
    std::u16string fRemoved;
    std::u16string fInserted;
    MarkerPositions fCollapsedByDo;
    MarkerPositions fCollapsedByUndo;
    uint64_t fStateBefore = 0;
    uint64_t fStateAfter = 0;
    // Which of the two edits a listener failed after it went in.
    enum class Failed { kNothing, kChange, kUnchange };
    Failed fFailed = Failed::kNothing;
};

// Makes the command's change and posts it to `handler` (none: the change is
// not recorded), in a new group unless the newest has its name. A change
// that failed after it went in is taken back; a vetoed one, or one taken
// back, is not posted, and the failure passes on.
void DoAndPost(MultiLevelUndoCommandHandler* handler, std::unique_ptr<TextReplaceCommand> command);

// Replaces [from, to) by `text` and posts the change, under `commandName`, to
// `handler` (none: the change is not recorded). A vetoed change is not posted.
// `selections`, when given, are the selection before and after the change.
void UndoableReplace(MultiLevelUndoCommandHandler* handler, ChunkedArrayTextStore& store,
                     size_t from, size_t to, std::u16string_view text,
                     std::u16string_view commandName,
                     const CommandSelection* selectionBefore = nullptr,
                     const CommandSelection* selectionAfter = nullptr);
