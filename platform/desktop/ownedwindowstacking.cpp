/*
 * Watches the X events Qt receives and, when an unframed top-level window is mapped or configured,
 * raises the visible windows it owns. The event filter keeps track of which windows have been
 * reparented into a frame, and the raising itself is queued to the event loop, at most once per
 * window at a time. The filter consumes no event, so Qt handles each as usual.
 */
#include "platform/desktop/ownedwindowstacking.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QVariant>
#include <QWidget>

#include <xcb/xcb.h>

#include <unordered_set>

namespace {

constexpr char kInstalled[] = "quorinKeepsOwnedWindowsAbove";

class OwnedWindowStacking : public QObject, public QAbstractNativeEventFilter {
public:
    explicit OwnedWindowStacking(xcb_window_t root) : QObject(qApp), root_(root) {
        qApp->installNativeEventFilter(this);
    }
    ~OwnedWindowStacking() override { qApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit only tells that another client sent the event; without the mask such events
        // would match no case.
        switch (event->response_type & 0x7F) {
        case XCB_REPARENT_NOTIFY: {
            // A window manager takes a window into its frame.
            const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
            // Back under the root means the frame is gone, so the window is ours to restack again.
            if (reparent->parent == root_)
                framed_.erase(reparent->window);
            else
                framed_.insert(reparent->window);
            break;
        }
        // X ids can be used again, so a stale entry could make a new window pass for a framed one.
        case XCB_DESTROY_NOTIFY:
            framed_.erase(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
            break;
        case XCB_MAP_NOTIFY:
            restacked(reinterpret_cast<const xcb_map_notify_event_t*>(event)->window);
            break;
        case XCB_CONFIGURE_NOTIFY: {
            const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            // The same change can also be reported through the parent, with the parent's id in
            // `event`; only the window's own report counts.
            if (configure->event == configure->window)
                restacked(configure->window);
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    void restacked(xcb_window_t window) {
        // The insert fails while a raise is already queued, so a burst of configure events during
        // a drag leads to one pass.
        if (framed_.contains(window) || !waiting_.insert(window).second)
            return;
        // Once Qt has taken in what the event tells.
        QMetaObject::invokeMethod(
            this,
            [this, window] {
                // Cleared before raising, so that events arriving from now on can queue another
                // pass.
                waiting_.erase(window);
                raiseOwnedWindows(window);
            },
            Qt::QueuedConnection);
    }

    static void raiseOwnedWindows(xcb_window_t window) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        QWidget* owner = nullptr;
        for (QWidget* candidate : windows) {
            // internalWinId, unlike winId, does not create a native window for the widgets merely
            // looked at.
            if (candidate->internalWinId() == window)
                owner = candidate;
        }
        if (owner == nullptr || !owner->isVisible())
            return;
        for (QWidget* owned : windows) {
            const Qt::WindowType type = owned->windowType();
            // Menus and tips are above everything already.
            if (owned == owner || !owned->isVisible() || type == Qt::Popup || type == Qt::ToolTip ||
                owned->parentWidget() == nullptr || owned->parentWidget()->window() != owner)
                continue;
            // The configure event this causes brings the owned window through restacked in its
            // turn, so a dialog's own dialogs follow it up.
            owned->raise();
        }
    }

    xcb_window_t root_;
    std::unordered_set<xcb_window_t> framed_;
    std::unordered_set<xcb_window_t> waiting_;
};

} // namespace

void KeepOwnedWindowsAbove() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    // The property on the application makes a second call do nothing.
    if (connection == nullptr || qApp->property(kInstalled).toBool())
        return;
    qApp->setProperty(kInstalled, true);
    new OwnedWindowStacking(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root);
}
