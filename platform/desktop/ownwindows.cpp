#include "platform/desktop/ownwindows.h"

#include <QImage>
#include <QWidget>
#include <QWindow>

void SetWindowTopmost(QWidget& window, bool topmost) {
    Qt::WindowFlags flags = window.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, topmost);
    if (QWindow* native = window.windowHandle()) {
        // QWidget::setWindowFlags would hide a shown window.
        window.overrideWindowFlags(flags);
        native->setFlags(flags);
    } else {
        window.setWindowFlags(flags);
    }
}

void SetWindowNoActivate(QWidget& window) {
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
}

QRegion OpaqueRegion(const QImage& picture) {
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
    QRegion region;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        int x = 0;
        while (x < pixels.width()) {
            auto opaque = [&](int at) {
                return qAlpha(row[at]) != 0 && (row[at] & 0xFFFFFF) != 0xFFFFFF;
            };
            if (!opaque(x)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < pixels.width() && opaque(x))
                ++x;
            region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

void ShapeWindowToPicture(QWidget& window, const QImage& picture) {
    window.setFixedSize(picture.size());
    window.setMask(OpaqueRegion(picture));
}
