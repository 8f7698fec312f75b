#include "platform/led/textreplacecommand.h"

#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/multilevelundocommandhandler.h"

#include <memory>

TextReplaceCommand::TextReplaceCommand(ChunkedArrayTextStore& store, size_t at,
                                       std::u16string removed, std::u16string inserted,
                                       std::u16string name)
    : Command(std::move(name)), fStore(store), fAt(at), fRemoved(std::move(removed)),
      fInserted(std::move(inserted)) {}

void TextReplaceCommand::Do() {
    fStateBefore = fStore.GetTextState();
    uint64_t state = 0;
    fStore.Replace(fAt, fAt + fRemoved.size(), fInserted.data(), fInserted.size(), nullptr,
                   &fCollapsedByDo, &state);
    fStateAfter = state;
}

void TextReplaceCommand::UnDo() {
    uint64_t state = fStateBefore;
    fStore.Replace(fAt, fAt + fInserted.size(), fRemoved.data(), fRemoved.size(), &fCollapsedByDo,
                   &fCollapsedByUndo, &state);
}

void TextReplaceCommand::ReDo() {
    uint64_t state = fStateAfter;
    fStore.Replace(fAt, fAt + fRemoved.size(), fInserted.data(), fInserted.size(),
                   &fCollapsedByUndo, &fCollapsedByDo, &state);
}

bool TextReplaceCommand::CanUnDo() const {
    return fStore.GetTextState() == fStateAfter;
}

bool TextReplaceCommand::CanReDo() const {
    return fStore.GetTextState() == fStateBefore;
}

bool TextReplaceCommand::Follows(const Command& previous) const {
    auto* before = dynamic_cast<const TextReplaceCommand*>(&previous);
    return before == nullptr || &before->fStore != &fStore || before->fStateAfter == fStateBefore;
}

bool TextReplaceCommand::Absorb(const Command& next) {
    auto* more = dynamic_cast<const TextReplaceCommand*>(&next);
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

void UndoableReplace(MultiLevelUndoCommandHandler* handler, ChunkedArrayTextStore& store,
                     size_t from, size_t to, std::u16string_view text,
                     std::u16string_view commandName, const CommandSelection* selectionBefore,
                     const CommandSelection* selectionAfter) {
    auto command = std::make_unique<TextReplaceCommand>(
        store, from, store.GetText(from, to), std::u16string(text), std::u16string(commandName));
    command->Do();
    if (selectionBefore != nullptr && selectionAfter != nullptr) {
        command->SetSelections(*selectionBefore, *selectionAfter);
    }
    if (handler != nullptr) {
        handler->BreakInGroupedCommandsIfDifferentCommand(commandName);
        handler->Post(std::move(command));
    }
}
