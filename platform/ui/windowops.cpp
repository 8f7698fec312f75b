/*
 * Carries out window operations on three kinds of handle: procedure windows, which have their own
 * style and user data; windows published by another process, reached by a named call through
 * onWindow; and widgets of this process, whose user data lives in a dynamic property. Setting that
 * data on a top-level widget also publishes it, which is how FindWindowWithUserData finds windows
 * across processes.
 */
#include "platform/ui/windowops.h"

#include "platform/ui/procedurewindows.h"
#include "platform/ui/remotewindows.h"

#include <QApplication>
#include <QWidget>

#include <utility>

namespace {

constexpr const char* kUserDataProperty = "windowUserData";

// A window found in another process is asked there (its id may equal one
// of ours where ids are not shared between processes); any other runs
// `local` on the window of this process.
template <class Local>
BOOL onWindow(HWND window, const char* operation, const QVariantList& arguments, Local local) {
    if (IsPublishedWindow(window)) {
        std::optional<QVariant> answer = CallPublishedWindow(window, operation, arguments);
        // A call that brings no answer counts as FALSE, just like an answer of false.
        return answer && answer->toBool() ? TRUE : FALSE;
    }
    QWidget* widget = WidgetOf(window);
    return widget && local(*widget) ? TRUE : FALSE;
}

void show(QWidget& widget, int command) {
    switch (command) {
    case SW_HIDE:
        widget.hide();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        widget.showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        widget.showMaximized();
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        widget.showNormal();
        break;
    case SW_SHOWNOACTIVATE:
        // Has to be set before show(), which consults it when deciding whether to activate the
        // window.
        widget.setAttribute(Qt::WA_ShowWithoutActivating);
        widget.show();
        break;
    default:
        widget.show();
        break;
    }
}

} // namespace

BOOL IsWindow(HWND window) {
    // Answered here because onWindow deals only with published windows and widgets.
    if (IsProcedureWindow(window))
        return TRUE;
    return onWindow(window, "IsWindow", {}, [](QWidget&) { return true; });
}

BOOL IsIconic(HWND window) {
    return onWindow(window, "IsIconic", {}, [](QWidget& w) { return w.isMinimized(); });
}

BOOL ShowWindow(HWND window, int command) {
    if (IsProcedureWindow(window)) {
        // For a procedure window, being shown is the WS_VISIBLE bit of its style. The old style is
        // kept, since the result tells whether the window was visible before the change.
        LONG style = GetWindowLongA(window, GWL_STYLE);
        SetWindowLongA(window, GWL_STYLE,
                       command == SW_HIDE ? LONG(style & ~WS_VISIBLE) : LONG(style | WS_VISIBLE));
        return (style & WS_VISIBLE) ? TRUE : FALSE;
    }
    return onWindow(window, "ShowWindow", {command}, [command](QWidget& w) {
        bool wasVisible = w.isVisible();
        show(w, command);
        return wasVisible;
    });
}

BOOL SetForegroundWindow(HWND window) {
    return onWindow(window, "SetForegroundWindow", {}, [](QWidget& w) {
        // The handle may name a child widget, while raising and activating concern the top-level
        // window that holds it.
        QWidget* top = w.window();
        top->raise();
        top->activateWindow();
        return true;
    });
}

BOOL EnableWindow(HWND window, BOOL enable) {
    QWidget* widget = WidgetOf(window);
    if (!widget)
        return FALSE;
    const bool wasDisabled = !widget->isEnabled();
    widget->setEnabled(enable != FALSE);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
    QWidget* widget = WidgetOf(window);
    return widget && widget->isEnabled() ? TRUE : FALSE;
}

HWND GetForegroundWindow() {
    return HwndOf(QApplication::activeWindow());
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
    // For a procedure window the call points data at its user data, and any other index is passed
    // on to GetWindowLongA. For widgets any other index gives 0.
    if (LONG_PTR* data = nullptr; ProcedureWindowUserData(window, &data))
        return index == GWLP_USERDATA ? *data : GetWindowLongA(window, index);
    QWidget* widget = WidgetOf(window);
    if (!widget || index != GWLP_USERDATA)
        return 0;
    // A property that was never set is an invalid QVariant, which converts to 0, the starting
    // value.
    return LONG_PTR(widget->property(kUserDataProperty).toLongLong());
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
    if (LONG_PTR* data = nullptr; ProcedureWindowUserData(window, &data))
        return index == GWLP_USERDATA ? std::exchange(*data, value)
                                      : SetWindowLongA(window, index, LONG(value));
    QWidget* widget = WidgetOf(window);
    if (!widget || index != GWLP_USERDATA)
        return 0;
    // Procedure windows and other indexes have returned by now, so this reads the widget's
    // property, and must do so before it is overwritten.
    LONG_PTR previous = GetWindowLongPtrA(window, index);
    widget->setProperty(kUserDataProperty, qlonglong(value));
    if (widget->isWindow())
        PublishWindowUserData(widget, value);
    return previous;
}

HWND FindWindowWithUserData(LONG_PTR value) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        QVariant data = widget->property(kUserDataProperty);
        // An unset property would also convert to 0, so without the validity test a search for 0
        // would match windows that were never given a value.
        if (data.isValid() && LONG_PTR(data.toLongLong()) == value)
            return HwndOf(widget);
    }
    return FindPublishedWindow(value);
}
