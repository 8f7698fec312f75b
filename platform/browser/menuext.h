#pragma once
// The entries a user's browser adds to its context menu: one subkey per
// entry under HKEY_CURRENT_USER "Software\Microsoft\Internet
// Explorer\MenuExt", named by the entry's text, whose default value is the address
// of the entry's page, "res://" + the path of a library + "/" + the page's
// number. The browser host runs a page by the library's export
// QnRunMenuPage with the window (IHTMLWindow2) of the page under the menu
// as the menu's arguments.

#include "platform/com/dispatch.h"

#include <string>
#include <vector>

inline constexpr const char16_t* kMenuExtKey = u"Software\\Microsoft\\Internet Explorer\\MenuExt";
inline constexpr const char* kRunMenuPageExport = "QnRunMenuPage";
using RunMenuPageFunction = HRESULT (*)(LONG page, IDispatch* menuArguments);

struct MenuExtEntry {
    std::u16string text;
    std::u16string address;
};

std::vector<MenuExtEntry> ReadMenuExtEntries();
// E_INVALIDARG for an address that names no library's page; the page's
// result otherwise.
HRESULT RunMenuExtPage(const std::u16string& address, IDispatch* menuArguments);
