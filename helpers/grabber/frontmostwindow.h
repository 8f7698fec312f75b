#pragma once
// The window of the application the user works in: the top one of the
// visible, non-topmost windows with a title, passing over the tool windows
// of input methods and password managers that float above applications.

#include "platform/desktop/desktop.h"

// Null when there is none.
HWND FindFrontmostWindow(Desktop& desktop);
