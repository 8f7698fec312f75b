#include "platform/desktop/ownwindows.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

xcb_connection_t* qtConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    free(reply);
    return atom;
}

// Puts the mark on the widget's X window through Qt's own connection, so
// that it follows the window's creation in order.
void markNow(QWidget& window) {
    xcb_connection_t* connection = qtConnection();
    // Never made here: the id changes as Qt makes and unmakes the window.
    const WId id = window.internalWinId();
    if (!connection || !id)
        return;
    const xcb_atom_t mark = internAtom(connection, kServesOthersProperty);
    if (mark == XCB_NONE)
        return;
    const uint32_t one = 1;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(id), mark,
                        XCB_ATOM_CARDINAL, 32, 1, &one);
}

// Qt names a tool window a utility window only, which some window managers
// (openbox) give minimise and maximise buttons.
constexpr const char* kToolWindowTypes[] = {"_NET_WM_WINDOW_TYPE_TOOLBAR",
                                            "_NET_WM_WINDOW_TYPE_UTILITY"};

void toolTypeNow(QWidget& window) {
    xcb_connection_t* connection = qtConnection();
    const WId id = window.internalWinId();
    if (!connection || !id)
        return;
    std::vector<xcb_atom_t> types;
    for (const char* name : kToolWindowTypes)
        types.push_back(internAtom(connection, name));
    const xcb_atom_t property = internAtom(connection, "_NET_WM_WINDOW_TYPE");
    if (property == XCB_NONE || std::count(types.begin(), types.end(), XCB_NONE) != 0)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(id), property,
                        XCB_ATOM_ATOM, 32, uint32_t(types.size()), types.data());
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

// Does `apply` to the window now and whenever Qt makes it a new X window;
// with `beforeEachShow` also as it is about to show (Qt sends the show
// event before it maps the window), for what Qt itself may have rewritten.
class NativeWindowFollower : public QObject {
public:
    NativeWindowFollower(QWidget& window, std::function<void(QWidget&)> apply,
                         bool beforeEachShow = false)
        : QObject(&window), apply_(std::move(apply)), beforeEachShow_(beforeEachShow) {
        window.installEventFilter(this);
        apply_(window);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WinIdChange ||
            (beforeEachShow_ && event->type() == QEvent::Show))
            apply_(static_cast<QWidget&>(*watched));
        return false;
    }

private:
    std::function<void(QWidget&)> apply_;
    bool beforeEachShow_;
};

} // namespace

void MarkAsServingOthers(QWidget& window) {
    new NativeWindowFollower(window, markNow);
}

void SetWindowBackdrop(QWidget& window, QColor colour) {
    new NativeWindowFollower(window, [colour](QWidget& w) { backdropNow(w, colour); });
}

void MakeToolWindow(QWidget& window) {
    Qt::WindowFlags flags = window.windowFlags();
    flags &= ~(Qt::WindowType_Mask | Qt::WindowMinMaxButtonsHint | Qt::FramelessWindowHint);
    flags |= Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    window.setWindowFlags(flags);
    // Qt writes the type anew when the window's flags change.
    new NativeWindowFollower(window, toolTypeNow, true);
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
