#pragma once
// What the extension's toolbar menu shows: the buttons of a window's
// toolbars and the popup menus the add-ins open, as protocol values.

#include "platform/ui/popupmenus.h"

#include <QJsonArray>

#include <vector>

QJsonArray ToolbarButtonsMessage(const std::vector<HWND>& toolbars);
QJsonArray MenuItemsMessage(const std::vector<MenuItemView>& items);
