/*
 * Builds popup menus as trees of items behind a handle and shows them. AppendMenuW and
 * SetMenuItemBitmaps fill the tree, and MenuItems turns it into plain views for whoever draws it.
 * TrackPopupMenuEx looks for a presenter from the owner window upwards and falls back to a QMenu;
 * both ways give one chosen id, with 0 for none. The presenters sit in a single table shared by
 * all windows.
 */
#include "platform/ui/popupmenus.h"

#include <QAction>
#include <QMenu>
#include <QPixmap>

#include <map>

// Either id or submenu is set, depending on MF_POPUP, and the other keeps its default. The submenu
// is owned; the bitmaps are not.
struct MenuItem {
    UINT flags = 0;
    UINT id = 0;
    std::u16string text;
    HMENU submenu = nullptr;
    HBITMAP unchecked = nullptr;
    HBITMAP checked = nullptr;
};

struct MenuHandle {
    std::vector<MenuItem> items;
};

namespace {

constexpr UINT kCommandMessage = 0x0111; // WM_COMMAND

// The table is made on first use, so it exists however early a presenter is set.
std::map<HWND, MenuPresenter>& presenters() {
    static std::map<HWND, MenuPresenter> table;
    return table;
}

// The owner itself is tried first, then each parent, so the nearest presenter wins. A null owner
// finds none.
const MenuPresenter* presenterFor(HWND owner) {
    for (HWND window = owner; window; window = GetParent(window)) {
        auto found = presenters().find(window);
        if (found != presenters().end())
            return &found->second;
    }
    return nullptr;
}

// Submenus are filled by recursion, and all levels write to the same `chosen`, which must
// therefore outlive the showing of the menu.
void fill(QMenu& menu, HMENU from, UINT& chosen) {
    for (const MenuItemView& item : MenuItems(from)) {
        if (item.separator) {
            menu.addSeparator();
            continue;
        }
        const QString text = QString::fromStdU16String(item.text);
        if (item.submenu) {
            fill(*menu.addMenu(text), item.submenu, chosen);
            continue;
        }
        QAction* action = menu.addAction(text);
        action->setEnabled(!item.grayed);
        // Only a checked item is made checkable, because Qt ignores setChecked on an action that
        // is not.
        action->setCheckable(item.checked);
        action->setChecked(item.checked);
        if (item.bitmap)
            action->setIcon(QPixmap::fromImage(ImageOfBitmap(item.bitmap)));
        // Copied for the lambda, since `item` is gone by the time the action is triggered.
        const UINT id = item.id;
        QObject::connect(action, &QAction::triggered, [&chosen, id] { chosen = id; });
    }
}

UINT showAsQMenu(HMENU menu, int x, int y) {
    QMenu shown;
    UINT chosen = 0;
    fill(shown, menu, chosen);
    // exec blocks until the menu closes, so `chosen` is final on the next line and stays 0 if the
    // user left the menu.
    shown.exec(QPoint(x, y));
    return chosen;
}

} // namespace

HMENU CreatePopupMenu() {
    return new MenuHandle;
}

ScopedPopupMenu::~ScopedPopupMenu() {
    DestroyMenu(menu_);
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR item, LPCWSTR text) {
    if (!menu)
        return FALSE;
    MenuItem added;
    added.flags = flags;
    if (flags & MF_POPUP)
        added.submenu = reinterpret_cast<HMENU>(item);
    else
        added.id = UINT(item);
    if (text && !(flags & MF_SEPARATOR))
        added.text = text;
    menu->items.push_back(std::move(added));
    return TRUE;
}

BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked) {
    if (!menu)
        return FALSE;
    for (size_t i = 0; i < menu->items.size(); ++i) {
        MenuItem& item = menu->items[i];
        // By position counts from 0; by command takes the first item with that id. Only this
        // menu's own items are searched, not those of its submenus.
        if ((flags & MF_BYPOSITION) ? i == position : item.id == position) {
            item.unchecked = unchecked;
            item.checked = checked;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL DestroyMenu(HMENU menu) {
    if (!menu)
        return FALSE;
    // Recursion ends at items without a submenu, whose null handle returns at once. A submenu that
    // was appended must not be destroyed separately, or it would be deleted twice.
    for (MenuItem& item : menu->items)
        DestroyMenu(item.submenu);
    delete menu;
    return TRUE;
}

int GetMenuItemCount(HMENU menu) {
    return menu ? int(menu->items.size()) : -1;
}

std::vector<MenuItemView> MenuItems(HMENU menu) {
    std::vector<MenuItemView> views;
    if (!menu)
        return views;
    for (const MenuItem& item : menu->items) {
        MenuItemView view;
        view.id = item.id;
        view.text = item.text;
        view.separator = item.flags & MF_SEPARATOR;
        view.checked = item.flags & MF_CHECKED;
        view.grayed = item.flags & (MF_GRAYED | MF_DISABLED);
        // A checked item without a checked bitmap falls back to the unchecked one.
        view.bitmap = view.checked && item.checked ? item.checked : item.unchecked;
        view.submenu = item.submenu;
        if (item.submenu)
            view.items = MenuItems(item.submenu);
        views.push_back(std::move(view));
    }
    return views;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params) {
    if (!menu)
        return FALSE;
    UINT chosen = 0;
    // The presenter is called in place in the table, so its entry must not be removed or replaced
    // while it runs.
    if (const MenuPresenter* presenter = presenterFor(owner))
        chosen = (*presenter)(menu, POINT{x, y}, owner, params ? &params->rcExclude : nullptr);
    else
        chosen = showAsQMenu(menu, x, y);
    // The caller gets the id itself here, and no message is sent to the owner.
    if (flags & TPM_RETURNCMD)
        return BOOL(chosen);
    if (chosen && owner)
        SendMessage(owner, kCommandMessage, chosen, 0);
    return chosen ? TRUE : FALSE;
}

void SetMenuPresenter(HWND window, MenuPresenter presenter) {
    presenters()[window] = std::move(presenter);
}

void RemoveMenuPresenter(HWND window) {
    presenters().erase(window);
}
