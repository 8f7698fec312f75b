// The desktop layer on a real X server with openbox and the AT-SPI bus, as
// the programs meet it: hot keys pressed with xdotool (and one another
// program holds), clipboard changes made by xclip, what we put on the
// clipboard read by xclip, the windows and the caret of mousepad under the
// tray's dock window, our tray icon embedded in that tray and clicked.

#include "platform/desktop/desktop.h"
#include "platform/desktop/ownwindows.h"
#include "platform/desktop/trayicon.h"
#include "platform/desktop/userapplication.h"
#include "platform/testing/virtualdesktop.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kWaitMs = 10000;

// One desktop and one application for all the tests: Qt and the layer
// stay on the display they first met.
class DesktopEnvironment : public testing::Environment {
public:
    void SetUp() override {
        if (!VirtualDesktop::Available(true) || !std::filesystem::exists("/usr/bin/xclip"))
            return;
        VirtualDesktop::Options options;
        options.accessibility = true;
        desktop = std::make_unique<VirtualDesktop>(options);
        if (!desktop->ready())
            return;
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        static int argc = 1;
        static char name[] = "platform_desktop_x11_test";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override {
        application.reset();
        desktop.reset();
    }

    static inline std::unique_ptr<VirtualDesktop> desktop;
    static inline std::unique_ptr<QApplication> application;
};

testing::Environment* const environment = testing::AddGlobalTestEnvironment(new DesktopEnvironment);

// Runs the event loop until `done` says so or the time is up.
template <class Done> bool serveUntil(Done done, int timeoutMs = kWaitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// A command run while this program goes on serving its clipboard.
std::string runServing(const QString& command) {
    QProcess process;
    process.start("/bin/sh", {"-c", command});
    serveUntil([&] { return process.state() == QProcess::NotRunning; });
    return process.readAllStandardOutput().toStdString();
}

class X11DesktopTest : public testing::Test {
protected:
    void SetUp() override {
        if (!DesktopEnvironment::application)
            GTEST_SKIP() << "Xvfb, openbox, at-spi2-core, xdotool and xclip come from "
                            "scripts/install-deps";
    }
    VirtualDesktop& screen() { return *DesktopEnvironment::desktop; }
    Desktop& desktop() { return Desktop::Current(); }
};

TEST_F(X11DesktopTest, HotKeysReachUsWithAndWithoutNumLockAndAHeldOneIsReported) {
    std::vector<int> pressed;
    // Connected while the test lives: a later notice must not reach its locals.
    QObject scope;
    QObject::connect(&desktop(), &Desktop::hotKeyPressed, &scope,
                     [&](int id) { pressed.push_back(id); });
    ASSERT_TRUE(desktop().RegisterHotKey(5006, MOD_CONTROL | MOD_ALT, 'Q'));
    CommandOutput("xdotool key ctrl+alt+q");
    EXPECT_TRUE(serveUntil([&] { return pressed.size() == 1; }));
    CommandOutput("xdotool key Num_Lock ctrl+alt+q Num_Lock");
    EXPECT_TRUE(serveUntil([&] { return pressed.size() == 2; }));
    EXPECT_EQ(pressed, (std::vector<int>{5006, 5006}));
    desktop().UnregisterHotKey(5006);

    // Another program holds Ctrl+Alt+W.
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(other);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, 'w');
    ASSERT_TRUE(codes);
    const xcb_keycode_t keyCode = codes[0];
    free(codes);
    xcb_key_symbols_free(symbols);
    xcb_grab_key(other, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, keyCode,
                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    EXPECT_FALSE(desktop().RegisterHotKey(7, MOD_CONTROL | MOD_ALT, 'W'));
    // Once the other program has let go (the server has done it when it answers).
    xcb_ungrab_key(other, keyCode, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
    free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    xcb_disconnect(other);
    EXPECT_TRUE(desktop().RegisterHotKey(7, MOD_CONTROL | MOD_ALT, 'W'));
    desktop().UnregisterHotKey(7);
}

TEST_F(X11DesktopTest, AClipboardChangeByAnotherProgramIsNoticedAndRead) {
    int changes = 0;
    QObject scope;
    QObject::connect(&desktop(), &Desktop::selectionChanged, &scope, [&](SelectionKind kind) {
        if (kind == SelectionKind::Clipboard)
            ++changes;
    });
    serveUntil([] { return false; }, 50);
    changes = 0;
    // xclip takes the clipboard before its first process ends, and stays to serve it.
    runServing("printf 'Grüße aus xclip' | xclip -selection clipboard");
    // How soon is bench/desktop_bench's question.
    EXPECT_TRUE(serveUntil([&] { return changes > 0; }));
    const SelectionRead read =
        desktop().ReadSelection(SelectionKind::Clipboard, {kUtf8TextFormat}, 1000);
    EXPECT_EQ(read.status, ReadStatus::Read);
    EXPECT_EQ(SelectionText(read), u"Grüße aus xclip");

    // Three megabytes come in pieces (INCR).
    changes = 0;
    runServing("head -c 3000000 /dev/zero | tr '\\0' y | xclip -selection clipboard");
    ASSERT_TRUE(serveUntil([&] { return changes > 0; }));
    const SelectionRead large =
        desktop().ReadSelection(SelectionKind::Clipboard, {kUtf8TextFormat}, 5000);
    EXPECT_EQ(large.status, ReadStatus::Read);
    EXPECT_EQ(large.data.count(kUtf8TextFormat) ? large.data.at(kUtf8TextFormat) : QByteArray(),
              QByteArray(3000000, 'y'));
}

// Written right after another program took the clipboard, which the write
// must win.
TEST_F(X11DesktopTest, TextAndRtfWeWriteAreReadByAnotherProgram) {
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg932 \\'61\\'62\\'63}\r\n";
    ASSERT_TRUE(desktop().WriteSelection(SelectionKind::Clipboard,
                                         {{kUtf8TextFormat, "翻訳 text"}, {kRtfFormat, rtf}}));
    EXPECT_TRUE(desktop().OwnsSelection(SelectionKind::Clipboard));
    EXPECT_EQ(runServing("xclip -o -selection clipboard -t UTF8_STRING"), "翻訳 text");
    EXPECT_EQ(runServing("xclip -o -selection clipboard -t text/rtf"), rtf.toStdString());
    // Our own content is read without asking the server.
    EXPECT_EQ(SelectionText(desktop().ReadSelection(SelectionKind::Clipboard, {}, 1000)),
              u"翻訳 text");

    // Three megabytes go in pieces (INCR) while this program serves them.
    ASSERT_TRUE(desktop().WriteSelection(SelectionKind::Clipboard,
                                         {{kUtf8TextFormat, QByteArray(3000000, 'z')}}));
    EXPECT_EQ(runServing("xclip -o -selection clipboard | md5sum"),
              runServing("head -c 3000000 /dev/zero | tr '\\0' z | md5sum"));

    ASSERT_TRUE(desktop().WriteSelection(SelectionKind::Clipboard, {}));
    EXPECT_EQ(desktop().SelectionOwner(SelectionKind::Clipboard), nullptr);
}

TEST_F(X11DesktopTest, MousepadsWindowItsFactsActivationAndCaret) {
    ChildProcess& editor = screen().Start("/usr/bin/mousepad", {"--disable-server"});
    const uint32_t window = screen().WaitForWindow(editor.pid(), "", 30000);
    ASSERT_NE(window, 0u);
    const HWND handle = reinterpret_cast<HWND>(uintptr_t(window));
    ASSERT_TRUE(screen().WaitForActive(window));
    EXPECT_EQ(desktop().ActiveWindow(), handle);
    std::optional<WindowFacts> facts = desktop().Facts(handle);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->className, "Mousepad");
    EXPECT_EQ(facts->processId, editor.pid());
    EXPECT_TRUE(facts->visible);
    EXPECT_FALSE(facts->topmost);
    // The tray's dock window stands above it: mousepad is the application
    // the user works in all the same.
    EXPECT_NE(desktop().WindowsInZOrder().front(), handle);
    EXPECT_EQ(FindUserApplicationWindow(desktop()), handle);

    // A topmost window of ours goes above it without taking the focus.
    QWidget palette;
    palette.setWindowTitle("palette");
    palette.resize(120, 60);
    SetWindowNoActivate(palette);
    MarkAsServingOthers(palette);
    palette.show();
    SetWindowTopmost(palette, true);
    const HWND ours = HwndOf(&palette);
    EXPECT_TRUE(serveUntil([&] {
        std::optional<WindowFacts> own = desktop().Facts(ours);
        return own && own->topmost && own->visible;
    }));
    EXPECT_TRUE(desktop().Facts(ours)->servesOthers);
    EXPECT_EQ(desktop().ActiveWindow(), handle);
    EXPECT_FALSE(desktop().SameProgram(ours, handle));

    // The caret stands right behind the text typed.
    CommandOutput("xdotool type --delay 20 'Hello caret'");
    CaretPlace caret;
    EXPECT_TRUE(serveUntil([&] {
        caret = desktop().Caret(1000);
        return caret.source == CaretPlace::Caret && caret.point.x() > 0;
    }));
    ASSERT_EQ(caret.source, CaretPlace::Caret);
    const std::string picture = std::string(SCREENSHOT_DIR) + "/desktop_caret_mousepad.png";
    ASSERT_TRUE(screen().Screenshot(picture));
    const QImage image(QString::fromStdString(picture));
    auto inkBetween = [&](int from, int to) {
        for (int y = caret.point.y(); y < caret.point.y() + caret.height; ++y)
            for (int x = std::max(0, from); x < std::min(image.width(), to); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    EXPECT_TRUE(inkBetween(caret.point.x() - 12, caret.point.x() - 1))
        << "the last letter typed lies left of the caret at " << caret.point.x() << ","
        << caret.point.y();
    EXPECT_FALSE(inkBetween(caret.point.x() + 4, caret.point.x() + 80))
        << "nothing was typed right of it";

    palette.hide();
}

TEST_F(X11DesktopTest, OurTrayIconIsEmbeddedInTheSystemTrayAndToldEveryPress) {
    const uint32_t panel = screen().trayWindow();
    ASSERT_NE(panel, 0u);
    QPixmap picture(32, 32);
    picture.fill(Qt::darkRed);
    TrayIcon icon;
    serveUntil([] { return false; }, 100);
    EXPECT_TRUE(icon.Add(QIcon(picture), "Quick translation"));
    uint32_t embedded = 0;
    EXPECT_TRUE(serveUntil([&] {
        embedded = screen().WaitForDescendant(panel, int(getpid()), 20);
        return embedded != 0;
    }));
    serveUntil([] { return false; }, 300);
    screen().Screenshot(std::string(SCREENSHOT_DIR) + "/desktop_tray_icon.png");

    // Two clicks within the double-click time are two presses of the button
    // (a program opens its menu at each right one).
    std::vector<Qt::MouseButton> presses;
    QObject::connect(&icon, &TrayIcon::pressed, &icon,
                     [&](Qt::MouseButton button, QPoint) { presses.push_back(button); });
    const QPoint middle = screen().WindowGeometry(embedded).center();
    for (auto [button, number] : {std::pair{Qt::RightButton, 3}, std::pair{Qt::LeftButton, 1}}) {
        SCOPED_TRACE(number);
        presses.clear();
        CommandOutput("xdotool mousemove " + std::to_string(middle.x()) + " " +
                      std::to_string(middle.y()) + " click --repeat 2 --delay 50 " +
                      std::to_string(number));
        EXPECT_TRUE(serveUntil([&] { return presses.size() >= 2; }));
        EXPECT_EQ(presses, std::vector<Qt::MouseButton>(2, button));
    }
    icon.Remove();
}

} // namespace
