#pragma once
// The lock count of a server process: its live objects and server locks.
// When the last one goes, the process's class objects are suspended, so
// that no new client reaches a server that is about to end; the caller
// that saw 0 then ends the process.

#include "platform/win/wintypes.h"

ULONG CoAddRefServerProcess();
// The count after the release; at 0 the class objects are suspended.
ULONG CoReleaseServerProcess();
