/*
 * Tests the application base class through one shared application object, whose hooks take the
 * place of a program's own start and window search. InitInstance is run repeatedly in the same
 * process, so tests that change hooks, names, folders or the language put them back. Idle tests
 * register counting tasks, then run the event loop until a count rises. Dialog and desktop viewer
 * helpers answer alerts and record opened files. The last tests start a separate program and judge
 * it by its printed lines and exit code.
 */
#include "framework/appbase.h"

#include "framework/alertdlgs.h"
#include "framework/apptesting.h"
#include "framework/commonpreffiles.h"
#include "framework/localizedtext.h"
#include "framework/translationenginecreationerror.h"
#include "framework/translationenginelocatorcreationerror.h"
#include "framework/uilanguage.h"
#include "platform/testing/desktopviewer.h"
#include "platform/testing/dialogdriver.h"
#include "platform/testing/tempdir.h"
#include "platform/ui/windowmessage.h"
#include "platform/ui/windowops.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

// Keeps an environment variable for one test.
class EnvScope {
public:
    // A null value unsets the variable for the scope. Only the pointer to the name is kept, so the
    // name must outlive the object, as string literals do.
    EnvScope(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            saved_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvScope() {
        if (saved_)
            setenv(name_, saved_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

// Qt's own dialogs speak the language the program's main settled.
TEST(AppBaseStart, QtsOwnButtonsSpeakTheSettledLanguage) {
    // Japanese comes first, so the English round also proves that a translation already in place
    // gives way.
    for (LONG language : {kUILanguageJapanese, kUILanguageEnglish}) {
        UILanguageScope restore(language);
        ASSERT_TRUE(App().InitInstance());
        QMessageBox box;
        box.setStandardButtons(QMessageBox::No);
        EXPECT_EQ(box.button(QMessageBox::No)->text().toStdString(),
                  language == kUILanguageJapanese ? "いいえ(&N)" : "&No");
    }
}

TEST(AppBaseStart, ProgramsOwnStartCanEndIt) {
    App().onInitApplicationInstance = [] { return false; };
    EXPECT_FALSE(App().InitInstance());
    App().onInitApplicationInstance = []() -> bool {
        throw TranslationEngineLocatorCreationError();
    };
    EXPECT_FALSE(App().InitInstance()) << "failures of the start end it without a message";
    App().onInitApplicationInstance = nullptr;
}

TEST(AppBaseStart, RunningInstanceIsBroughtBackAndThisStartEnds) {
    QLabel running("running");
    running.showMinimized();
    bool ownStart = false;
    App().onFindRunningInstanceWindow = [&] { return HwndOf(&running); };
    // Assigns and returns true in one go, so ownStart tells whether the start got as far as the
    // program's own part.
    App().onInitApplicationInstance = [&] { return ownStart = true; };
    EXPECT_FALSE(App().InitInstance());
    EXPECT_FALSE(ownStart);
    EXPECT_FALSE(running.isMinimized());
    App().onFindRunningInstanceWindow = nullptr;
    App().onInitApplicationInstance = nullptr;
}

TEST(AppBaseStart, MainWindowIsTaggedAndTheProfileSet) {
    QLabel main("main");
    // Before its own start the program finds no other instance; afterwards
    // its search gives its own main window, which the base tags.
    bool started = false;
    App().onFindRunningInstanceWindow = [&]() -> HWND { return started ? HwndOf(&main) : nullptr; };
    // Setting started here switches the window search above from null to the main window, just
    // between InitInstance's two searches.
    App().onInitApplicationInstance = [&] { return started = true; };
    ASSERT_TRUE(App().InitInstance());
    EXPECT_EQ(GetWindowLongPtrA(HwndOf(&main), GWLP_USERDATA), App().GetInstanceTag());
    EXPECT_EQ(App().Profile().RegistryKey(), "Varnel\\Quorin");
    EXPECT_EQ(App().Profile().ProfileName(), "QnTwinTest");
    ASSERT_NE(App().RecentFiles(), nullptr);
    EXPECT_EQ(App().RecentFiles()->GetSize(), 10);
    App().onFindRunningInstanceWindow = nullptr;
    App().onInitApplicationInstance = nullptr;
}

TEST(AppBaseStart, SystemFolderIsLeftForTheDocuments) {
    TempDir home;
    std::filesystem::create_directory(home / "Documents");
    EnvScope homeScope("HOME", home.path().c_str());
    // Without this variable the user's folder settings are looked up under HOME, which is the
    // fresh temporary folder here, so a documents folder configured elsewhere can't interfere.
    EnvScope config("XDG_CONFIG_HOME", nullptr);
    std::filesystem::path saved = std::filesystem::current_path();
    // The root counts as the system folder here, which is why the start must move to Documents.
    std::filesystem::current_path("/");
    ASSERT_TRUE(App().InitInstance());
    EXPECT_EQ(std::filesystem::current_path(), home / "Documents");
    std::filesystem::current_path(home.path());
    ASSERT_TRUE(App().InitInstance());
    EXPECT_EQ(std::filesystem::current_path(), home.path()) << "any other folder stays";
    std::filesystem::current_path(saved);
}

// Works the tag out another way, as a check: signed 64-bit sums, cut to 32 bits only at the end.
// Multiplying by a power of two avoids shifting negative values. Both ways agree because cutting
// early or late leaves the same low 32 bits.
LONG expectedTag(const std::string& name) {
    int64_t sum = 0;
    for (size_t i = 0; i < name.size(); ++i)
        sum += int64_t(static_cast<signed char>(name[i])) * (int64_t(1) << (i % 32));
    return LONG(int32_t(uint32_t(uint64_t(sum))) % 2147483647);
}

TEST(AppBaseTag, HashOfTheProgramsName) {
    std::string saved = Info().appName;
    Info().appName = "A";
    EXPECT_EQ(App().GetInstanceTag(), 65);
    Info().appName = "abcdefghijklmnopqrstuvwxyz0123456789"; // index 32 is shifted by 0 again
    EXPECT_EQ(App().GetInstanceTag(), expectedTag(Info().appName));
    // Each byte counts as -1. The first 32 add up to -(2^32 - 1) and the other eight, shifted by 0
    // to 7, to -255; together -(2^32 + 254), which leaves -254 in 32 bits.
    Info().appName = std::string(40, '\xff');
    EXPECT_LT(App().GetInstanceTag(), 0) << "bytes above 0x7f count as negative";
    EXPECT_EQ(App().GetInstanceTag(), expectedTag(Info().appName));
    Info().appName = saved;
}

class Task : public IdleOwner::Idler {
public:
    explicit Task(bool more = false) : more_(more) {}
    bool DoIdleWork() override {
        ++runs;
        if (fail)
            throw TranslationEngineCreationError();
        return more_;
    }
    int runs = 0;
    bool fail = false;

private:
    bool more_;
};

TEST(AppBaseIdle, EveryTaskRunsEvenAfterOneAskedForMore) {
    Task first(true), second, third;
    App().AddIdleTask(&first);
    App().AddIdleTask(&second);
    App().AddIdleTask(&third);
    // The first task asks for more, so the total of three shows that the other two weren't
    // skipped.
    EXPECT_TRUE(App().RunIdleTasks());
    EXPECT_EQ(first.runs + second.runs + third.runs, 3);
    App().RemoveIdleTask(&first);
    EXPECT_FALSE(App().RunIdleTasks());
    EXPECT_EQ(first.runs, 1);
    // The list holds plain pointers to these local tasks, so it must be emptied before they go out
    // of scope.
    App().RemoveAllIdleTasks();
    EXPECT_FALSE(App().RunIdleTasks());
    EXPECT_EQ(third.runs, 2);
}

class IdleWithMainWindow : public testing::Test {
protected:
    void SetUp() override {
        main_ = new QLabel("main");
        main_->show();
        App().SetMainWindow(main_);
        App().AddIdleTask(&task_);
    }
    // Undoes the set-up so that no dangling pointer is left: the task list is emptied before task_
    // dies, and the application forgets the window before it is deleted. Switching off a timer
    // that isn't on does nothing.
    void TearDown() override {
        App().RemoveAllIdleTasks();
        App().SetIdleTimer(false, 50);
        App().SetMainWindow(nullptr);
        delete main_;
    }
    QLabel* main_;
    Task task_;
};

TEST_F(IdleWithMainWindow, KickRunsTheTasks) {
    // Lets the events of showing the window run out first, so that a later rise in runs comes from
    // the kick.
    RunEventsFor(20);
    int before = task_.runs;
    // Posted from another thread, as a background worker would; the join makes sure the call is
    // over before the wait begins.
    std::thread worker([] { AppBase::PostKickIdle(); });
    worker.join();
    EXPECT_TRUE(RunEventsUntil([&] { return task_.runs > before; }));
}

TEST_F(IdleWithMainWindow, DelayedKicksRunTheTasksOnceTheirTimeCame) {
    struct Case {
        const char* name;
        void (*kick)(UINT milliseconds);
    };
    for (const Case& test : {Case{"Plain", &AppBase::PostKickIdleAfter},
                             Case{"ForResults", &AppBase::PostKickIdleForResultsAfter}}) {
        SCOPED_TRACE(test.name);
        RunEventsFor(20);
        const int before = task_.runs;
        test.kick(5);
        EXPECT_TRUE(RunEventsUntil([&] { return task_.runs > before; }));
    }
}

TEST_F(IdleWithMainWindow, TimerKeepsThemRunningWhileNothingHappens) {
    RunEventsFor(20);
    int before = task_.runs;
    App().SetIdleTimer(true, 30);
    App().SetIdleTimer(true, 1000); // no change while running
    EXPECT_TRUE(RunEventsUntil([&] { return task_.runs >= before + 3; }));
    App().SetIdleTimer(false, 30);
    // A tick posted just before the switch-off may still be on its way, so it gets 20 ms before
    // the count is taken. The 100 ms after that cover three periods of 30 ms.
    RunEventsFor(20);
    int stopped = task_.runs;
    RunEventsFor(100);
    EXPECT_EQ(task_.runs, stopped);
}

TEST_F(IdleWithMainWindow, FailingTaskIsReportedOnce) {
    UILanguageScope english(kUILanguageEnglish);
    DialogDriver driver;
    driver.Answer({IDOK});
    task_.fail = true;
    EXPECT_TRUE(App().OnIdle(1)) << "a failure asks for more";
    // Switched off at once, so later idle rounds bring no further alert.
    task_.fail = false;
    ASSERT_EQ(driver.Seen().size(), 1u);
    EXPECT_TRUE(driver.Seen()[0].texts.at(IDC_ALERT_TEXT).startsWith("An error occurred finding"));
}

// A window whose handler fails for one kind of message.
class FailingWindow : public QLabel {
public:
    FailingWindow() : QLabel("fails") {}
    bool event(QEvent* event) override {
        if (event->type() == WindowMessageEvent::Type() &&
            static_cast<WindowMessageEvent*>(event)->message() == WM_USER + 7)
            throw std::runtime_error("handler failed");
        return QLabel::event(event);
    }
};

TEST(AppBasePump, HandlerFailureIsReportedAndThePumpGoesOn) {
    UILanguageScope english(kUILanguageEnglish);
    DialogDriver driver;
    driver.Answer({IDOK});
    FailingWindow window;
    // Posted, so that the event comes through the pump, where PumpMessage catches the exception.
    PostMessage(HwndOf(&window), WM_USER + 7, 0, 0);
    EXPECT_TRUE(RunEventsUntil([&] { return !driver.Seen().empty(); }));
    EXPECT_EQ(driver.Seen()[0].caption, "Twin Test Error");
    bool later = false;
    // A zero timer fires only from a running event loop, so it shows that the loop survived the
    // failure.
    QTimer::singleShot(0, [&] { later = true; });
    EXPECT_TRUE(RunEventsUntil([&] { return later; }));
}

TEST(AppBaseHelp, HelpFileInTheUILanguage) {
    std::string folder = App().GetProgramFolder();
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(folder + "framework_app_test"));
    UILanguageScope language(kUILanguageJapanese);
    EXPECT_EQ(App().GetHelpFileName("/opt/q/"), "/opt/q/Help_J");
    SetUILanguage(kUILanguageEnglish);
    EXPECT_EQ(App().GetHelpFileName("/opt/q/"), "/opt/q/Help_E");
    SetUILanguage(2);
    EXPECT_EQ(App().GetHelpFileName("/opt/q/"), "/opt/q/");
}

TEST(AppBaseHelp, OpensWithTheDesktopViewerOrSaysWhyNot) {
    UILanguageScope english(kUILanguageEnglish);
    TempDir folder;
    DesktopViewer viewer;
    std::string base = (folder / "Help_E").string();
    // The same base is a folder for the index page and a stem for the .chm file. At first only the
    // folder exists, so the page opens; once the .chm is written, it wins.
    std::filesystem::create_directory(base);
    std::ofstream(base + "/index.htm") << "<html></html>";
    App().ShowHelp(base, 0);
    std::ofstream(base + ".chm") << "help";
    App().ShowHelp(base, 0);
    ASSERT_EQ(viewer.opened.size(), 2);
    EXPECT_EQ(viewer.opened[0].toLocalFile().toStdString(), base + "/index.htm");
    EXPECT_EQ(viewer.opened[1].toLocalFile().toStdString(), base + ".chm");

    DialogDriver driver;
    driver.Answer({IDOK});
    App().ShowHelp((folder / "missing").string(), 0);
    ASSERT_EQ(driver.Seen().size(), 1u);
    EXPECT_TRUE(driver.Seen()[0].texts.at(IDC_ALERT_TEXT).contains("missing.chm"));
    EXPECT_EQ(viewer.opened.size(), 2);
}

// The test program, run as a real process with this test's registry.
class TestProgram {
public:
    explicit TestProgram(const QStringList& options) {
        process_.start(APPBASE_TEST_PROGRAM, options);
        process_.waitForStarted();
    }
    // Runs this process's event loop while it polls for up to ten seconds. Output is gathered
    // across calls and only whole lines match, so a line that came earlier still counts.
    bool waitFor(const QString& line) {
        return RunEventsUntil(
            [&] {
                output_ += QString::fromUtf8(process_.readAllStandardOutput());
                return output_.split('\n').contains(line);
            },
            10000);
    }
    int finish() {
        process_.waitForFinished(10000);
        output_ += QString::fromUtf8(process_.readAllStandardOutput());
        // A crash becomes -1, so it can't pass for a normal exit with code 0.
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    QStringList lines() const { return output_.split('\n', Qt::SkipEmptyParts); }

private:
    QProcess process_;
    QString output_;
};

TEST(AppBaseProgram, SettlesItsLanguageRunsIdleTasksAndEndsCleanly) {
    {
        VrCommonPrefsFile prefs;
        prefs.SetLong("UseOSUserDefaultUILanguage", 0);
        prefs.SetString("CurrentUILanguage", "Japanese");
    }
    TestProgram program({"--idle"});
    EXPECT_EQ(program.finish(), 0);
    QStringList lines = program.lines();
    EXPECT_EQ(lines.mid(0, 2), (QStringList{"started", "language 1"}));
    // The base search finds no window, so InitInstance tags none and the user data stays 0.
    EXPECT_TRUE(lines.contains("tag 0"));
    ASSERT_TRUE(lines.contains("idle on kick")) << lines.join('|').toStdString();
    EXPECT_EQ(lines.last(), "idle on timer");
}

TEST(AppBaseProgram, WithoutASearchEveryStartRuns) {
    TestProgram first({"--stay"});
    ASSERT_TRUE(first.waitFor("ready"));
    TestProgram second({});
    EXPECT_EQ(second.finish(), 0);
    EXPECT_TRUE(second.lines().contains("started"));
    EXPECT_TRUE(second.lines().contains("tag 0"));
    EXPECT_TRUE(first.lines().contains("tag 0"));
}

TEST(AppBaseProgram, SecondStartBringsTheFirstBackAndEnds) {
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    TestProgram first({"--single", "--minimized", "--wait"});
    ASSERT_TRUE(first.waitFor("ready"));
    EXPECT_FALSE(first.lines().contains("tag 0")) << "the window carries its tag";
    TestProgram second({"--single"});
    // A start that gives way to a running instance still exits with 0; the absence of "started" is
    // what shows that it ended early.
    EXPECT_EQ(second.finish(), 0);
    EXPECT_FALSE(second.lines().contains("started")) << second.lines().join('|').toStdString();
    EXPECT_TRUE(first.waitFor("restored"));
    EXPECT_EQ(first.finish(), 0);
}

} // namespace
