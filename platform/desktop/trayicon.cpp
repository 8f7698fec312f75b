#include "platform/desktop/trayicon.h"

#include <QCursor>
#include <QSystemTrayIcon>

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
    }
    icon_->setIcon(icon);
    icon_->setToolTip(tip);
    icon_->show();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::Remove() {
    icon_.reset();
}

bool TrayIcon::IsShown() const {
    return icon_ && icon_->isVisible();
}
