#pragma once
// The calling thread's last error, as GetLastError / SetLastError keep it.

#include "platform/win/wintypes.h"

DWORD GetLastError();
void SetLastError(DWORD error);
