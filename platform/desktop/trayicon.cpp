#include "platform/desktop/trayicon.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QWidget>

TrayIcon::TrayIcon() = default;

TrayIcon::~TrayIcon() = default;

bool TrayIcon::Add(const QIcon& icon, const QString& tip) {
    if (!icon_) {
        icon_ = std::make_unique<QSystemTrayIcon>();
        connect(icon_.get(), &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger)
                        emit pressed(Qt::LeftButton, QCursor::pos());
                    else if (reason == QSystemTrayIcon::Context)
                        emit pressed(Qt::RightButton, QCursor::pos());
                });
        // Qt gives the XEmbed icon's widget a press that follows another of
        // the same button within the double-click time as a double click
        // only, and the widget drops a right one: the user's second right
        // click would open no menu.
        qApp->installEventFilter(this);
    }
    icon_->setIcon(icon);
    icon_->setToolTip(tip);
    icon_->show();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::Remove() {
    qApp->removeEventFilter(this);
    icon_.reset();
}

bool TrayIcon::IsShown() const {
    return icon_ && icon_->isVisible();
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && isIconWindow(watched)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton)
            emit pressed(mouse->button(), mouse->globalPosition().toPoint());
    }
    return false;
}

// The icon's own window: Qt names no widget of it, but it is the top-level
// widget that covers exactly the icon's place.
bool TrayIcon::isIconWindow(QObject* object) const {
    const auto* widget = object->isWidgetType() ? static_cast<QWidget*>(object) : nullptr;
    if (!icon_ || !widget || !widget->isWindow())
        return false;
    const QRect place = icon_->geometry();
    return place.isValid() && QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()) == place;
}
