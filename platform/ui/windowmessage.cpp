/*
 * Carries posted window messages through Qt's event queue: post() wraps each in an event addressed
 * to the application object, and DeliverWindowMessage hands it to a procedure window, to the
 * widget taker or, for WM_QUIT, to the event loop. A null target marks a thread message, which is
 * why PostMessage refuses a null window.
 */
#include "platform/ui/windowmessage.h"

#include "platform/ui/messagethread.h"
#include "platform/ui/procedurewindows.h"
#include "platform/ui/windowmessagetype.h"
#include "platform/win/postedmessages.h"

#include <QCoreApplication>

#include <atomic>

WindowMessageEvent::WindowMessageEvent(HWND target, UINT message, WPARAM wParam, LPARAM lParam)
    : QEvent(Type()), target_(target), message_(message), wParam_(wParam), lParam_(lParam) {
    // Comes after all fields are written; the getters call MarkTakenOver before they read them.
    MarkHandedOver(this);
}

QEvent::Type WindowMessageEvent::Type() {
    return WindowMessageEventType();
}

namespace {

// Atomic, since setting and delivering may happen on different threads. While it is null, messages
// for windows other than procedure windows are dropped.
std::atomic<WidgetMessageTaker> widgetMessageTaker{nullptr};

BOOL post(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return FALSE;
    // Qt's queue owns the event from here on and deletes it after delivery.
    QCoreApplication::postEvent(app, new WindowMessageEvent(target, message, wParam, lParam));
    CountPostedMessage();
    return TRUE;
}

} // namespace

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!window)
        return FALSE;
    return post(window, message, wParam, lParam);
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    if (threadId == 0 || threadId != MessageThreadId())
        return FALSE;
    return post(nullptr, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
    post(nullptr, WM_QUIT, WPARAM(exitCode), 0);
}

void DeliverWindowMessage(const WindowMessageEvent& message) {
    // Counted before the early returns, so messages that reach no window count as delivered too.
    CountDeliveredMessage();
    if (!message.target()) {
        if (message.message() == WM_QUIT)
            QCoreApplication::exit(int(message.wParam()));
        return;
    }
    if (IsProcedureWindow(message.target())) {
        SendMessage(message.target(), message.message(), message.wParam(), message.lParam());
        return;
    }
    if (WidgetMessageTaker take = widgetMessageTaker.load())
        take(message);
}

void SetWidgetMessageTaker(WidgetMessageTaker taker) {
    widgetMessageTaker.store(taker);
}
