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
    fStore.Replace(fAt, fAt + fRemoved.size(), fInserted.data(), fInserted.size(), nullptr,
                   &fCollapsedByDo);
}

void TextReplaceCommand::UnDo() {
    fStore.Replace(fAt, fAt + fInserted.size(), fRemoved.data(), fRemoved.size(), &fCollapsedByDo,
                   &fCollapsedByUndo);
}

void TextReplaceCommand::ReDo() {
    fStore.Replace(fAt, fAt + fRemoved.size(), fInserted.data(), fInserted.size(),
                   &fCollapsedByUndo, &fCollapsedByDo);
}

bool TextReplaceCommand::TextIs(size_t at, const std::u16string& text) const {
    return at + text.size() <= fStore.GetLength() && fStore.GetText(at, at + text.size()) == text;
}

bool TextReplaceCommand::CanUnDo() const {
    return TextIs(fAt, fInserted);
}

bool TextReplaceCommand::CanReDo() const {
    return TextIs(fAt, fRemoved);
}

bool TextReplaceCommand::Absorb(const Command& next) {
    auto* more = dynamic_cast<const TextReplaceCommand*>(&next);
    if (more == nullptr || &more->fStore != &fStore || more->GetName() != GetName() ||
        !more->fRemoved.empty() || more->fAt != fAt + fInserted.size()) {
        return false;
    }
    fInserted += more->fInserted;
    return true;
}

void UndoableReplace(MultiLevelUndoCommandHandler* handler, ChunkedArrayTextStore& store,
                     size_t from, size_t to, std::u16string_view text,
                     std::u16string_view commandName) {
    auto command = std::make_unique<TextReplaceCommand>(
        store, from, store.GetText(from, to), std::u16string(text), std::u16string(commandName));
    command->Do();
    if (handler != nullptr) {
        handler->BreakInGroupedCommandsIfDifferentCommand(commandName);
        handler->Post(std::move(command));
    }
}
