#pragma once
// Our own windows as the desktop treats them: kept above ordinary windows,
// or shown without ever taking the focus from the user's application.

#include <QColor>
#include <QRegion>

class QImage;
class QWidget;

// The window serves other applications (a translation window, a panel):
// the programs looking for the application the user works in pass over it.
// Holds for the window's life. The mark is this property on its X window.
void MarkAsServingOthers(QWidget& window);
inline constexpr char kServesOthersProperty[] = "_QUORIN_SERVES_OTHERS";

// What the desktop shows of the window from the moment it maps until the
// program paints it (and where it does not): `colour`, not black.
void SetWindowBackdrop(QWidget& window, QColor colour);

// A small floating tool window (a palette, a pop-up the user may pin): its
// title bar has a close button and no minimise or maximise. Window
// managers are asked in each of the ways they honour: the window's type
// (a toolbar, else a utility window), and the Motif decorations and
// functions (title, border, move, resize and close). Its other flags
// (kept on top) stay. Before anything makes the window's X window (its
// winId): Qt makes another one, unmarked, as it shows a window whose flags
// changed after that.
void MakeToolWindow(QWidget& window);

// Changes a shown window in place, without hiding it.
void SetWindowTopmost(QWidget& window, bool topmost);
// Before the window is first shown. Its tooltips show all the same.
void SetWindowNoActivate(QWidget& window);

// The pixels of a picture that are not pure white (nor transparent), as
// runs of opaque pixels row by row.
QRegion OpaqueRegion(const QImage& picture);
// Shows only the picture's opaque pixels of the window, the rest of it
// letting what lies beneath show through and the pointer pass (the
// desktop's shape of a window); the window is the picture's size.
void ShapeWindowToPicture(QWidget& window, const QImage& picture);
