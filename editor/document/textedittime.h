#pragma once
// The time (GetTickCount) of the last text edit in any of the editor's
// panes, program-wide: the documents hold their background scanning back
// while the user types.

#include "platform/win/wintypes.h"

DWORD GetLastTextEditTime();
// The panes' text editing calls it with the tick count of the edit.
void SetLastTextEditTime(DWORD time);
// Whether `wait` milliseconds have passed since the last edit at `now`,
// right across the wrap of the tick count.
bool TextEditPausedFor(DWORD wait, DWORD now);
