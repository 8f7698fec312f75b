// The operation panel on a real X desktop (Xvfb, openbox, trayer and the
// AT-SPI bus), used as a user would: its buttons clicked with xdotool start
// the editor, the quick translation window, the typing translator and the
// settings' stand-in and bring their windows to the front, the quick
// translation button takes the selection of the editor the user was in and
// the quick window translates it, the tray icon and a second start show the
// panel, and the quick translation icon pops the panel up under the pointer.

#include "editor/document/standins/appletstandins.h"
#include "platform/com/activation.h"
#include "platform/com/combstr.h"
#include "platform/desktop/autostart.h"
#include "platform/engine/appletinterface.h"
#include "platform/registry/registry.h"
#include "platform/testing/accessibleobjects.h"
#include "platform/testing/eventually.h"
#include "platform/testing/virtualdesktop.h"
#include "platform/win/sync.h"
#include "platform/win/tickcount.h"
#include "quickwindow/snaprainterfaces.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <QDeadlineTimer>
#include <QImage>

#include <csignal>
#include <filesystem>
#include <functional>

namespace {

const std::string kPanelTitle = "操作パネル";

class PanelDesktopTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!VirtualDesktop::Available(true) || !std::filesystem::exists("/usr/bin/mousepad"))
            return;
        static int argc = 1;
        static char name[] = "panel_desktop_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        screen = new VirtualDesktop(VirtualDesktop::Options{true, true});
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        trayWindow = screen->trayWindow();
        // As `make run` does: every built program registers itself.
        for (const char* program : {QNDOCK, QNTWINEDIT, QNSNAPRA, QNKEYRA})
            ChildProcess(program, {"-RegServer"}).wait();
        RegisterAppletStandIn(AppletStandIn::SettingsDesk);
    }
    static void TearDownTestSuite() {
        delete screen;
        screen = nullptr;
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    void SetUp() override {
        if (!screen || !screen->ready() || !trayWindow)
            GTEST_SKIP() << "Xvfb, openbox, at-spi2-core, trayer, xdotool and mousepad come from "
                            "scripts/install-deps";
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        ForgetAppletCalls();
        RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Varnel\\Quorin\\QnDock");
    }
    void TearDown() override {
        for (ChildProcess* program : {panel, notes})
            if (program) {
                kill(-program->pid(), SIGKILL);
                program->wait();
            }
        // The applets the panel started run in sessions of their own.
        for (int32_t applet : applets)
            kill(applet, SIGKILL);
        if (screen)
            CoUninitialize();
    }

    ChildProcess& startPanel(const std::vector<std::string>& arguments = {}) {
        panel = &screen->Start(QNDOCK, arguments);
        return *panel;
    }

    // The centre of the panel's button whose label holds `label`.
    QPoint button(const char* label) {
        const auto found = WaitForAccessible(panel->pid(), {}, QString::fromUtf8(label), 10000);
        return found ? found->extents.center() : QPoint(-1, -1);
    }

    static void click(QPoint place, int button = 1) {
        CommandOutput("xdotool mousemove " + std::to_string(place.x()) + " " +
                      std::to_string(place.y()) + " click " + std::to_string(button));
    }

    static void minimize(uint32_t window) {
        CommandOutput("xdotool windowminimize --sync " + std::to_string(window));
    }

    static void picture(const std::string& name) {
        screen->Screenshot(std::string(SCREENSHOT_DIR) + "/" + name);
    }

    // The picture once the window has drawn itself: a window comes to the
    // front before its first paint, all of one colour until then. False
    // when it stays so. `underThePanel` looks only at the window's lower
    // right quarter: the panel may stand in front of its top left.
    static bool pictureOnceDrawn(const std::string& name, uint32_t window,
                                 bool underThePanel = false) {
        QRect place = screen->WindowGeometry(window);
        if (underThePanel)
            place.setTopLeft(place.center());
        const QString path = QString::fromStdString(std::string(SCREENSHOT_DIR) + "/" + name);
        for (QDeadlineTimer drawn(10000);;) {
            picture(name);
            const QImage inside = QImage(path).copy(place);
            for (int y = 0; y < inside.height(); ++y)
                for (int x = 0; x < inside.width(); ++x)
                    if (inside.pixel(x, y) != inside.pixel(0, 0))
                        return true;
            if (drawn.hasExpired())
                return false;
        }
    }

    // The applet's stand-in kept running, as a user keeps an applet open.
    static ComPtr<IDravoAppletInterface> keepRunning(const char16_t* progId) {
        CLSID clsid{};
        ComPtr<IDravoAppletInterface> applet;
        if (SUCCEEDED(CLSIDFromProgID(progId, &clsid)))
            CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IidOf<IDravoAppletInterface>,
                             applet.putVoid());
        return applet;
    }

    static inline VirtualDesktop* screen = nullptr;
    static inline uint32_t trayWindow = 0;
    // A window of an applet the panel started, in front; 0 when none comes.
    uint32_t appletInFront(const std::string& title) {
        const uint32_t window = screen->WaitForWindow(0, title, 60000);
        if (window == 0)
            return 0;
        applets.push_back(screen->WindowProcess(window));
        return screen->WaitForActive(window) ? window : 0;
    }

    ChildProcess* panel = nullptr;
    ChildProcess* notes = nullptr;
    std::vector<int32_t> applets;
};

