// Draws the icons of the page command library when it is built: a page
// with the mark of its form, groups 11 to 52 (each form has a plain and a
// pressed picture).

#include "platform/ui/iconpackwriter.h"

#include <QPainter>

namespace {

QImage pageIcon(const QColor& mark, bool pressed) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QColor(80, 80, 80));
    painter.setBrush(pressed ? QColor(225, 225, 225) : Qt::white);
    painter.drawRect(2, 1, 11, 13);
    painter.fillRect(5, 4, 6, 2, mark);
    painter.fillRect(5, 8, 6, 2, mark);
    return image;
}

} // namespace

int main(int argc, char** argv) {
    return RunIconPackWriter(argc, argv, [] {
        const QColor marks[] = {QColor(30, 100, 200), QColor(30, 150, 60), QColor(200, 120, 20),
                                QColor(120, 120, 120), QColor(150, 40, 150)};
        DrawnIcons icons;
        for (int form = 0; form < 5; ++form)
            for (int picture = 1; picture <= 2; ++picture)
                icons.push_back({(form + 1) * 10 + picture, pageIcon(marks[form], picture == 1)});
        return icons;
    });
}
