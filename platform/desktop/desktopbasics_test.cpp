// The parts of the desktop layer that need no X server: named mutexes, the
// process list, autostart entries, and the walk to the user's application
// on the fake desktop.

#include "platform/desktop/autostart.h"
#include "platform/desktop/fakedesktop.h"
#include "platform/desktop/namedmutex.h"
#include "platform/desktop/ownwindows.h"
#include "platform/desktop/processlist.h"
#include "platform/desktop/userapplication.h"
#include "platform/desktop/windowplacement.h"
#include "platform/testing/childprocess.h"
#include "platform/testing/tempdir.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(NamedMutexTest, OneHolderPerSessionAndName) {
    std::unique_ptr<NamedMutex> first = NamedMutex::Acquire("QnDock");
    ASSERT_TRUE(first);
    EXPECT_FALSE(NamedMutex::Acquire("QnDock"));
    EXPECT_TRUE(NamedMutex::IsHeld("QnDock"));
    // The mutex acquired here is a temporary and is let go at the end of the statement, so it does
    // not disturb the checks that follow.
    EXPECT_TRUE(NamedMutex::Acquire("QnDockShow")) << "names are apart";
    first.reset();
    EXPECT_FALSE(NamedMutex::IsHeld("QnDock"));

    // Another session (bus) does not see this one's mutex.
    std::unique_ptr<NamedMutex> here = NamedMutex::Acquire("QnSettingsDesk");
    ASSERT_TRUE(here);
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string saved = bus ? bus : "";
    // Only the bus address changes while "here" is still held, so success on the next line shows
    // that the address is part of what tells two mutexes apart.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/elsewhere", 1);
    EXPECT_TRUE(NamedMutex::Acquire("QnSettingsDesk"));
    setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
}

// The child takes the mutex, reports through the pipe and then sleeps with it. The parent's read
// blocks until that report, so its own attempt cannot come before the child has the mutex.
TEST(NamedMutexTest, AKilledHolderLetsGo) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        std::unique_ptr<NamedMutex> held = NamedMutex::Acquire("QnSettingsDeskStandAlone");
        held->KeepUntilExit();
        char c = held ? '1' : '0';
        (void)!write(ready[1], &c, 1);
        // Keeps the child alive, and the mutex with it, until the parent kills it. The child must
        // not return from here, or it would run the rest of the tests as a second copy of the
        // program.
        pause();
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, '1');
    EXPECT_FALSE(NamedMutex::Acquire("QnSettingsDeskStandAlone"));
    kill(child, SIGKILL);
    // Returns once the child has ended, so the next attempt cannot run before the kill has taken
    // effect.
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(NamedMutex::Acquire("QnSettingsDeskStandAlone"));
    close(ready[0]);
    close(ready[1]);
}

TEST(ProcessListTest, SeesThisProgramAndAChildByTheirFiles) {
    // A process whose id and file are known beforehand; thirty seconds is far longer than the
    // listing takes.
    ChildProcess sleeper("/bin/sleep", {"30"});
    std::vector<RunningProcess> processes;
    ASSERT_TRUE(ListProcesses(processes));
    bool self = false;
    bool child = false;
    for (const RunningProcess& process : processes) {
        // The name has 21 characters, more than the 15 that Linux keeps as a process's short
        // command name, so a match shows that the list gives it in full.
        self = self || (process.id == getpid() && process.name == "platform_desktop_test");
        // Just a part of the path is asked for: /bin may be a link, and the path then differs from
        // the one that was started.
        child = child || (process.id == sleeper.pid() && process.name == "sleep" &&
                          process.path.find("sleep") != std::string::npos);
    }
    EXPECT_TRUE(self);
    EXPECT_TRUE(child);
    EXPECT_GT(processes.size(), 2u);
}

TEST(ProcessListTest, AProcessHoldingAPseudoTerminalIsATerminal) {
    EXPECT_FALSE(ProcessHoldsTerminal(getpid()));
    // The master side of a pseudo terminal, which is what a terminal emulator holds. O_NOCTTY
    // keeps it from becoming this process's controlling terminal. The answer must follow the open
    // descriptor: false before, true while it is open, false again after the close.
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    EXPECT_TRUE(ProcessHoldsTerminal(getpid()));
    close(terminal);
    EXPECT_FALSE(ProcessHoldsTerminal(getpid()));
    EXPECT_FALSE(ProcessHoldsTerminal(0)) << "no such process";
}