// Until `holds`, asked again at each change under the key of the user's
// registry (made when missing); false after the time.
bool waitForRegistry(const char16_t* path, const std::function<bool()>& holds,
                     int timeoutMs = 30000) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    HANDLE changed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    const DWORD start = GetTickCount();
    bool held = false;
    for (;;) {
        RegNotifyChangeKeyValue(key, TRUE, REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET,
                                changed, TRUE);
        held = holds();
        const DWORD spent = GetTickCount() - start;
        if (held || spent >= DWORD(timeoutMs) ||
            WaitForSingleObject(changed, DWORD(timeoutMs) - spent) != WAIT_OBJECT_0)
            break;
    }
    CloseHandle(changed);
    RegCloseKey(key);
    return held;
}

// Until a call of `method` reached the stand-in.
bool waitForCall(AppletStandIn applet, const std::u16string& method) {
    return waitForRegistry(u"Software\\AppletStandIns", [&] {
        for (const AppletCall& call : RecordedAppletCalls(applet))
            if (call.method == method)
                return true;
        return false;
    });
}

// A text property of the quick window's automation object; empty when it fails.
std::u16string textOf(ISnapraApplication2& application,
                      HRESULT (ISnapraApplication2::*property)(BSTR*)) {
    ComBstr text;
    return SUCCEEDED((application.*property)(text.put())) ? text.str() : std::u16string();
}

uint32_t windowOf(IDravoAppletInterface& applet) {
    LONG window = 0;
    return SUCCEEDED(applet.GetHwnd(&window)) ? uint32_t(window) : 0;
}

TEST_F(PanelDesktopTest, ItsButtonsStartTheAppletsInFront) {
    CommandOutput("printf %s 'kept on the clipboard' | xclip -selection clipboard >/dev/null 2>&1");
    notes = &screen->Start("/usr/bin/mousepad", {"--disable-server"});
    const uint32_t notesWindow = screen->WaitForWindow(notes->pid());
    ASSERT_NE(notesWindow, 0u);
    ASSERT_TRUE(screen->WaitForActive(notesWindow));
    CommandOutput("xdotool type --delay 20 'Translate this sentence.'");
    CommandOutput("xdotool key ctrl+a");

    startPanel();
    ASSERT_NE(screen->WaitForWindow(panel->pid(), kPanelTitle), 0u);
    const QPoint quick = button("クイック");
    const QPoint typing = button("タイピング");
    const QPoint twin = button("エディタ");
    const QPoint settings = button("設定");
    picture("panel_desktop_start.png");
    ASSERT_GT(quick.x(), 0) << "a button for the quick translation window";
    ASSERT_GT(typing.x(), 0) << "a button for the typing translator";
    ASSERT_GT(twin.x(), 0) << "a button for the editor";
    ASSERT_GT(settings.x(), 0) << "a button for the settings";
    EXPECT_EQ(screen->ActiveWindow(), notesWindow) << "the panel takes no focus";

    // The quick translation window gets the selection of the user's editor,
    // comes to the front and translates it; what the user had copied stays.
    click(quick);
    const uint32_t quickWindow = appletInFront("Varnel Ryx Snapra");
    ASSERT_NE(quickWindow, 0u) << "the quick translation window in front";
    ComPtr<ISnapraApplication2> snapra;
    ASSERT_EQ(CoCreateInstance(CLSID_SnapraApplication, nullptr, CLSCTX_LOCAL_SERVER,
                               IidOf<ISnapraApplication2>, snapra.putVoid()),
              S_OK);
    EXPECT_EQ(textOf(*snapra, &ISnapraApplication2::get_SourceText), u"Translate this sentence.");
    std::u16string translation;
    EXPECT_TRUE(Eventually([&] {
        translation = textOf(*snapra, &ISnapraApplication2::get_TranslatedText);
        return std::any_of(translation.begin(), translation.end(),
                           [](char16_t c) { return c >= 0x3000; });
    })) << "the translation shows";
    EXPECT_EQ(CommandOutput("xclip -o -selection clipboard"), "kept on the clipboard");
    picture("panel_desktop_quick.png");
    // The user puts it away: it opened over the panel.
    minimize(quickWindow);

    // The typing translator.
    click(typing);
    const uint32_t typingWindow = appletInFront("Varnel Ryx Keyra");
    EXPECT_NE(typingWindow, 0u) << "the typing translator in front";
    EXPECT_TRUE(pictureOnceDrawn("panel_desktop_typing.png", typingWindow))
        << "its icon bar and pane are drawn";
    minimize(typingWindow);

    // The shared settings.
    ComPtr<IDravoAppletInterface> heldSettings = keepRunning(u"QnSettingsDesk.Application");
    ASSERT_TRUE(heldSettings);
    click(settings);
    ASSERT_TRUE(waitForCall(AppletStandIn::SettingsDesk, u"GetHwnd"));
    EXPECT_TRUE(screen->WaitForActive(windowOf(*heldSettings)));

    // The editor opens in front.
    click(twin);
    const uint32_t twinWindow = screen->WaitForWindow(0, "対訳エディター", 60000);
    ASSERT_NE(twinWindow, 0u);
    EXPECT_TRUE(screen->WaitForActive(twinWindow));
    EXPECT_TRUE(pictureOnceDrawn("panel_desktop_editor.png", twinWindow, true))
        << "its window is drawn";
    // The user closes it again.
    ComPtr<IDravoAppletInterface> twinEdit = keepRunning(u"QnTwinEdit.Application");
    ASSERT_TRUE(twinEdit);
    LONG result = 0;
    twinEdit->Quit(&result);
    EXPECT_TRUE(screen->WaitForHidden(twinWindow, 30000));
}

