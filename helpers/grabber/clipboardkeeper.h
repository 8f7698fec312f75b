#pragma once
// While this program holds the clipboard content it put back after a grab,
// the program stays (a module lock), so that what the user had copied can
// still be pasted; it lets go once another program takes the clipboard.

class Desktop;

class ClipboardKeeper {
public:
    static void KeepWhileOwned(Desktop& desktop);
};
