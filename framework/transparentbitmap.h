#pragma once
// Draws a bitmap with one colour left out, so that what lies below shows
// through wherever the bitmap has that colour (check marks, toolbar images).

#include <QColor>

class QPainter;
class QPixmap;

// The bitmap's top-left corner goes to (x, y); the caller's bitmap is not
// changed. Failures draw nothing and are not reported.
void DrawTransparentBitmap(QPainter& target, const QPixmap& bitmap, int x, int y,
                           QColor transparentColor);
