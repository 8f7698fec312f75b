#pragma once
// What the extension's toolbar menu shows: the buttons of a window's
// toolbars and the popup menus the add-ins open, as protocol values.

#include "platform/ui/popupmenus.h"

#include <QJsonArray>

#include <string>
#include <string_view>
#include <vector>

QJsonArray ToolbarButtonsMessage(const std::vector<HWND>& toolbars);
QJsonArray MenuItemsMessage(const std::vector<MenuItemView>& items);

// A menu item's text as the browser's menus show it: without the markers of
// keyboard access ("&C" shows "C", "&&" an "&"), which they do not offer;
// the Japanese form "コピー(&C)" loses its whole "(&C)".
std::u16string MenuItemLabel(std::u16string_view text);
