#pragma once
// One undoable change, kept and replayed by a MultiLevelUndoCommandHandler.

#include <string>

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
    // False when what the command changed has been changed behind its back,
    // so that undoing (redoing) it would damage the text.
    virtual bool CanUnDo() const { return true; }
    virtual bool CanReDo() const { return true; }
    // Folds a command that continues this one (typing on) into it.
    virtual bool Absorb(const Command& next) {
        (void)next;
        return false;
    }

private:
    std::u16string fName;
};
