#pragma once
// Timers of the user-interface thread in the manner of SetTimer: a timer
// without a window calls its procedure on that thread each period.

#include "platform/ui/hwnd.h"
#include "platform/win/wintypes.h"

using TIMERPROC = void (*)(HWND window, UINT message, UINT_PTR id, DWORD time);

// Only timers without a window (window null, a procedure) are kept here; the
// id passed is ignored and a new one returned, 0 on failure. Call on the
// user-interface thread while the application exists.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT_PTR id);
