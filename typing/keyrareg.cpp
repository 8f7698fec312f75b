/*
 * Supplies the panel's button record and the icon it shows. The record names the icon by number
 * only, so RegisterKeyraIcon has to store the drawing under the same kProgramIcon.
 */
#include "typing/keyrareg.h"

#include "platform/ui/resources.h"

#include <QPainter>

namespace {

constexpr LONG kProgramIcon = 128;

} // namespace

PanelComponent KeyraPanelComponent() {
    PanelComponentInfo button;
    button.groupId = 30;
    button.order = 10;
    button.iconNo = kProgramIcon;
    button.text = u"タイピング翻訳";
    button.shortText = u"タイピング翻訳";
    button.longText = u"タイピング翻訳を起動し、キーボードから入力した文字列を翻訳します。";
    return {u"QnKeyra.Application", {button}};
}

// Measures are fractions of the size, so the picture scales: at 64 the blue plate is 44.8 high and
// the white lines lie at 25.6 and 38.4.
QIcon KeyraProgramIcon() {
    return DrawnIcon([](QPainter& painter, int size) {
        painter.setBrush(QColor(40, 90, 170));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(0, size * 0.15, size, size * 0.7), size / 8.0, size / 8.0);
        painter.setPen(QPen(Qt::white, size / 12.0));
        for (int row = 0; row < 2; ++row)
            painter.drawLine(QPointF(size * 0.15, size * (0.4 + 0.2 * row)),
                             QPointF(size * 0.85, size * (0.4 + 0.2 * row)));
    });
}

void RegisterKeyraIcon() {
    RegisterIconResource(kProgramIcon, KeyraProgramIcon());
}
