#include "platform/ui/hwnd.h"

#include <QWidget>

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
