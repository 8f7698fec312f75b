#pragma once
// Showing, restoring and raising windows by handle, and the user data of a
// window. A window of another process, found through its user data, is
// shown and raised by asking that process over the session bus.

#include "platform/ui/hwnd.h"
#include "platform/win/wintypes.h"

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

constexpr int GWLP_USERDATA = -21;
constexpr int GWL_USERDATA = GWLP_USERDATA;

BOOL IsWindow(HWND window);
BOOL IsIconic(HWND window);
// TRUE when the window was visible before.
BOOL ShowWindow(HWND window, int command);
BOOL SetForegroundWindow(HWND window);
// Windows of this process only; TRUE when the window was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
// The active top-level window of this program, or null.
HWND GetForegroundWindow();

// Only GWLP_USERDATA is kept; it starts at 0. Setting it on a top-level
// window also publishes the window under that value for other processes.
// Both return the previous value (0 for a window that is not ours).
LONG_PTR GetWindowLongPtrA(HWND window, int index);
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);

// The first top-level window of this process whose user data is `value`,
// else the one another process of the session published under it, else null.
HWND FindWindowWithUserData(LONG_PTR value);
