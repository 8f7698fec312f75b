/*
 * Keeps the notification area icons in one map, keyed by owner window and id, which owns them.
 * Adding fills or replaces a slot and ties its presses to the callback; removing erases the entry
 * and thereby destroys the icon.
 */
#include "windowparts/trayicons.h"

#include "platform/desktop/trayicon.h"
#include "platform/ui/qtext.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <utility>

namespace {

constexpr size_t kTipBytes = 128;

using Key = std::pair<QWidget*, UINT>;

std::map<Key, std::unique_ptr<TrayIcon>>& icons() {
    static std::map<Key, std::unique_ptr<TrayIcon>> all;
    return all;
}

} // namespace

QString TrayIconTip(const char* tip) {
    if (!tip)
        return {};
    // The bounded length stops the read after 127 bytes even when no terminator was met: a tip of
    // 200 bytes gives 127.
    return QStringFromAnsi(std::string(tip, strnlen(tip, kTipBytes - 1)));
}

bool AddTrayIcon(QWidget* owner, UINT id, TrayCallback callback, const QIcon& icon,
                 const char* tip) {
    std::unique_ptr<TrayIcon>& slot = icons()[{owner, id}];
    slot = std::make_unique<TrayIcon>();
    // The QPointer turns null once the window is destroyed, so a later press calls nothing. Any
    // button but the right counts as left.
    QObject::connect(slot.get(), &TrayIcon::pressed, slot.get(),
                     [owner = QPointer<QWidget>(owner), callback](Qt::MouseButton button, QPoint) {
                         if (owner && callback)
                             callback(button == Qt::RightButton ? kTrayRightButtonDown
                                                                : kTrayLeftButtonDown);
                     });
    return slot->Add(icon, TrayIconTip(tip));
}

bool RemoveTrayIcon(QWidget* owner, UINT id) {
    return icons().erase({owner, id}) > 0;
}

bool HasTrayIcon(QWidget* owner, UINT id) {
    return icons().count({owner, id}) > 0;
}
