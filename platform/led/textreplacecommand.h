#pragma once
// The undoable replacement of a range of a text store. Undo puts back the
// text and the ranges of the markers the replacement collapsed, so that text
// and markers are as they were; redo does the same the other way.

#include "platform/led/command.h"
#include "platform/led/markertree.h"

#include <string>
#include <string_view>

class ChunkedArrayTextStore;
class MultiLevelUndoCommandHandler;

class TextReplaceCommand : public Command {
public:
    TextReplaceCommand(ChunkedArrayTextStore& store, size_t at, std::u16string removed,
                       std::u16string inserted, std::u16string name);

    // Makes the change the first time; throws, changing nothing, when vetoed.
    void Do();
    void UnDo() override;
    void ReDo() override;
    bool CanUnDo() const override;
    bool CanReDo() const override;
    bool Absorb(const Command& next) override;

private:
    bool TextIs(size_t at, const std::u16string& text) const;

    ChunkedArrayTextStore& fStore;
    size_t fAt;
    std::u16string fRemoved;
    std::u16string fInserted;
    MarkerPositions fCollapsedByDo;
    MarkerPositions fCollapsedByUndo;
};

// Replaces [from, to) by `text` and posts the change, under `commandName`, to
// `handler` (none: the change is not recorded). A vetoed change is not posted.
void UndoableReplace(MultiLevelUndoCommandHandler* handler, ChunkedArrayTextStore& store,
                     size_t from, size_t to, std::u16string_view text,
                     std::u16string_view commandName);
