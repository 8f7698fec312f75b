/*
 * Shows a picture as a frameless window cut to that picture's shape, and passes clicks on to
 * callbacks its owner sets.
 */
#include "panel/quicktranslationicon.h"

#include "platform/desktop/ownwindows.h"
#include "platform/ui/resources.h"

#include <QMouseEvent>
#include <QPainter>

QuickTranslationIcon::QuickTranslationIcon()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint) {
    SetWindowNoActivate(*this);
    setWindowTitle(QStringLiteral("QnDock quick translation icon"));
    ShapeWindowToPicture(*this, Picture());
}

QImage QuickTranslationIcon::Picture() {
    QPixmap stored = LoadBitmapResource(kPictureId);
    // A missing resource gives a null image, not an error.
    return stored.isNull() ? QImage() : stored.toImage();
}

void QuickTranslationIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, Picture());
}

// Acts on release, not press; a button without a callback does nothing.
void QuickTranslationIcon::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onLeftClick)
        onLeftClick();
    else if (event->button() == Qt::RightButton && onRightClick)
        onRightClick();
}
