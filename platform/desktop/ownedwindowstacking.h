#pragma once
// The windows a window owns (its dialogs, alerts and tool windows, which
// the window system is told are transient for it) stay stacked above it,
// as the window system the programs were written for keeps them. A window
// manager does this for the windows it frames; where none frames them, the
// application raises them again whenever their owner is shown or restacked.

// Once, with the application; nothing where Qt does not run on X11.
void KeepOwnedWindowsAbove();
