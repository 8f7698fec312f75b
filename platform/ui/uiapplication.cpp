#include "platform/ui/uiapplication.h"

#include "platform/ui/docmanager.h"
#include "platform/ui/document.h"
#include "platform/ui/longwork.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/messagethread.h"
#include "platform/ui/qtext.h"
#include "platform/ui/windowmessage.h"
#include "platform/win/sync.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<HWND> mainWindowHandle{nullptr};

// Kept rather than cast from QCoreApplication each time: command routing
// asks for it once per item and refresh.
std::atomic<UiApplication*> theApplication{nullptr};

// Whether a WM_KICKIDLE of each kind (0, kKickIdleForResults) is on its way.
std::atomic<bool> kickQueued[2];

// The kind of an idle kick, or -1 for any other event.
int kickKind(const QEvent* event) {
    if (event->type() != WindowMessageEvent::Type())
        return -1;
    const auto& message = static_cast<const WindowMessageEvent&>(*event);
    if (message.message() != WM_KICKIDLE || message.wParam() > kKickIdleForResults)
        return -1;
    return int(message.wParam());
}

// Results taken in between command updates show in the commands no later.
constexpr qint64 kCommandUpdateMs = 250;

// Painting is the result of messages, not one of them.
bool isPainting(QEvent::Type type) {
    return type == QEvent::Paint || type == QEvent::UpdateRequest || type == QEvent::UpdateLater ||
           type == QEvent::Expose;
}

} // namespace

UiApplication::UiApplication(int& argc, char** argv) : QApplication(argc, argv) {
    theApplication = this;
    SetMessageThreadId(GetCurrentThreadId());
    // The main window ends the program, not the last window.
    setQuitOnLastWindowClosed(false);
    // Taking the handle of a window owned by the main window (a tool window,
    // a dialog) would otherwise give every bar and the client area of the
    // main window an X window of its own.
    setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    // Qt splits a fill of more than a hundred lines (a scroll bar's groove)
    // over its shared pool, which would start a thread per core during the
    // first paint; our windows never fill enough to win that back.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    idlePass_.setSingleShot(true);
    idlePass_.setInterval(0);
    QObject::connect(&idlePass_, &QTimer::timeout, this, [this] { runIdlePass(); });
    commandsCatchUp_.setSingleShot(true);
    QObject::connect(&commandsCatchUp_, &QTimer::timeout, this, [this] { restartIdle(true); });
}

UiApplication::~UiApplication() {
    theApplication = nullptr;
    SetMessageThreadId(0);
    mainWindowHandle = nullptr;
}

UiApplication* UiApplication::Instance() {
    return theApplication;
}

DWORD UiApplication::MainThreadId() {
    return MessageThreadId();
}

int UiApplication::Run() {
    if (!InitInstance()) {
        delete mainWindow_.data();
        return ExitInstance();
    }
    loopExitCode_ = exec();
    return ExitInstance();
}

bool UiApplication::InitInstance() {
    return true;
}

int UiApplication::ExitInstance() {
    if (recentFiles_)
        recentFiles_->WriteList(profile_);
    return loopExitCode_;
}

void UiApplication::SetRegistryKey(const std::string& key) {
    profile_.SetRegistryKey(key);
    profile_.SetProfileName(applicationName().toStdString());
}

void UiApplication::LoadStdProfileSettings(int recentFiles) {
    recentFiles_.reset();
    if (recentFiles <= 0)
        return;
    recentFiles_ = std::make_unique<RecentFileList>(recentFiles);
    recentFiles_->ReadList(profile_);
}

bool UiApplication::OnIdle(LONG count) {
    if (count > 0)
        return false;
    CommandRouter::UpdateAllWindows();
    sinceCommandUpdate_.start();
    return true;
}

bool UiApplication::PumpMessage(QObject* receiver, QEvent* event) {
    if (!receiver->isWidgetType())
        return QApplication::notify(receiver, event);
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (!IsPlatformDocumentException(std::current_exception()))
            throw;
        UINT message = WM_NULL;
        if (event->type() == QEvent::Paint)
            message = WM_PAINT;
        else if (event->type() == WindowMessageEvent::Type())
            message = static_cast<const WindowMessageEvent*>(event)->message();
        ProcessWndProcException(message);
        return true;
    }
}

LRESULT UiApplication::ProcessWndProcException(UINT message) {
    if (message != WM_PAINT)
        throw;
    return 0;
}

Document* UiApplication::OpenDocumentFile(const std::string& path) {
    DocManager* manager = DocManager::Current();
    return manager ? manager->OpenDocumentFile(path) : nullptr;
}

int UiApplication::DoMessageBox(const std::string& text, UINT type, UINT) {
    return ShowMessageBox(text, type, AnsiFromQString(applicationName()));
}

void UiApplication::SetMainWindow(QWidget* window) {
    QObject::disconnect(mainWindowGone_);
    mainWindow_ = window;
    mainWindowHandle = HwndOf(window);
    // Kicks on their way to another window never arrive.
    for (std::atomic<bool>& queued : kickQueued)
        queued = false;
    if (window) {
        mainWindowGone_ = QObject::connect(window, &QObject::destroyed, this, [] {
            mainWindowHandle = nullptr;
            PostQuitMessage(0);
        });
    }
}

HWND UiApplication::MainWindowHandle() {
    return mainWindowHandle;
}

void UiApplication::PostKickIdle(WPARAM kind) {
    HWND main = mainWindowHandle;
    if (!main || kind > kKickIdleForResults || kickQueued[kind].exchange(true))
        return;
    if (!PostMessage(main, WM_KICKIDLE, kind, 0))
        kickQueued[kind] = false;
}

bool UiApplication::notify(QObject* receiver, QEvent* event) {
    const int kind = kickKind(event);
    // Cleared first: a kick posted while this one is handled comes too.
    if (kind >= 0)
        kickQueued[kind] = false;
    if (isMessage(event))
        restartIdle(kind != int(kKickIdleForResults));
    return PumpMessage(receiver, event);
}

bool UiApplication::event(QEvent* event) {
    if (event->type() == WindowMessageEvent::Type()) {
        DeliverWindowMessage(static_cast<const WindowMessageEvent&>(*event));
        return true;
    }
    return QApplication::event(event);
}

bool UiApplication::isMessage(const QEvent* event) const {
    if (inIdle_)
        return false;
    if (event->type() == WindowMessageEvent::Type())
        return true;
    return event->spontaneous() && !isPainting(event->type());
}

void UiApplication::restartIdle(bool commandsMayChange) {
    const bool commandsDue = commandsMayChange || !sinceCommandUpdate_.isValid() ||
                             sinceCommandUpdate_.hasExpired(kCommandUpdateMs) ||
                             (idlePending_ && idleCount_ == 0);
    idlePending_ = true;
    idleCount_ = commandsDue ? 0 : 1;
    if (commandsDue)
        commandsCatchUp_.stop();
    else if (!commandsCatchUp_.isActive())
        commandsCatchUp_.start(
            int(std::max<qint64>(0, kCommandUpdateMs - sinceCommandUpdate_.elapsed())));
    if (!idlePass_.isActive())
        idlePass_.start();
}

void UiApplication::runIdlePass() {
    // Long work kicks the idle processing again when it ends.
    if (!idlePending_ || inIdle_ || activeModalWidget() || LongWork::Running())
        return;
    bool more = false;
    {
        inIdle_ = true;
        struct Leave {
            bool& flag;
            ~Leave() { flag = false; }
        } leave{inIdle_};
        more = OnIdle(idleCount_++);
    }
    if (more)
        idlePass_.start();
    else
        idlePending_ = false;
}
