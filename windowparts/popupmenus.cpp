/*
 * Finds a submenu by its first command and strips a menu in place. Both walk the menu's own items
 * only and do not look inside nested submenus.
 */
#include "windowparts/popupmenus.h"

#include "platform/ui/commands.h"

#include <QAction>
#include <QMenu>

QMenu* FindSubMenuByFirstCommand(QMenu* menu, UINT id) {
    if (!menu)
        return nullptr;
    for (QAction* item : menu->actions()) {
        QMenu* submenu = item->menu();
        if (!submenu || submenu->actions().isEmpty())
            continue;
        if (GetCommandId(submenu->actions().front()) == id)
            return submenu;
    }
    return nullptr;
}

void RemoveDisabledMenuItems(QMenu* menu) {
    if (!menu)
        return;
    // Starts true so that a leading separator goes: "- x - +1 -" leaves "+1 -" here, and the loop
    // below drops the tail.
    bool afterSeparator = true;
    for (QAction* item : menu->actions()) {
        const bool remove = item->isSeparator() ? afterSeparator : !item->isEnabled();
        if (remove) {
            menu->removeAction(item);
            // An item owned by something else is only taken out, not deleted.
            if (item->parent() == menu)
                item->deleteLater();
            continue;
        }
        afterSeparator = item->isSeparator();
    }
    while (!menu->actions().isEmpty() && menu->actions().back()->isSeparator()) {
        QAction* last = menu->actions().back();
        menu->removeAction(last);
        if (last->parent() == menu)
            last->deleteLater();
    }
}
