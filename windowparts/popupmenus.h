#pragma once
// Preparing the pop-up menus of the translation windows: the submenu that a
// command opens, and a menu tidied before it shows.

#include "platform/win/wintypes.h"

class QMenu;

// The first submenu of `menu` whose first item carries `id` (0: a
// separator), or null.
QMenu* FindSubMenuByFirstCommand(QMenu* menu, UINT id);

// Takes out the disabled items, and the separators that would stand first,
// last or next to another; submenus count as items.
void RemoveDisabledMenuItems(QMenu* menu);
