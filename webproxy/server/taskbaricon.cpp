/*
 * Draws the tray icon in code, a bold white W on a blue square, and names the program in its
 * tooltip, in Japanese when GetUILanguage returns 1 and otherwise in English.
 */
#include "webproxy/server/taskbaricon.h"

#include "framework/uilanguage.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace {

QIcon drawnIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(QColor(0x1F, 0x4E, 0x8C));
    QPainter painter(&pixmap);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(22);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("W"));
    return QIcon(pixmap);
}

} // namespace

TaskBarIcon::TaskBarIcon() {
    icon_.setIcon(drawnIcon());
    icon_.setToolTip(GetUILanguage() == 1 ? QStringLiteral("Varnel ウェブ翻訳")
                                          : QStringLiteral("Varnel Web Translator"));
}

void TaskBarIcon::Show(bool show) {
    // Queued even on the object's own thread, so IsShown may still give the old state after Show
    // returns.
    QMetaObject::invokeMethod(
        this, [this, show] { icon_.setVisible(show); }, Qt::QueuedConnection);
}
