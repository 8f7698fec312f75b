/*
 * Masks one colour out of a copy of the bitmap and draws the copy, so the target's pixels stay
 * visible there.
 */
#include "framework/transparentbitmap.h"

#include <QBitmap>
#include <QPainter>
#include <QPixmap>

void DrawTransparentBitmap(QPainter& target, const QPixmap& bitmap, int x, int y,
                           QColor transparentColor) {
    try {
        if (bitmap.isNull()) {
            return;
        }
        // setMask changes the pixmap it is called on, hence the copy.
        QPixmap masked = bitmap;
        masked.setMask(bitmap.createMaskFromColor(transparentColor, Qt::MaskInColor));
        target.drawPixmap(x, y, masked);
    } catch (...) {
        // Drawing is best effort.
    }
}
