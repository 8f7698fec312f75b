#pragma once
// How the typing window makes the target application paste, by the class
// of its window: which window is brought to the front, and the keys that
// paste there. Editors take Ctrl+V; terminals have their own keys, and
// xterm and urxvt paste the PRIMARY selection with theirs.

#include "platform/win/wintypes.h"

#include <string>
#include <vector>

enum class PasteKeys { CtrlV, ShiftInsert, CtrlShiftV };

enum class PasteWindow {
    // The window that has the focus.
    Focused,
    // Its top-level ancestor.
    TopLevel,
    // The workbook's "EXCEL<" window among the focused window's parent and
    // that parent's siblings, which also gets the focus.
    ExcelSibling
};

struct PasteMethod {
    PasteWindow window = PasteWindow::Focused;
    PasteKeys keys = PasteKeys::CtrlV;
    // The text also goes into the PRIMARY selection.
    bool primary = false;
};

// `className` is the focused window's class, `parentClass` its parent's
// (empty when unknown); both compare with letter case.
PasteMethod PasteMethodFor(const std::string& className, const std::string& parentClass = {});

// The virtual keys of the chord, in the order they go down.
std::vector<UINT> PasteChord(PasteKeys keys);
