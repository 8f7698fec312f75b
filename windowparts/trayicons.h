#pragma once
// The program's icon in the desktop's notification area, one per owner
// window and id: a press on it is told to the owner's callback as the mouse
// message of the notification area (513 the left button, 516 the right).

#include "platform/win/wintypes.h"

#include <QIcon>

#include <functional>

class QWidget;

inline constexpr UINT kTrayLeftButtonDown = 513;
inline constexpr UINT kTrayRightButtonDown = 516;

using TrayCallback = std::function<void(UINT mouseMessage)>;

// Adds (or replaces) the icon; the tip (8-bit, ANSI code page; null: none)
// keeps its first 127 characters. False when the desktop has no
// notification area now (the icon shows once one appears).
bool AddTrayIcon(QWidget* owner, UINT id, TrayCallback callback, const QIcon& icon,
                 const char* tip);
// True when there was such an icon.
bool RemoveTrayIcon(QWidget* owner, UINT id);
bool HasTrayIcon(QWidget* owner, UINT id);
// The tip as the icon shows it.
QString TrayIconTip(const char* tip);
