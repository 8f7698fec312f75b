#pragma once
// Keeping a window inside the desktop's work area: as large as fits, moved
// back inside where it passes an edge.

#include "platform/win/wintypes.h"

// The bounds are the work area, else the whole screen.
void FitRectToWorkArea(RECT& rect);
void FitWindowToWorkArea(LONG& x, LONG& y, LONG& width, LONG& height);
