#pragma once
// Popup menus by handle, built item by item and shown with
// TrackPopupMenuEx. A menu owned by a procedure window (procedurewindows.h)
// is shown by the presenter set on that window or one of its parents (the
// browser host shows it in the browser); any other is shown as a QMenu at
// the given point of the screen.

#include "platform/ui/icons.h"
#include "platform/ui/procedurewindows.h"

#include <functional>
#include <string>
#include <vector>

struct MenuHandle;
using HMENU = MenuHandle*;

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_BYPOSITION = 0x0400;

constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_VERTICAL = 0x0040;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// The rectangle a menu must not cover.
struct TPMPARAMS {
    UINT cbSize;
    RECT rcExclude;
};

HMENU CreatePopupMenu();

// A popup menu destroyed, with its submenus, on every path.
class ScopedPopupMenu {
public:
    ScopedPopupMenu() : menu_(CreatePopupMenu()) {}
    ~ScopedPopupMenu();
    ScopedPopupMenu(const ScopedPopupMenu&) = delete;
    ScopedPopupMenu& operator=(const ScopedPopupMenu&) = delete;
    HMENU get() const { return menu_; }

private:
    HMENU menu_;
};
// With MF_POPUP `item` is the submenu's handle, which then belongs to the menu.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR item, LPCWSTR text);
// The picture shown beside the item; the menu does not take the bitmaps over.
BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked);
// Destroys the submenus with it.
BOOL DestroyMenu(HMENU menu);
int GetMenuItemCount(HMENU menu);

// One item as a presenter sees it.
struct MenuItemView {
    UINT id = 0;
    std::u16string text;
    bool separator = false;
    bool checked = false;
    bool grayed = false;
    HBITMAP bitmap = nullptr;
    HMENU submenu = nullptr;
    std::vector<MenuItemView> items; // the submenu's
};
std::vector<MenuItemView> MenuItems(HMENU menu);

// Shows the menu until the user chooses or leaves it: the chosen id with
// TPM_RETURNCMD, else TRUE after sending WM_COMMAND with it to the owner
// (a procedure window); 0 when nothing was chosen.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params);

// Shows menus owned by the window or its children; answers the chosen id or 0.
using MenuPresenter = std::function<UINT(HMENU menu, POINT at, HWND owner, const RECT* exclude)>;
void SetMenuPresenter(HWND window, MenuPresenter presenter);
void RemoveMenuPresenter(HWND window);
