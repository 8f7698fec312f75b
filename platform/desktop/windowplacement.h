#pragma once
// Where a window of ours goes when it opens. One without a place of its own
// is given none: the window manager places it as it places every new
// window, clear of the panels and windows already there (centred in the
// free part of the work area, as openbox, GNOME and KDE do). A stored place
// is kept on the screen it lies on; one on no current screen is brought
// back onto one.

#include <QRect>

// The stored rectangle inside the work area of the screen it mostly lies
// on (cut to it where it is larger), or of the primary screen when it lies
// on none.
QRect OntoScreens(const QRect& stored);
// Whether the point lies in the work area of one of the screens.
bool OnAScreen(QPoint point);