TEST(OwnWindowsTest, AShapeIsThePicturesPixelsThatAreNotWhite) {
    QImage picture(4, 2, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    picture.setPixel(1, 0, qRgb(0, 0, 0));
    picture.setPixel(2, 0, qRgb(0xFE, 0xFF, 0xFF)); // all but white is part of it
    picture.setPixel(0, 1, qRgba(0, 0, 0, 0));      // transparent is not
    picture.setPixel(3, 1, qRgb(200, 30, 30));
    const QRegion shape = OpaqueRegion(picture);
    // Row 0 gives columns 1 and 2, one rectangle two pixels wide at (1, 0); row 1 gives column 3
    // alone. The transparent pixel at (0, 1) is black in its colour values, so a test of colour
    // alone would wrongly take it in.
    EXPECT_EQ(shape, QRegion(QRect(1, 0, 2, 1)) + QRegion(QRect(3, 1, 1, 1)));
    EXPECT_TRUE(OpaqueRegion(QImage()).isEmpty());
}

// A visible window of another program with every other fact at its default, which the search
// accepts. Cases that need a window of this program pass getpid() as the process.
WindowFacts applicationWindow(std::u16string title, int32_t process = 100) {
    WindowFacts facts;
    facts.title = std::move(title);
    facts.visible = true;
    facts.processId = process;
    return facts;
}

TEST(UserApplicationTest, WindowsNoUserWorksInArePassedOver) {
    struct Case {
        const char* name;
        WindowFacts above;
        bool passedOver;
    };
    // Starts from a window that would be found and changes one fact, so that fact alone decides
    // the case.
    auto with = [](auto change) {
        WindowFacts facts = applicationWindow(u"Panel");
        change(facts);
        return facts;
    };
    // The input method titles count only as a whole: "Mode" is passed over, "Mode of transport" is
    // not. The last two cases guard against a search that passes over too much.
    const std::vector<Case> cases{
        {"kept on top", with([](WindowFacts& f) { f.topmost = true; }), true},
        {"hidden", with([](WindowFacts& f) { f.visible = false; }), true},
        {"a dock or a tray", with([](WindowFacts& f) { f.noActivate = true; }), true},
        {"the suite's, serving others", with([](WindowFacts& f) { f.servesOthers = true; }), true},
        {"this program's", applicationWindow(u"Keyra", int32_t(getpid())), true},
        {"untitled", applicationWindow(u""), true},
        {"input method Mode", applicationWindow(u"Mode"), true},
        {"input method Conv", applicationWindow(u"Conv"), true},
        {"msime98mode", applicationWindow(u"msime98mode"), true},
        {"msime98toolbar", applicationWindow(u"msime98toolbar"), true},
        {"password manager", applicationWindow(u"Norton Password Manager"), true},
        {"a title that begins with Mode", applicationWindow(u"Mode of transport"), false},
        {"an ordinary window", applicationWindow(u"Notes"), false},
    };
    for (const Case& c : cases) {
        FakeDesktop desktop;
        const HWND user = desktop.AddWindow(applicationWindow(u"Letter - Mousepad"));
        // Each added window goes on top, so the case's window lies above the user's, and the
        // user's is found only when the upper one is passed over.
        const HWND above = desktop.AddWindow(c.above);
        EXPECT_EQ(FindUserApplicationWindow(desktop), c.passedOver ? user : above) << c.name;
        // Active, it is passed over just the same.
        desktop.SetActive(above);
        EXPECT_EQ(FindUserApplicationWindow(desktop), c.passedOver ? user : above) << c.name;
    }
}

TEST(UserApplicationTest, TheActiveWindowComesFirst) {
    FakeDesktop desktop;
    EXPECT_EQ(FindUserApplicationWindow(desktop), nullptr) << "an empty desktop";
    const HWND terminal = desktop.AddWindow(applicationWindow(u"Terminal"));
    const HWND editor = desktop.AddWindow(applicationWindow(u"Letter - Mousepad"));
    EXPECT_EQ(FindUserApplicationWindow(desktop), editor) << "no active window: the top one";
    // The terminal was added first and lies below the editor, so it can be found only because it
    // is active.
    desktop.SetActive(terminal);
    EXPECT_EQ(FindUserApplicationWindow(desktop), terminal);
}

TEST(WindowPlacementTest, AStoredPlaceIsKeptOnTheScreens) {
    // QGuiApplication keeps references to argc and argv, so they are static and outlive this test
    // along with it.
    static int argc = 1;
    static char name[] = "platform_desktop_test";
    static char* argv[] = {name, nullptr};
    // The offscreen platform: one screen, its work area the whole of it.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt allows one application object per process, so an existing one is used. A new one is left
    // in place until the process ends, since later tests may find and use it.
    if (!qGuiApp)
        new QGuiApplication(argc, argv);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_TRUE(area.isValid());
    const QPoint far = area.bottomRight() + QPoint(4000, 4000);
    struct Case {
        const char* name;
        QRect stored;
        QRect placed;
    };
    // QRect's bottomRight is the last pixel inside, hence the added (1, 1). On an area of 800 by
    // 800 at the origin it is (799, 799); one more gives (800, 800), and less the size of 200 by
    // 100 the window lands at (600, 700), flush with both edges.
    const Case cases[] = {
        {"on the screen: kept", QRect(area.topLeft() + QPoint(10, 20), QSize(200, 100)),
         QRect(area.topLeft() + QPoint(10, 20), QSize(200, 100))},
        {"partly off the right and bottom edges: moved in",
         QRect(area.bottomRight() - QPoint(50, 50), QSize(200, 100)),
         QRect(area.bottomRight() + QPoint(1, 1) - QPoint(200, 100), QSize(200, 100))},
        {"on a screen that is gone, far right", QRect(far, QSize(200, 100)),
         QRect(area.bottomRight() + QPoint(1, 1) - QPoint(200, 100), QSize(200, 100))},
        {"on a screen that is gone, far left", QRect(QPoint(-5000, -5000), QSize(200, 100)),
         QRect(area.topLeft(), QSize(200, 100))},
        {"larger than the screen: cut to it", QRect(area.topLeft(), area.size() * 2), area},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OntoScreens(c.stored), c.placed) << c.name;
    EXPECT_TRUE(OnAScreen(area.center()));
    EXPECT_FALSE(OnAScreen(far));
    // One pixel beyond the corner is already off the screen.
    EXPECT_FALSE(OnAScreen(area.topLeft() - QPoint(1, 1)));
}

TEST(AutostartTest, ExecLinesQuoteAsTheDesktopEntrySpecificationSays) {
    struct Case {
        const char* name;
        std::string program;
        std::vector<std::string> arguments;
        std::string exec;
    };
    // The expected texts are what the file holds, after both layers. In the third case a single
    // backslash becomes two by the quoting and four by the value's escapes, while the quote,
    // dollar and backquote each end up behind two. A percent sign by itself asks for no quotes and
    // is only doubled.
    const std::vector<Case> cases{
        {"plain path and switch", "/opt/q/QnKeyra", {"/Startup"}, "/opt/q/QnKeyra /Startup"},
        {"blank in the path", "/home/a b/QnKeyra", {"/Startup"}, "\"/home/a b/QnKeyra\" /Startup"},
        {"quote, dollar, backquote and backslash",
         "/x/a\"$`\\b",
         {},
         "\"/x/a\\\\\"\\\\$\\\\`\\\\\\\\b\""},
        {"percent sign doubled", "/x/100%", {}, "/x/100%%"},
        {"empty argument kept", "/x/p", {""}, "/x/p \"\""},
        {"semicolon and tilde", "/x/p", {"a;b", "~"}, "/x/p \"a;b\" \"~\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopEntryExec(c.program, c.arguments), c.exec) << c.name;
    // The leading blank must not yield an empty first word.
    EXPECT_EQ(SplitArgumentText(" /Startup"), std::vector<std::string>{"/Startup"});
    EXPECT_EQ(SplitArgumentText("a  b\tc"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(SplitArgumentText("").empty());
}

TEST(AutostartTest, EntriesAreWrittenReadAndRemoved) {
    TempDir config("autostart");
    // Sends the entries to the temporary folder instead of the user's own autostart folder; the
    // variable is removed again at the end.
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    EXPECT_EQ(AutostartFolder(), config.path() / "autostart");
    ASSERT_TRUE(WriteAutostartEntry("QnKeyra", "/opt/my apps/QnKeyra", {"/Startup"}));
    // The blank in the path brings the quotes. The text comes back as it stands in the file,
    // quotes included.
    EXPECT_EQ(AutostartEntryExec("QnKeyra"), "\"/opt/my apps/QnKeyra\" /Startup");
    ASSERT_TRUE(RemoveAutostartEntry("QnKeyra"));
    EXPECT_FALSE(AutostartEntryExec("QnKeyra"));
    EXPECT_TRUE(RemoveAutostartEntry("QnKeyra")) << "removing what is gone succeeds";
    // The slash is refused before a path is built, so nothing is written outside the folder.
    EXPECT_FALSE(WriteAutostartEntry("../escape", "/x", {}));
    EXPECT_FALSE(WriteAutostartEntry("", "/x", {}));
    unsetenv("XDG_CONFIG_HOME");
}

} // namespace
