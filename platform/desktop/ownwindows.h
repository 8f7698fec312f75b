#pragma once
// Our own windows as the desktop treats them: kept above ordinary windows,
// or shown without ever taking the focus from the user's application.

#include <QRegion>

class QImage;
class QWidget;

// Changes a shown window in place, without hiding it.
void SetWindowTopmost(QWidget& window, bool topmost);
// Before the window is first shown.
void SetWindowNoActivate(QWidget& window);

// The pixels of a picture that are not pure white (nor transparent), as
// runs of opaque pixels row by row.
QRegion OpaqueRegion(const QImage& picture);
// Shows only the picture's opaque pixels of the window, the rest of it
// letting what lies beneath show through and the pointer pass (the
// desktop's shape of a window); the window is the picture's size.
void ShapeWindowToPicture(QWidget& window, const QImage& picture);
