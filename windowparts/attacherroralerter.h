#pragma once
// What both translation windows do with engine options they take: the user
// dictionaries checked when they are the window's own (`windowsOwn`),
// markup translation off, and the engine's errors shown over `owner`.

#include "platform/com/dispatch.h"
#include "platform/ui/hwnd.h"

void AttachWindowErrorAlerter(IDispatch* options, bool windowsOwn, HWND owner);
