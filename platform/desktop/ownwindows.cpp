#include "platform/desktop/ownwindows.h"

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
