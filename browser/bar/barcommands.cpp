/*
 * Maps between menu ids and the bar's commands: the two menu builders hand out ids, and
 * BarCommandOf turns a chosen id back into a kind and an index. For text sizes and alternatives
 * both directions use a first id plus a position, so the builders and BarCommandOf must change
 * together. The code keeps no state, and the caller owns the menus it returns.
 */
#include "browser/bar/barcommands.h"

#include "platform/browser/commandtarget.h"

#include <string>

namespace {

const char16_t* wide(const char16_t* text) {
    return text;
}

std::u16string decimal(int value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// The pointer leads into the string's own buffer, so the string must outlive the call that uses
// it. AppendMenuW copies the text, so a temporary per item is enough.
LPCWSTR itemText(const std::u16string& text) {
    return reinterpret_cast<LPCWSTR>(text.c_str());
}

void append(HMENU menu, UINT id, const char16_t* text, DWORD status) {
    const UINT grey = (status & OLECMDF_ENABLED) ? 0 : MF_GRAYED;
    AppendMenuW(menu, MF_STRING | grey, id, reinterpret_cast<LPCWSTR>(wide(text)));
}

// Cut, copy and paste are offered only where the page supports them.
void appendClipboard(HMENU menu, UINT id, const char16_t* text, const std::optional<DWORD>& status,
                     bool& added) {
    // A status of 0 is left out like a missing one, while OLECMDF_SUPPORTED alone passes here and
    // is greyed by append.
    if (!status || !(*status & (OLECMDF_SUPPORTED | OLECMDF_ENABLED)))
        return;
    append(menu, id, text, *status);
    added = true;
}

} // namespace

BarCommand BarCommandOf(UINT id) {
    switch (id) {
    case ID_BAR_CUT:
        return {BarCommandKind::Cut};
    case ID_BAR_COPY:
        return {BarCommandKind::Copy};
    case ID_BAR_PASTE:
        return {BarCommandKind::Paste};
    case ID_BAR_PRINT:
        return {BarCommandKind::Print};
    case ID_BAR_PRINTPREVIEW:
        return {BarCommandKind::PrintPreview};
    case ID_BAR_ALTWORDS:
        return {BarCommandKind::AltWords};
    case ID_BAR_SETTINGS:
        return {BarCommandKind::Settings};
    default:
        break;
    }
    if (id >= ID_BAR_ALTWORD_FIRST && id <= ID_BAR_ALTWORD_LAST)
        return {BarCommandKind::Alternative, id - ID_BAR_ALTWORD_FIRST};
    // The bound is the size of kBarTextSizes, not ID_BAR_TEXTSIZE_LAST: 16 sizes make 108 to 123
    // valid, and 124 ends as None.
    if (id >= ID_BAR_TEXTSIZE_FIRST && id < ID_BAR_TEXTSIZE_FIRST + kBarTextSizes.size())
        return {BarCommandKind::TextSize, id - ID_BAR_TEXTSIZE_FIRST};
    return {};
}

HMENU BarContextMenu(const BarMenuStatus& status, int zoom) {
    HMENU menu = CreatePopupMenu();
    bool clipboard = false;
    appendClipboard(menu, ID_BAR_CUT, u"切り取り(&T)", status.cut, clipboard);
    appendClipboard(menu, ID_BAR_COPY, u"コピー(&C)", status.copy, clipboard);
    appendClipboard(menu, ID_BAR_PASTE, u"貼り付け(&P)", status.paste, clipboard);
    // With no clipboard item the separator would stand first in the menu.
    if (clipboard)
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    append(menu, ID_BAR_PRINT, u"印刷...", status.print);
    append(menu, ID_BAR_PRINTPREVIEW, u"印刷プレビュー", status.printPreview);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    HMENU sizes = CreatePopupMenu();
    for (size_t i = 0; i < kBarTextSizes.size(); ++i) {
        const std::u16string text = u" " + decimal(kBarTextSizes[i]) + u" ";
        // A zoom that is not in the table, such as 13, leaves all sizes unchecked.
        AppendMenuW(sizes, MF_STRING | (kBarTextSizes[i] == zoom ? MF_CHECKED : 0),
                    ID_BAR_TEXTSIZE_FIRST + i, itemText(text));
    }
    // Once attached, the submenu is destroyed together with its parent by DestroyMenu.
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sizes),
                reinterpret_cast<LPCWSTR>(u"文字サイズ"));
    append(menu, ID_BAR_SETTINGS, u"共通環境設定", OLECMDF_ENABLED);
    return menu;
}

HMENU BarAlternativesMenu(const std::vector<std::u16string>& alternatives) {
    HMENU menu = CreatePopupMenu();
    // Stopping after 97 items keeps the last id at ID_BAR_ALTWORD_LAST; further texts are dropped.
    for (size_t i = 0; i < alternatives.size() && i < kMaxAlternatives; ++i)
        AppendMenuW(menu, MF_STRING, ID_BAR_ALTWORD_FIRST + i, itemText(alternatives[i]));
    return menu;
}
