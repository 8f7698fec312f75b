#pragma once
// The one floating window, titled "Translation Engine Errors", that lists a
// line for each error the translation engine reports while it works and for
// each failure of the editor's background workers. A line shows the window;
// the user's close hides it and empties it.
//
// Lines may come from any thread. They join a queue that the user-interface
// thread drains in order, so a worker never calls into the window and never
// waits for the user-interface thread, which may itself be waiting for it.

#include "platform/com/variant.h"

#include <QMainWindow>

#include <string_view>

class QListWidget;

class ErrorLoggingWindow : public QMainWindow {
public:
    // The control id of the list.
    static constexpr int kListId = 666;

    // Any thread: the 8-bit text (ANSI code page) becomes the last line and
    // the window shows. On the user-interface thread this happens at once
    // (making the window when there is none); from other threads when the
    // user-interface thread next turns its loop, or, before the window
    // exists, once it is made.
    static void AddLine(std::string_view text);
    // The engine's report in words in the UI language, as a line; the
    // severity is not part of it. On a thread that may use the arguments.
    static void LogEngineError(LONG severity, LONG code, const VARIANT& a1, const VARIANT& a2,
                               const VARIANT& a3, const VARIANT& a4, LPCOLESTR summary);

    // User-interface thread: empties the list, lines still queued included.
    void Clear();

    // The next GetErrorLoggingWindow makes a new window.
    ~ErrorLoggingWindow() override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend ErrorLoggingWindow* GetErrorLoggingWindow();
    explicit ErrorLoggingWindow(QWidget* owner);

    void drainQueuedLines();

    QListWidget* list_;
};

// User-interface thread: the one window, made hidden on first use with its
// title in the UI language of that moment, owned by the main window when
// there is one.
ErrorLoggingWindow* GetErrorLoggingWindow();
