#pragma once
// The context menu's pages of the page commands (201 translated only, 202
// both languages, 203 headings and anchors): on a page that has completed
// and was served over http(s), the page's command object is made by its
// ProgID and its DoTranslateCommand called by name, as a script would,
// with the window under the menu. A page that cannot be translated is told
// so over the page.

#include "platform/com/dispatch.h"

#include <string>
#include <vector>

// The ProgID page `page` runs; null for a page this library has not.
const char16_t* ContextMenuPageProgId(LONG page);
HRESULT RunContextMenuPage(LONG page, IDispatch* menuArguments);

// The entries (text and page address) the library adds to the user's context menu.
struct ContextMenuEntry {
    std::u16string text;
    LONG page;
};
const std::vector<ContextMenuEntry>& ContextMenuEntries();
