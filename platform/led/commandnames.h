#pragma once
// The names the kit gives its undoable commands; process-wide, shown in the
// undo and redo menu items of every text pane.

#include <string>

struct CommandNames {
    std::u16string typing;
    std::u16string cut;
    std::u16string clear;
    std::u16string paste;
    std::u16string drag;
    std::u16string drop;
    std::u16string dragAndDrop;
};

CommandNames EnglishCommandNames();
CommandNames JapaneseCommandNames();

// English until a program sets others.
const CommandNames& GetCommandNames();
void SetCommandNames(const CommandNames& names);
