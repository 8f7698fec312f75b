/*
 * Draws the default check mark and drop buttons in code and puts them into the bitmap resources
 * under their fixed numbers. The pictures are QPixmaps, so the application object must exist
 * before the registration runs.
 */
#include "framework/controlbitmaps.h"

#include "platform/ui/resources.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace {

QPixmap CheckMark() {
    QPixmap bitmap(13, 13);
    bitmap.fill(Qt::white);
    QPainter painter(&bitmap);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawPolyline(QPolygon({QPoint(3, 6), QPoint(5, 9), QPoint(10, 3)}));
    return bitmap;
}

QPixmap DropButton(QColor face, QColor arrow) {
    QPixmap bitmap(16, 20);
    bitmap.fill(face);
    QPainter painter(&bitmap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(arrow);
    painter.drawPolygon(QPolygon({QPoint(4, 8), QPoint(12, 8), QPoint(8, 13)}));
    return bitmap;
}

// A number that already has a bitmap keeps it, so a program's own picture wins and a second
// registration changes nothing.
void RegisterIfMissing(int id, const QPixmap& bitmap) {
    if (LoadBitmapResource(id).isNull()) {
        RegisterBitmapResource(id, bitmap);
    }
}

} // namespace

void RegisterControlBitmaps() {
    RegisterIfMissing(kCheckMarkBitmap, CheckMark());
    RegisterIfMissing(kDropButtonBitmap, DropButton(QColor(212, 208, 200), Qt::black));
    RegisterIfMissing(kDropButtonDisabledBitmap,
                      DropButton(QColor(212, 208, 200), QColor(128, 128, 128)));
}