// Without places of their own the panel and the quick translation window
// open clear of each other, not at the corner where the other applications'
// menus are.
TEST_F(PanelDesktopTest, WindowsWithoutAPlaceOpenClearOfEachOther) {
    RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Varnel\\Quorin\\QnSnapra");
    startPanel();
    const uint32_t window = screen->WaitForWindow(panel->pid(), kPanelTitle);
    ASSERT_NE(window, 0u);
    ChildProcess& quick = screen->Start(QNSNAPRA);
    applets.push_back(quick.pid());
    const uint32_t quickWindow = screen->WaitForWindow(quick.pid(), "Varnel Ryx Snapra", 60000);
    ASSERT_NE(quickWindow, 0u);
    EXPECT_TRUE(pictureOnceDrawn("panel_desktop_first_places.png", quickWindow));
    const QRect panelPlace = screen->WindowGeometry(window);
    const QRect quickPlace = screen->WindowGeometry(quickWindow);
    EXPECT_FALSE(panelPlace.intersects(quickPlace))
        << "panel " << panelPlace.x() << "," << panelPlace.y() << " quick " << quickPlace.x() << ","
        << quickPlace.y();
    for (const QRect& place : {panelPlace, quickPlace})
        EXPECT_GT((place.topLeft() - QPoint(0, 0)).manhattanLength(), 100) << "not in the corner";
}

