#pragma once
// Waits that keep the waiting thread's messages flowing. Only the
// application's user-interface thread has messages here (its Qt events);
// on every other thread these are plain waits.

#include "platform/win/sync.h"

constexpr DWORD QS_ALLINPUT = 0x04FF;

// True when the handle was signalled within the time-out. Events that
// arrive meanwhile are handled and do not restart the time-out.
bool WaitWithMessages(HANDLE handle, DWORD milliseconds);

// Waits without a time-out: the index of the signalled handle
// (WAIT_OBJECT_0 + i), WAIT_ABANDONED_0 + i, or WAIT_FAILED.
DWORD WaitForHandlesWithMessages(DWORD count, const HANDLE* handles);

// As the platform's message wait: WAIT_OBJECT_0 + i for a signalled handle,
// `count` when the user-interface thread has events waiting, WAIT_TIMEOUT.
// Bit 0 of `flags` waits for all handles.
DWORD MsgWaitForMultipleObjectsExCompat(DWORD count, const HANDLE* handles, DWORD milliseconds,
                                        DWORD wakeMask, DWORD flags);
