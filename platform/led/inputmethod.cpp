/*
 * Keeps an open flag for each widget and, if that widget has focus, passes the change on to Qt's
 * input method at once.
 */
#include "platform/led/inputmethod.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>

InputMethod& InputMethod::Get() {
    static InputMethod object;
    return object;
}

void InputMethod::SetOpenStatus(QWidget* window, bool open) {
    if (window == nullptr) {
        return;
    }
    fOpen[window] = open;
    // The property makes sure the destroyed hook is connected once per widget; its erase keeps a
    // later widget at the same address from inheriting the flag.
    if (window->property("quorin-im-watched").isNull()) {
        window->setProperty("quorin-im-watched", true);
        QObject::connect(window, &QObject::destroyed, [this, window] { fOpen.erase(window); });
    }
    window->setAttribute(Qt::WA_InputMethodEnabled, true);
    if (window->hasFocus()) {
        if (open) {
            QGuiApplication::inputMethod()->show();
        } else {
            // Committing before hiding keeps the text still being composed.
            QGuiApplication::inputMethod()->commit();
            QGuiApplication::inputMethod()->hide();
        }
    }
}

bool InputMethod::IsOpen(const QWidget* window) const {
    auto it = fOpen.find(window);
    return it != fOpen.end() && it->second;
}