TEST_F(PanelDesktopTest, TheTrayIconAndASecondStartShowThePanel) {
    // Started at log-on: only the icon in the tray.
    startPanel({"/Startup"});
    const uint32_t icon = screen->WaitForDescendant(trayWindow, panel->pid());
    ASSERT_NE(icon, 0u);
    EXPECT_EQ(screen->WaitForWindow(panel->pid(), kPanelTitle, 1000), 0u);
    const QRect place = screen->WindowGeometry(icon);
    click(place.center());
    const uint32_t window = screen->WaitForWindow(panel->pid(), kPanelTitle);
    ASSERT_NE(window, 0u);

    // A double click on its caption hides it; starting it again shows it.
    const QRect shown = screen->WindowGeometry(window);
    CommandOutput("xdotool mousemove " + std::to_string(shown.left() + 20) + " " +
                  std::to_string(shown.top() + 6) + " click --repeat 2 1");
    ASSERT_TRUE(screen->WaitForHidden(window));
    ChildProcess second(QNDOCK, {});
    EXPECT_EQ(second.waitFor(30000), 0) << "the second start ends";
    EXPECT_NE(screen->WaitForWindow(panel->pid(), kPanelTitle), 0u) << "the first shows";
    picture("panel_desktop_second_start.png");

    // The tray icon's menu, closed and opened again at once (the second
    // right click falls within the double-click time): resident, so the
    // panel starts at log-on.
    click(place.center(), 3);
    const uint32_t menu = screen->WaitForPopup(panel->pid());
    ASSERT_NE(menu, 0u) << "the menu opens";
    CommandOutput("xdotool key Escape");
    ASSERT_TRUE(screen->WaitForHidden(menu));
    click(place.center(), 3);
    ASSERT_NE(screen->WaitForPopup(panel->pid()), 0u) << "the menu opens again";
    picture("panel_desktop_tray_menu.png");
    CommandOutput("xdotool key d");
    ASSERT_TRUE(waitForRegistry(u"Software\\Varnel\\Quorin\\QnDock\\PanelInfo", [] {
        DWORD resident = 0;
        DWORD size = sizeof resident;
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Varnel\\Quorin\\QnDock\\PanelInfo", 0,
                          KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegQueryValueExW(key, u"Resident", nullptr, nullptr, reinterpret_cast<BYTE*>(&resident),
                         &size);
        RegCloseKey(key);
        return resident == 1;
    }));
    ASSERT_TRUE(AutostartEntryExec("QnDock").has_value());
    EXPECT_NE(AutostartEntryExec("QnDock")->find("/Startup"), std::string::npos);
    RemoveAutostartEntry("QnDock");

    // The pointer resting on a button tells what it starts, though the
    // panel never takes the focus.
    const QPoint typing = button("タイピング");
    CommandOutput("xdotool mousemove " + std::to_string(typing.x()) + " " +
                  std::to_string(typing.y()) + " mousemove_relative 1 1");
    EXPECT_NE(screen->WaitForPopup(panel->pid()), 0u) << "the button's tooltip shows";
    picture("panel_desktop_tooltip.png");
}

TEST_F(PanelDesktopTest, TheQuickTranslationIconPopsThePanelUpUnderThePointer) {
    HKEY main = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Varnel\\Quorin\\QnDock\\EnvMain", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &main, nullptr),
              ERROR_SUCCESS);
    for (auto [name, value] : {std::pair{u"ShowQI", 1}, std::pair{u"QIMode", 2},
                               std::pair{u"Topmost", 1}, std::pair{u"QIInterval", 100}}) {
        const DWORD number = DWORD(value);
        RegSetValueExW(main, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
    }
    RegCloseKey(main);
    CommandOutput("xdotool mousemove 400 400");
    picture("panel_desktop_before_icon.png");
    const QImage before(
        QString::fromStdString(std::string(SCREENSHOT_DIR) + "/panel_desktop_before_icon.png"));
    startPanel({"/Startup"});
    ASSERT_NE(screen->WaitForDescendant(trayWindow, panel->pid()), 0u);
    // Rested, the pointer gets the icon beside it.
    CommandOutput("xdotool mousemove 401 401");
    const uint32_t icon = screen->WaitForPopup(panel->pid());
    ASSERT_NE(icon, 0u) << "the icon shows";
    const QRect iconPlace = screen->WindowGeometry(icon);
    // Beside where the pointer rested: at 400 or, sampled after the move, 401.
    EXPECT_LE((iconPlace.topLeft() - QPoint(401 + 18, 401 - 8)).manhattanLength(), 2)
        << iconPlace.x() << "," << iconPlace.y();
    // Its shape is its picture: its white corner lets the desktop show, its
    // middle is its own. It is mapped before it is painted: wait for the paint.
    QImage screenshot;
    for (QDeadlineTimer painted(10000);;) {
        picture("panel_desktop_quick_icon.png");
        screenshot.load(
            QString::fromStdString(std::string(SCREENSHOT_DIR) + "/panel_desktop_quick_icon.png"));
        if (screenshot.pixel(iconPlace.center()) != before.pixel(iconPlace.center()) ||
            painted.hasExpired())
            break;
    }
    EXPECT_EQ(screenshot.pixel(iconPlace.bottomRight()), before.pixel(iconPlace.bottomRight()));
    EXPECT_NE(screenshot.pixel(iconPlace.center()), before.pixel(iconPlace.center()));

    // A right click pops the panel up under the pointer.
    click(iconPlace.center(), 3);
    const uint32_t window = screen->WaitForWindow(panel->pid(), kPanelTitle);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(screen->WindowGeometry(window).contains(iconPlace.center()));
    picture("panel_desktop_popped_up.png");
    // Left, it goes back into hiding.
    CommandOutput("xdotool mousemove 900 700");
    EXPECT_TRUE(screen->WaitForHidden(window));
}

} // namespace
