#pragma once
// The typing window's resources: its edit menu 4122 and notification-area
// menu 4124 in English, Japanese and Spanish, its icons (128 the program,
// 133 the small one) and the icon bar's bitmaps (1017 the pin released,
// 1018 pinned, 1020 the menu button).

#include "platform/win/wintypes.h"

#include <QString>

inline constexpr int kEditMenu = 4122;
inline constexpr int kTrayMenu = 4124;
inline constexpr int kKeyraBigIcon = 128;
inline constexpr int kKeyraSmallIcon = 133;
inline constexpr int kPinReleasedBitmap = 1017;
inline constexpr int kPinnedBitmap = 1018;
inline constexpr int kMenuBitmap = 1020;

// Registers them once; later calls do nothing.
void RegisterKeyraResources();

// The text of an item of one of the menus in one UI language (0 English,
// 1 Japanese, 2 Spanish); empty for an item the menu lacks.
QString KeyraMenuText(int menu, UINT id, int language);
