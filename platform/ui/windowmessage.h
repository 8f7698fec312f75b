#pragma once
// The window messages the suite's code posts: a Qt event that carries the
// message number and its two parameters. Posting is safe from any thread;
// the message arrives on the user-interface thread, at the window it names
// or, for a thread message, at the application.

#include "platform/ui/hwnd.h"
#include "platform/win/threadhandover.h"
#include "platform/win/wintypes.h"

#include <QEvent>

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_KICKIDLE = 0x036A;
// WM_KICKIDLE's wParam when only a background worker's results wait: taking
// them in need not update every window's commands first.
constexpr WPARAM kKickIdleForResults = 1;
constexpr UINT WM_USER = 0x0400;

// Written on the posting thread, read on the user-interface thread.
class WindowMessageEvent : public QEvent {
public:
    WindowMessageEvent(HWND target, UINT message, WPARAM wParam, LPARAM lParam);
    static QEvent::Type Type();
    // Held and posted again (while long work runs).
    WindowMessageEvent* clone() const override {
        MarkTakenOver(this);
        return new WindowMessageEvent(*this);
    }

    HWND target() const { return taken(target_); }
    UINT message() const { return taken(message_); }
    WPARAM wParam() const { return taken(wParam_); }
    LPARAM lParam() const { return taken(lParam_); }

private:
    template <typename Field> const Field& taken(const Field& field) const {
        MarkTakenOver(this);
        return field;
    }

    HWND target_;
    UINT message_;
    WPARAM wParam_;
    LPARAM lParam_;
};

// FALSE when there is no application or no window.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Only the application's user-interface thread takes thread messages;
// FALSE for any other thread id.
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);

// Ends the application's message loop with that exit code.
void PostQuitMessage(int exitCode);

// On the user-interface thread: hands a posted message to its window, or
// ends the loop for WM_QUIT. Other thread messages do nothing themselves.
void DeliverWindowMessage(const WindowMessageEvent& message);

// Hands a posted message to the widget it names, if there is one. Set where
// widgets get their handles, so that a program without widgets links none.
using WidgetMessageTaker = void (*)(const WindowMessageEvent& message);
void SetWidgetMessageTaker(WidgetMessageTaker taker);
