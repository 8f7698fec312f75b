#pragma once
// One undoable change, kept and replayed by a MultiLevelUndoCommandHandler.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// An edit of the text that no command recorded, as one command of the
// history sees it: [from, to) of the text as the command leaves it (a done
// command) or finds it (an undone one), `removed` from there and `inserted`
// in its place.
struct CarriedEdit {
    size_t from = 0;
    size_t to = 0;
    std::u16string removed;
    std::u16string inserted;
};

// A selection to put back when a change is undone or redone.
struct CommandSelection {
    size_t start = 0;
    size_t end = 0;
    bool operator==(const CommandSelection&) const = default;
};

class Command {
public:
    explicit Command(std::u16string name) : fName(std::move(name)) {}
    virtual ~Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // The name the undo and redo menu items show.
    const std::u16string& GetName() const { return fName; }

    virtual void UnDo() = 0;
    virtual void ReDo() = 0;
    // After the command's last edit failed once it was in the text (a
    // listener threw): puts the text back as the edit found it. Nothing
    // when no edit went in. See MultiLevelUndoCommandHandler::TakeBack.
    virtual void TakeBack() {}
    // False when what the command changed has been changed behind its back,
    // so that undoing (redoing) it would damage the text.
    virtual bool CanUnDo() const { return true; }
    virtual bool CanReDo() const { return true; }
    // False when something not recorded changed the text between `previous`
    // and this command, so that they cannot be taken back together.
    virtual bool Follows(const Command& previous) const {
        (void)previous;
        return true;
    }
    // How a command meets an edit nobody recorded (see
    // MultiLevelUndoCommandHandler::FollowStore).
    enum class Carry {
        kPassedOn, // apart from the command's text: `edit` now as the next command sees it
        kTakenIn,  // in or beside the command's text: undoing (redoing) it takes the edit back too
        kConflict, // the command cannot be carried over the edit
    };
    virtual Carry CarryOver(CarriedEdit& edit, bool done) {
        (void)edit;
        (void)done;
        return Carry::kConflict;
    }
    // The text state that the newest done command now leaves (`done`), or
    // that the next command to redo now finds, once an edit was carried over.
    virtual void TakeTextState(uint64_t state, bool done) {
        (void)state;
        (void)done;
    }
    // Folds a command that continues this one (typing on) into it.
    virtual bool Absorb(const Command& next) {
        (void)next;
        return false;
    }

    // The selections before and after the change, when the one who made it
    // gave them: undo puts back the first, redo the second.
    void SetSelections(CommandSelection before, CommandSelection after) {
        fSelectionBefore = before;
        fSelectionAfter = after;
    }
    const std::optional<CommandSelection>& GetSelectionBefore() const { return fSelectionBefore; }
    const std::optional<CommandSelection>& GetSelectionAfter() const { return fSelectionAfter; }

protected:
    void TakeSelectionAfter(const Command& next) { fSelectionAfter = next.fSelectionAfter; }

private:
    std::u16string fName;
    std::optional<CommandSelection> fSelectionBefore;
    std::optional<CommandSelection> fSelectionAfter;
};
