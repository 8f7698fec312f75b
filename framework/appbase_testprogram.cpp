// A small program on the application base, started by the tests as a real
// process. It says what happens on its standard output, one line each:
//   started, language <n>       its own start ran, in that UI language
//   tag <n>                     the user data of its main window after start
//   idle on kick, idle on timer (--idle) its idle task ran after
//                               PostKickIdle, then after a tick of the idle
//                               timer with nothing else happening; then it ends
//   restored                    (--wait) another start brought its minimized
//                               window back; then it ends
// Options: --single finds a running instance by its tag; --minimized starts
// minimized; --stay runs until it is ended.

#include "framework/appbase.h"
#include "framework/applicationinfo.h"
#include "framework/uilanguage.h"
#include "framework/uilanguagepreference.h"
#include "platform/ui/windowmessage.h"
#include "platform/ui/windowops.h"
#include "platform/win/registeredmessage.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

bool hasOption(int argc, char** argv, const char* option) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], option) == 0)
            return true;
    }
    return false;
}

class ProgramInfo : public ApplicationInfo {
public:
    std::string GetAppName() const override { return "AppBase Test Program"; }
    std::string GetRegistryAppName() const override { return "QnAppBaseTest"; }
    std::string GetAlertTitle() const override { return {}; }
};

// Notes the arrival of the idle timer's wake-up message.
class TimerWatch : public QObject {
public:
    bool ticked = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == WindowMessageEvent::Type() &&
            static_cast<WindowMessageEvent*>(event)->message() == RegisterWindowMessageA("bogus"))
            ticked = true;
        return false;
    }
};

class Program : public AppBase, private IdleOwner::Idler {
public:
    Program(int& argc, char** argv)
        : AppBase(argc, argv), single_(hasOption(argc, argv, "--single")),
          minimized_(hasOption(argc, argv, "--minimized")), idle_(hasOption(argc, argv, "--idle")),
          wait_(hasOption(argc, argv, "--wait")), stay_(hasOption(argc, argv, "--stay")) {}

    ~Program() override { RemoveAllIdleTasks(); }

    bool InitApplicationInstance() override {
        say("started");
        say("language " + std::to_string(GetUILanguage()));
        auto* window = new QLabel("AppBase test program");
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->resize(300, 100);
        SetMainWindow(window);
        if (minimized_)
            window->showMinimized();
        else
            window->show();
        if (wait_)
            window->installEventFilter(this);
        if (idle_) {
            installEventFilter(&timerWatch_);
            AddIdleTask(this);
            SetIdleTimer(true, 100);
            PostKickIdle();
        }
        QTimer::singleShot(0, this, [this] {
            say("tag " + std::to_string(GetWindowLongPtrA(HwndOf(MainWindow()), GWLP_USERDATA)));
            say("ready");
            if (!idle_ && !wait_ && !stay_)
                MainWindow()->close();
        });
        // Never outlive a test that forgot this program.
        QTimer::singleShot(20000, this, [] { PostQuitMessage(3); });
        return true;
    }

    HWND FindRunningInstanceWindow() override {
        if (!single_)
            return AppBase::FindRunningInstanceWindow();
        if (MainWindow())
            return HwndOf(MainWindow());
        return FindWindowWithUserData(GetInstanceTag());
    }

private:
    bool DoIdleWork() override {
        if (!kicked_) {
            kicked_ = true;
            timerWatch_.ticked = false;
            say("idle on kick");
        } else if (timerWatch_.ticked) {
            say("idle on timer");
            SetIdleTimer(false, 100);
            RemoveIdleTask(this);
            MainWindow()->close();
        }
        return false;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange && watched == MainWindow() &&
            !MainWindow()->isMinimized()) {
            say("restored");
            QTimer::singleShot(0, MainWindow(), &QWidget::close);
        }
        return AppBase::eventFilter(watched, event);
    }

    bool single_, minimized_, idle_, wait_, stay_;
    bool kicked_ = false;
    TimerWatch timerWatch_;
};

} // namespace

int main(int argc, char** argv) {
    SettleUILanguage({.japaneseFirst = true});
    ProgramInfo info;
    Program program(argc, argv);
    return program.Run();
}
