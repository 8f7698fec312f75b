#pragma once
// The quick translation window's menus (the panes' context menu 4123, the
// menu bars 4126 and 4127, the tray icon's menu 4128) in English, Japanese
// and Spanish, its accelerator table 128 and its icons.

#include "platform/win/wintypes.h"

#include <QString>

inline constexpr int kContextMenu = 4123;
inline constexpr int kMenuBarAutomatic = 4126;
inline constexpr int kMenuBarManual = 4127;
inline constexpr int kTrayMenu = 4128;
inline constexpr int kAcceleratorTable = 128;
inline constexpr int kBigIcon = 128;
inline constexpr int kSmallIcon = 133;

// Registers them once; later calls do nothing.
void RegisterSnapraResources();

// The text of an item of one of the menus in one UI language (0 English,
// 1 Japanese, 2 Spanish); empty for an item the menu lacks.
QString SnapraMenuText(int menu, UINT id, int language);
