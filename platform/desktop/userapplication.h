#pragma once
// The window of the application the user works in, for the programs that
// act on it (take its selection, paste into it, come up at its caret): the
// active window when it is one, else the first one down the stacking order.
// Passed over are windows no user works in: gone or hidden ones, those kept
// above the others, those that never take the focus (docks, panels, the
// desktop, notices, splashes, tips), untitled ones, this program's own and
// those of the suite that serve other applications, and the floating tool
// windows of input methods and password managers, known by their whole
// titles ("Mode", "Conv", ...; a title that merely begins so is taken).

#include "platform/desktop/desktop.h"

// Null when there is none.
HWND FindUserApplicationWindow(Desktop& desktop);
