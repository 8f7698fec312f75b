/*
 * Converts between widgets and native window handles, and registers the function that delivers
 * window messages to widgets.
 */
#include "platform/ui/hwnd.h"

#include "platform/ui/windowmessage.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

void sendToWidget(const WindowMessageEvent& message) {
    // A message whose handle names no widget of this process is dropped.
    if (QWidget* widget = WidgetOf(message.target())) {
        // sendEvent needs a modifiable event and does not take ownership, so a copy on the stack
        // will do.
        WindowMessageEvent copy(message.target(), message.message(), message.wParam(),
                                message.lParam());
        QCoreApplication::sendEvent(widget, &copy);
    }
}

// A widget has a handle only through HwndOf, so whatever posts to one links this.
[[maybe_unused]] const bool widgetsTakeMessages = (SetWidgetMessageTaker(sendToWidget), true);

} // namespace

HWND HwndOf(const QWidget* widget) {
    if (!widget)
        return nullptr;
    return reinterpret_cast<HWND>(uintptr_t(widget->winId()));
}

QWidget* WidgetOf(HWND window) {
    if (!window)
        return nullptr;
    return QWidget::find(WId(reinterpret_cast<uintptr_t>(window)));
}
