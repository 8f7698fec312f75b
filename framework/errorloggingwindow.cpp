/*
 * Shows error lines from many threads in one window. Every line goes through a locked queue: the
 * user-interface thread drains it at once, while another thread posts a message to the window,
 * whose event handler drains it. The window's handle is kept in an atomic, so other threads never
 * touch the widget pointer, and a new window drains the queue as soon as it is made.
 */
#include "framework/errorloggingwindow.h"

#include "framework/engineerrortext.h"
#include "framework/localizedtext.h"
#include "platform/ui/dialogcontrols.h"
#include "platform/ui/hwnd.h"
#include "platform/ui/qtext.h"
#include "platform/ui/uiapplication.h"
#include "platform/ui/windowmessage.h"
#include "platform/win/sync.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QPointer>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Posted to the window when lines wait in the queue.
constexpr UINT kDrainQueuedLines = WM_USER + 666;

class QueuedLines {
public:
    // Queues the line; true when the window must be told.
    bool add(std::string line) {
        std::lock_guard guard(mutex_);
        lines_.push_back(std::move(line));
        // Only the line that sets the flag asks for a message. Of 100 lines added before a drain,
        // the first returns true and the other 99 false.
        return !std::exchange(drainAsked_, true);
    }
    std::vector<std::string> take() {
        std::lock_guard guard(mutex_);
        // Cleared under the same lock that empties the queue, so a line added right after asks for
        // a new drain and is not left behind.
        drainAsked_ = false;
        return std::exchange(lines_, {});
    }
    // Takes back the request when no message could be posted. The lines stay queued, and the next
    // one asks again.
    void dropAsked() {
        std::lock_guard guard(mutex_);
        drainAsked_ = false;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
    bool drainAsked_ = false;
};

QueuedLines& queuedLines() {
    // Never deleted, so a thread still running while statics are destroyed finds a valid queue.
    static auto* lines = new QueuedLines;
    return *lines;
}

// Read by other threads to post to the window.
std::atomic<HWND> theWindowHandle{nullptr};

QPointer<ErrorLoggingWindow>& theWindow() {
    // Becomes null when the window is deleted, also by its owner, so the next request makes a new
    // one.
    static QPointer<ErrorLoggingWindow> window;
    return window;
}

bool onUserInterfaceThread() {
    DWORD main = UiApplication::MainThreadId();
    return main != 0 && main == GetCurrentThreadId();
}

} // namespace

ErrorLoggingWindow::ErrorLoggingWindow(QWidget* owner)
    : QMainWindow(owner, Qt::Tool), list_(new QListWidget(this)) {
    setWindowTitle(
        QStringFromAnsi(ByUILanguage("Translation Engine Errors", "翻訳エンジンエラー")));
    SetDlgCtrlID(list_, kListId);
    setCentralWidget(list_);
    move(20, 20);
    resize(500, 100);
    theWindowHandle = HwndOf(this);
}

ErrorLoggingWindow::~ErrorLoggingWindow() {
    theWindowHandle = nullptr;
}

ErrorLoggingWindow* GetErrorLoggingWindow() {
    QPointer<ErrorLoggingWindow>& window = theWindow();
    if (!window) {
        UiApplication* app = UiApplication::Instance();
        window = new ErrorLoggingWindow(app ? app->MainWindow() : nullptr);
        // Lines that came before the window show now.
        window->drainQueuedLines();
    }
    return window;
}

void ErrorLoggingWindow::AddLine(std::string_view text) {
    // Queued before the thread is checked, so a line from the user-interface thread comes after
    // those that workers queued earlier.
    bool tell = queuedLines().add(std::string(text));
    if (onUserInterfaceThread()) {
        GetErrorLoggingWindow()->drainQueuedLines();
    } else if (tell) {
        HWND window = theWindowHandle;
        if (!window || !PostMessage(window, kDrainQueuedLines, 0, 0))
            queuedLines().dropAsked();
    }
}

void ErrorLoggingWindow::LogEngineError(LONG, LONG code, const VARIANT& a1, const VARIANT& a2,
                                        const VARIANT& a3, const VARIANT& a4, LPCOLESTR summary) {
    // The text is made on the calling thread; the VARIANTs do not outlive the call in the queue.
    AddLine(FormatEngineError(code, a1, a2, a3, a4, summary));
}

void ErrorLoggingWindow::drainQueuedLines() {
    std::vector<std::string> lines = queuedLines().take();
    // A posted message may arrive after its lines were already taken; without this return it would
    // show an empty window.
    if (lines.empty())
        return;
    for (const std::string& line : lines)
        list_->addItem(QStringFromAnsi(line));
    show();
}

void ErrorLoggingWindow::Clear() {
    queuedLines().take();
    list_->clear();
}

bool ErrorLoggingWindow::event(QEvent* event) {
    if (event->type() == WindowMessageEvent::Type() &&
        static_cast<WindowMessageEvent*>(event)->message() == kDrainQueuedLines) {
        drainQueuedLines();
        return true;
    }
    return QMainWindow::event(event);
}

void ErrorLoggingWindow::closeEvent(QCloseEvent* event) {
    // The window stays, hidden and empty, for the next line.
    event->ignore();
    hide();
    // Also takes lines still queued, which would otherwise bring the window back.
    Clear();
}
