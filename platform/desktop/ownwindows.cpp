#include "platform/desktop/ownwindows.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>

namespace {

xcb_connection_t* qtConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Puts the mark on the widget's X window through Qt's own connection, so
// that it follows the window's creation in order.
void markNow(QWidget& window) {
    xcb_connection_t* connection = qtConnection();
    // Never made here: the id changes as Qt makes and unmakes the window.
    const WId id = window.internalWinId();
    if (!connection || !id)
        return;
    const size_t length = sizeof kServesOthersProperty - 1;
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(length), kServesOthersProperty),
        nullptr);
    if (!atom)
        return;
    const uint32_t one = 1;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(id), atom->atom,
                        XCB_ATOM_CARDINAL, 32, 1, &one);
    free(atom);
}

void backdropNow(QWidget& window, QColor colour) {
    xcb_connection_t* connection = qtConnection();
    const WId id = window.internalWinId();
    if (!connection || !id)
        return;
    // The screens the suite meets are true colour: red, green, blue bytes.
    const uint32_t pixel = colour.rgb() & 0xFFFFFF;
    xcb_change_window_attributes(connection, xcb_window_t(id), XCB_CW_BACK_PIXEL, &pixel);
}

// Does `apply` to the window now and whenever Qt makes it a new X window.
class NativeWindowFollower : public QObject {
public:
    NativeWindowFollower(QWidget& window, std::function<void(QWidget&)> apply)
        : QObject(&window), apply_(std::move(apply)) {
        window.installEventFilter(this);
        apply_(window);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WinIdChange)
            apply_(static_cast<QWidget&>(*watched));
        return false;
    }

private:
    std::function<void(QWidget&)> apply_;
};

} // namespace

void MarkAsServingOthers(QWidget& window) {
    new NativeWindowFollower(window, markNow);
}

void SetWindowBackdrop(QWidget& window, QColor colour) {
    new NativeWindowFollower(window, [colour](QWidget& w) { backdropNow(w, colour); });
}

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
    // Qt shows tooltips only in the active window, which this never is.
    window.setAttribute(Qt::WA_AlwaysShowToolTips);
}

QRegion OpaqueRegion(const QImage& picture) {
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
    QRegion region;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        int x = 0;
        while (x < pixels.width()) {
            auto opaque = [&](int at) {
                return qAlpha(row[at]) != 0 && (row[at] & 0xFFFFFF) != 0xFFFFFF;
            };
            if (!opaque(x)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < pixels.width() && opaque(x))
                ++x;
            region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

void ShapeWindowToPicture(QWidget& window, const QImage& picture) {
    window.setFixedSize(picture.size());
    window.setMask(OpaqueRegion(picture));
}
