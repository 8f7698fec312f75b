#include "platform/desktop/windowplacement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

QRect workAreaOf(const QScreen* screen) {
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

QRect OntoScreens(const QRect& stored) {
    const QScreen* home = QGuiApplication::primaryScreen();
    int64_t most = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect common = stored.intersected(workAreaOf(screen));
        const int64_t area = int64_t(common.width()) * common.height();
        if (area > most) {
            most = area;
            home = screen;
        }
    }
    const QRect area = workAreaOf(home);
    if (!area.isValid())
        return stored;
    const QSize size = stored.size().boundedTo(area.size());
    const int left =
        std::max(area.left(), std::min(stored.left(), area.right() + 1 - size.width()));
    const int top = std::max(area.top(), std::min(stored.top(), area.bottom() + 1 - size.height()));
    return QRect(QPoint(left, top), size);
}

bool OnAScreen(QPoint point) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [&](const QScreen* screen) { return workAreaOf(screen).contains(point); });
}
