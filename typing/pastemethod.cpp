/*
 * Maps the class of the focused window to a way of pasting, and that way's keys to virtual-key
 * codes. PasteMethodFor tries the terminal table, then the Excel class, then the classes pasted
 * through their top-level window; the first match wins. PasteChord then expands the keys of that
 * result.
 */
#include "typing/pastemethod.h"

#include "platform/desktop/virtualkeys.h"

#include <array>
#include <utility>

namespace {

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

struct Terminal {
    const char* className;
    PasteKeys keys;
    bool primary;
};

// WM_CLASS class names of the terminals a Linux desktop has.
constexpr std::array kTerminals{
    Terminal{"XTerm", PasteKeys::ShiftInsert, true},
    Terminal{"UXTerm", PasteKeys::ShiftInsert, true},
    Terminal{"URxvt", PasteKeys::ShiftInsert, true},
    Terminal{"Rxvt", PasteKeys::ShiftInsert, true},
    Terminal{"konsole", PasteKeys::CtrlShiftV, false},
    Terminal{"Gnome-terminal", PasteKeys::CtrlShiftV, false},
    Terminal{"Xfce4-terminal", PasteKeys::CtrlShiftV, false},
    Terminal{"Mate-terminal", PasteKeys::CtrlShiftV, false},
    Terminal{"Lxterminal", PasteKeys::CtrlShiftV, false},
    Terminal{"Tilix", PasteKeys::CtrlShiftV, false},
    Terminal{"Terminator", PasteKeys::CtrlShiftV, false},
    Terminal{"Sakura", PasteKeys::CtrlShiftV, false},
    Terminal{"Roxterm", PasteKeys::CtrlShiftV, false},
    Terminal{"Guake", PasteKeys::CtrlShiftV, false},
};

} // namespace

PasteMethod PasteMethodFor(const std::string& className, const std::string& parentClass) {
    for (const Terminal& terminal : kTerminals)
        if (className == terminal.className)
            return {PasteWindow::Focused, terminal.keys, terminal.primary};
    if (className == "EXCEL7")
        return {PasteWindow::ExcelSibling, PasteKeys::CtrlV, false};
    // Two of these tests are prefixes: "RICHEDIT50W" matches, while "RichEdit20W" does not and
    // gets the default. An empty parentClass never matches, so the class alone decides then.
    if (className == "Internet Explorer_Server" || className == "AfxFrameOrView42" ||
        className == "RichEdit20A" || startsWith(className, "RICHEDIT50") ||
        className == "JsTaroCtrl" || startsWith(parentClass, "js:TARO"))
        return {PasteWindow::TopLevel, PasteKeys::CtrlV, false};
    // The empty braces take the member defaults of PasteMethod: focused window, Ctrl+V, no
    // PRIMARY.
    return {};
}

std::vector<UINT> PasteChord(PasteKeys keys) {
    switch (keys) {
    case PasteKeys::ShiftInsert:
        return {VK_SHIFT, VK_INSERT};
    case PasteKeys::CtrlShiftV:
        return {VK_CONTROL, VK_SHIFT, 'V'};
    // Shares the default branch, so a value outside the enum still yields a usable chord.
    case PasteKeys::CtrlV:
    default:
        return {VK_CONTROL, 'V'};
    }
}
