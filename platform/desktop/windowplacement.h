#pragma once
// Where a window of ours goes when it opens. One without a place of its own
// is given none: the window manager places it as it places every new
// window, clear of the panels and windows already there (centred in the
// free part of the work area, as openbox, GNOME and KDE do). A stored place
// is kept on the screen it lies on; one on no current screen is brought
// back onto one.

#include <QRect>

class QWidget;

// The stored rectangle inside the work area of the screen it mostly lies
// on (cut to it where it is larger), or of the primary screen when it lies
// on none.
QRect OntoScreens(const QRect& stored);
// Puts the window's frame, its title bar with it, at `topLeft`. Until the
// window manager has told the frame's size (a window not yet shown in its
// frame) only the client area can be placed: the window is placed again
// once the frame is known, unless it was moved meanwhile.
void PlaceFrame(QWidget& window, QPoint topLeft);
// The same, moved as OntoScreens moves a rectangle: the whole frame lies in
// a work area.
void PlaceFrameOnScreen(QWidget& window, QPoint topLeft);
// Whether the point lies in the work area of one of the screens.
bool OnAScreen(QPoint point);
