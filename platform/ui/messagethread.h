#pragma once
// The thread that takes posted thread messages: the one the program's
// application object was made on, with windows or without.

#include "platform/win/wintypes.h"

// 0 when no application object is there to take them.
void SetMessageThreadId(DWORD id);
DWORD MessageThreadId();
