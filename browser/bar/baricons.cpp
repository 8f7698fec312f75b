// Draws the icons of the translation bar library when it is built: the
// horizontal bar (201), the vertical bar (208), the bar (203) and the
// help (211).

#include "platform/ui/iconpackwriter.h"

#include <QPainter>

namespace {

QImage barIcon(bool vertical) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QColor(80, 80, 80));
    painter.setBrush(Qt::white);
    painter.drawRect(1, 1, 13, 13);
    if (vertical)
        painter.fillRect(9, 2, 5, 12, QColor(30, 100, 200));
    else
        painter.fillRect(2, 9, 12, 5, QColor(30, 100, 200));
    return image;
}

QImage helpIcon() {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QColor(30, 100, 200));
    painter.setBrush(QColor(225, 235, 250));
    painter.drawEllipse(1, 1, 13, 13);
    painter.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, "?");
    return image;
}

} // namespace

int main(int argc, char** argv) {
    return RunIconPackWriter(argc, argv, [] {
        return DrawnIcons{
            {201, barIcon(false)}, {203, barIcon(false)}, {208, barIcon(true)}, {211, helpIcon()}};
    });
}
