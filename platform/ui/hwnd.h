#pragma once
// Window handles: the native window id of a Qt window (the X11 window id on
// the desktop). A handle names a window of this process or, once found
// through the user data of windows, a window of another process.

#include "platform/win/wintypes.h"

class QWidget;

struct HWND__;
using HWND = HWND__*;

// The native id of the widget, created when it has none yet; null for null.
HWND HwndOf(const QWidget* widget);

// The widget of this process with that id, or null. User-interface thread only.
QWidget* WidgetOf(HWND window);

// Handles travel through COM as 32-bit values (GetHwnd and the like).
inline LONG HwndToLong(HWND window) {
    return LONG(reinterpret_cast<uintptr_t>(window));
}
inline HWND HwndFromLong(LONG value) {
    return reinterpret_cast<HWND>(uintptr_t(uint32_t(value)));
}
