#pragma once
// Window messages registered by name: the same name gives the same number
// for the life of the process, as RegisterWindowMessage does.

#include "platform/win/wintypes.h"

// Numbers from 0xC000 upward; names compare without regard to ASCII case.
// 0 for a null or empty name, or when the range is used up.
UINT RegisterWindowMessageA(LPCSTR name);
