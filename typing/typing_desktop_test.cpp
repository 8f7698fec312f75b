// The typing translator as a user meets it on an X desktop (Xvfb, openbox,
// the AT-SPI bus): half a line typed into mousepad, the hot key pressed
// with xdotool, the typing window at mousepad's caret, English typed, Enter
// shows the Japanese, Enter again puts it into mousepad at the caret and
// the clipboard holds what it held before; Esc at each step leaves
// mousepad as it was. The tray icon in trayer: its clicks show the window
// and its menu, whose resident item keeps the program after the window
// closes, for the hot key to show it again. Pictures of the screen go to
// the build folder.

#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "platform/com/combstr.h"
#include "platform/desktop/accessiblecaret.h"
#include "platform/desktop/autostart.h"
#include "platform/engine/standin/standintesting.h"
#include "platform/registry/registry.h"
#include "platform/testing/childprocess.h"
#include "platform/testing/eventually.h"
#include "platform/testing/virtualdesktop.h"
#include "typing/keyrainterfaces.h"
#include "typing/vovurezopreffile.h"

#include <gtest/gtest.h>

#include <QPoint>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

void xdotool(const std::string& arguments) {
    CommandOutput("xdotool " + arguments);
}

void click(QPoint place, int button) {
    xdotool("mousemove " + std::to_string(place.x()) + " " + std::to_string(place.y()) + " click " +
            std::to_string(button));
}

std::string fileText(const std::filesystem::path& path) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

std::u16string textOf(BSTR text) {
    std::u16string result = text ? std::u16string(text, SysStringLen(text)) : std::u16string();
    SysFreeString(text);
    return result;
}

// x, y, width and height of a window, as xdotool tells them.
std::vector<int> geometry(uint32_t window) {
    std::istringstream shell(
        CommandOutput("xdotool getwindowgeometry --shell " + std::to_string(window)));
    std::vector<int> values(4, -1);
    std::string line;
    while (std::getline(shell, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string name = line.substr(0, equals);
        const int value = std::atoi(line.c_str() + equals + 1);
        for (const auto& [key, index] :
             {std::pair<const char*, int>{"X", 0}, {"Y", 1}, {"WIDTH", 2}, {"HEIGHT", 3}})
            if (name == key)
                values[size_t(index)] = value;
    }
    return values;
}

class TypingDesktopTest : public testing::Test {
protected:
    void SetUp() override {
        if (!VirtualDesktop::Available(true) || !std::filesystem::exists("/usr/bin/mousepad") ||
            !std::filesystem::exists("/usr/bin/xclip"))
            GTEST_SKIP() << "Xvfb, openbox, at-spi2-core, mousepad and xclip come from "
                            "scripts/install-deps";
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel\\Quorin\\QnKeyra");
        VOVUrezoPrefFile prefs;
        prefs.SetString("CurrentLanguagePair", "English to Japanese");
        // Unpinned, the window follows the caret.
        prefs.SetLong("WindowPinned", 0);
        ASSERT_EQ(ChildProcess(KEYRA_PROGRAM, {"-RegServer"}).wait(), 0);
        VirtualDesktop::Options options;
        options.accessibility = true;
        desktop_ = std::make_unique<VirtualDesktop>(options);
        ASSERT_TRUE(desktop_->ready());
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        savedPlatform_ = platform ? platform : "";
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    void TearDown() override {
        application_ = nullptr;
        if (desktop_) {
            setenv("QT_QPA_PLATFORM", savedPlatform_.c_str(), 1);
            desktop_.reset();
            ChildProcess(KEYRA_PROGRAM, {"-UnregServer"}).wait();
            CoUninitialize();
        }
    }

    std::string screenshot(const char* name) {
        const std::string path = std::string(SCREENSHOT_DIR) + "/" + name;
        desktop_->Screenshot(path);
        return path;
    }

    // The typing window after the hot key: pressed again until the
    // program, starting, has taken its key.
    uint32_t popUp(int keyra) {
        uint32_t window = 0;
        Eventually([&] {
            xdotool("key ctrl+alt+t");
            window = desktop_->WaitForWindow(keyra, "Varnel Ryx Keyra", 1500);
            return window != 0;
        });
        return window;
    }

    // The typing program started and its window hidden again, then an
    // xterm whose typing goes into `out`, active: the terminal's window.
    uint32_t startWithTerminal(int& keyra, const std::filesystem::path& out) {
        std::ofstream(out) << "";
        keyra = desktop_->Start(KEYRA_PROGRAM, {"Startup"}).pid();
        // The hot key is pressed until the starting program has it: presses
        // before that would reach the terminal as typing.
        if (popUp(keyra) == 0)
            return 0;
        xdotool("key Escape");
        ChildProcess& xterm =
            desktop_->Start("/usr/bin/xterm", {"-u8", "-title", "target", "-e", "/bin/sh", "-c",
                                               "stty -icanon -echo; cat > " + out.string()});
        const uint32_t terminal = desktop_->WaitForWindow(xterm.pid(), "target");
        return terminal != 0 && desktop_->WaitForActive(terminal) ? terminal : 0;
    }

    // A translation shown, then Esc at each step: the focus back in `target`.
    void escapeEachStep(int keyra, uint32_t target) {
        ASSERT_NE(popUp(keyra), 0u);
        xdotool("type --delay 20 'The dog runs.'");
        xdotool("key Return");
        ASSERT_TRUE(Eventually([&] { return translation().find(u"犬") != std::u16string::npos; }));
        xdotool("key Escape Escape Escape");
        ASSERT_TRUE(desktop_->WaitForActive(target));
        WaitServingCalls([] { return false; }, 500);
    }

    std::u16string translation() {
        BSTR text = nullptr;
        application_->get_TranslatedText(&text);
        return textOf(text);
    }

    std::string clipboard() { return CommandOutput("xclip -o -selection clipboard"); }
    // Mousepad marks a changed text in its title.
    bool modified(uint32_t editor) { return desktop_->WindowTitle(editor).rfind('*', 0) == 0; }

    ScopedStandInServer engine_;
    std::unique_ptr<VirtualDesktop> desktop_;
    std::string savedPlatform_;
    ComPtr<IKeyraApplication> application_;
};

TEST_F(TypingDesktopTest, PopUpAtMousepadsCaretTranslateAndPasteThere) {
    const std::filesystem::path notes = desktop_->home().path() / "notes.txt";
    std::ofstream(notes) << "";
    ChildProcess& keyra = desktop_->Start(KEYRA_PROGRAM, {"Startup"});
    ChildProcess& mousepad = desktop_->Start("/usr/bin/mousepad", {notes.string()});
    const uint32_t editor = desktop_->WaitForWindow(mousepad.pid(), "notes.txt");
    ASSERT_NE(editor, 0u);
    ASSERT_TRUE(desktop_->WaitForActive(editor));
    // What the user had copied before, and half a line, saved.
    CommandOutput("printf 'copied before' | xclip -selection clipboard >/dev/null 2>&1");
    xdotool("type --delay 20 'Dear Sir, '");
    xdotool("key ctrl+s");
    ASSERT_TRUE(Eventually([&] { return !modified(editor); }));
    const std::optional<CaretPlace> caret = AccessibleCaret(mousepad.pid(), 5000);
    ASSERT_TRUE(caret.has_value()) << "mousepad tells its caret";

    const uint32_t typing = popUp(keyra.pid());
    ASSERT_NE(typing, 0u) << "the hot key shows the typing window";
    ASSERT_TRUE(desktop_->WaitForActive(typing));
    // The first time it shows, the window is placed again once its frame is
    // known: its title bar goes below the caret's line, not over it.
    const uint32_t frame = desktop_->FrameWindow(typing);
    const int lineBottom = caret->point.y() + caret->height;
    EXPECT_TRUE(Eventually([&] { return desktop_->WindowGeometry(frame).top() >= lineBottom; }))
        << "the frame's top at " << desktop_->WindowGeometry(frame).top()
        << ", the caret's line ends at " << lineBottom;
    EXPECT_LT(desktop_->WindowGeometry(frame).top(), lineBottom + 10) << "just below the line";
    const std::vector<int> place = geometry(typing);
    const std::vector<int> editorPlace = geometry(editor);
    EXPECT_GT(place[0], editorPlace[0]) << "right of mousepad's left edge";
    EXPECT_LT(place[0], caret->point.x()) << "the pane, right of the icon bar, at the caret";
    screenshot("typing_desktop_popup.png");

    ASSERT_TRUE(Eventually([&] {
        return SUCCEEDED(CoCreateInstance(CLSID_KeyraApplication, nullptr, CLSCTX_LOCAL_SERVER,
                                          IidOf<IKeyraApplication>, application_.putVoid()));
    }));
    xdotool("type --delay 20 'The cat sat.'");
    xdotool("key Return");
    ASSERT_TRUE(Eventually([&] { return translation().find(u"猫") != std::u16string::npos; }))
        << "Enter shows the translation";
    const std::u16string japanese = translation();
    screenshot("typing_desktop_translated.png");

    xdotool("key Return");
    ASSERT_TRUE(Eventually([&] { return modified(editor); })) << "the paste reaches mousepad";
    EXPECT_EQ(desktop_->ActiveWindow(), editor) << "the focus is back in mousepad";
    xdotool("key ctrl+s");
    const std::string expected =
        "Dear Sir, " + QString::fromStdU16String(japanese).toUtf8().toStdString();
    EXPECT_TRUE(Eventually([&] { return fileText(notes) == expected; }))
        << "mousepad holds \"" << fileText(notes) << "\"";
    ASSERT_TRUE(Eventually([&] { return !modified(editor); }));
    EXPECT_EQ(clipboard(), "copied before") << "the clipboard is as it was";
    screenshot("typing_desktop_pasted.png");

    // Esc at each step: mousepad stays as it is.
    escapeEachStep(keyra.pid(), editor);
    EXPECT_FALSE(modified(editor)) << "Esc leaves mousepad as it was";
    EXPECT_EQ(fileText(notes), expected);
    EXPECT_EQ(clipboard(), "copied before");
}

// xterm offers no caret to the accessibility bus: the window pops up by
// the pointer resting in the terminal, and the paste is Shift+Insert.
TEST_F(TypingDesktopTest, PopUpInAnXtermAndPasteWithShiftInsert) {
    if (!std::filesystem::exists("/usr/bin/xterm"))
        GTEST_SKIP() << "xterm comes from scripts/install-deps";
    const std::filesystem::path out = desktop_->home().path() / "typed.txt";
    int keyra = 0;
    const uint32_t terminal = startWithTerminal(keyra, out);
    ASSERT_NE(terminal, 0u);
    CommandOutput("printf 'copied before' | xclip -selection clipboard >/dev/null 2>&1");
    const std::vector<int> terminalPlace = geometry(terminal);
    xdotool("mousemove " + std::to_string(terminalPlace[0] + 60) + " " +
            std::to_string(terminalPlace[1] + 40));

    const uint32_t typing = popUp(keyra);
    ASSERT_NE(typing, 0u);
    ASSERT_TRUE(desktop_->WaitForActive(typing));
    const std::vector<int> place = geometry(typing);
    EXPECT_GE(place[0], terminalPlace[0]) << "over the terminal, by the pointer";
    EXPECT_LT(place[0], terminalPlace[0] + 200);
    EXPECT_GE(place[1], terminalPlace[1]);
    EXPECT_LT(place[1], terminalPlace[1] + 200);
    ASSERT_TRUE(Eventually([&] {
        return SUCCEEDED(CoCreateInstance(CLSID_KeyraApplication, nullptr, CLSCTX_LOCAL_SERVER,
                                          IidOf<IKeyraApplication>, application_.putVoid()));
    }));
    xdotool("type --delay 20 'The cat sat.'");
    xdotool("key Return");
    ASSERT_TRUE(Eventually([&] { return translation().find(u"猫") != std::u16string::npos; }));
    const std::string japanese = QString::fromStdU16String(translation()).toUtf8().toStdString();
    screenshot("typing_desktop_xterm_translated.png");

    xdotool("key Return");
    EXPECT_TRUE(Eventually([&] { return fileText(out) == japanese; }))
        << "the terminal got \"" << fileText(out) << "\"";
    EXPECT_EQ(desktop_->ActiveWindow(), terminal) << "the focus is back in the terminal";
    EXPECT_EQ(clipboard(), "copied before") << "the clipboard is as it was";
    screenshot("typing_desktop_xterm_pasted.png");

    // Esc at each step: the terminal gets nothing.
    escapeEachStep(keyra, terminal);
    EXPECT_EQ(fileText(out), japanese);
}

// What the user types the moment the window is active goes into it, not
// into the terminal the user was in.
TEST_F(TypingDesktopTest, KeysTypedAsSoonAsTheWindowIsActiveGoIntoIt) {
    const std::filesystem::path out = desktop_->home().path() / "typed.txt";
    int keyra = 0;
    const uint32_t terminal = startWithTerminal(keyra, out);
    ASSERT_NE(terminal, 0u);

    xdotool("key ctrl+alt+t");
    const uint32_t typing = desktop_->WaitForWindow(keyra, "Varnel Ryx Keyra");
    ASSERT_NE(typing, 0u);
    ASSERT_TRUE(desktop_->WaitForActive(typing));
    xdotool("type --delay 20 'The dog runs.'");
    ASSERT_TRUE(Eventually([&] {
        return SUCCEEDED(CoCreateInstance(CLSID_KeyraApplication, nullptr, CLSCTX_LOCAL_SERVER,
                                          IidOf<IKeyraApplication>, application_.putVoid()));
    }));
    std::u16string source;
    EXPECT_TRUE(Eventually([&] {
        BSTR text = nullptr;
        application_->get_SourceText(&text);
        source = textOf(text);
        return source == u"The dog runs.";
    })) << "the window holds \""
        << QString::fromStdU16String(source).toStdString() << "\"";
    screenshot("typing_desktop_typed_at_once.png");
    EXPECT_EQ(fileText(out), "") << "nothing went into the terminal";
}

// The object a client holds stays good while the user shows the window
// by its hot key and closes it, again and again.
TEST_F(TypingDesktopTest, AClientsObjectOutlivesShowsAndCloses) {
    ChildProcess& keyra = desktop_->Start(KEYRA_PROGRAM, {"Startup"});
    ASSERT_NE(popUp(keyra.pid()), 0u);
    ASSERT_TRUE(Eventually([&] {
        return SUCCEEDED(CoCreateInstance(CLSID_KeyraApplication, nullptr, CLSCTX_LOCAL_SERVER,
                                          IidOf<IKeyraApplication>, application_.putVoid()));
    }));
    for (int cycle = 0; cycle < 3; ++cycle) {
        const uint32_t typing = cycle == 0
                                    ? desktop_->WaitForWindow(keyra.pid(), "Varnel Ryx Keyra")
                                    : popUp(keyra.pid());
        ASSERT_NE(typing, 0u) << cycle;
        ASSERT_TRUE(desktop_->WaitForActive(typing));
        xdotool("key alt+F4");
        ASSERT_TRUE(Eventually([&] {
            LONG visible = 1;
            return SUCCEEDED(application_->get_WindowVisible(&visible)) && visible == 0;
        })) << "closed, cycle "
            << cycle;
        ASSERT_EQ(application_->put_SourceText(ComBstr(u"still here").get()), S_OK) << cycle;
        BSTR text = nullptr;
        ASSERT_EQ(application_->get_SourceText(&text), S_OK);
        EXPECT_EQ(textOf(text), u"still here");
    }
    EXPECT_FALSE(keyra.waitFor(0).has_value()) << "the client's reference keeps the program";
}

// Closed while it is not resident, the window of a program the user started
// gives back what kept the program, and the program ends.
TEST_F(TypingDesktopTest, ClosingTheWindowOfAProgramTheUserStartedEndsIt) {
    ChildProcess& keyra = desktop_->Start(KEYRA_PROGRAM, {});
    const uint32_t typing = desktop_->WaitForWindow(keyra.pid(), "Varnel Ryx Keyra");
    ASSERT_NE(typing, 0u);
    ASSERT_TRUE(desktop_->WaitForActive(typing));
    xdotool("key alt+F4");
    const std::optional<int> status = keyra.waitFor(10000);
    ASSERT_TRUE(status.has_value()) << "still running after its window closed";
    EXPECT_EQ(*status, 0);
}

// Started at log-on the program shows only its tray icon. A left click
// shows the window, each right click the menu; made resident there, the
// program outlives a closed window and the hot key shows it again.
TEST_F(TypingDesktopTest, TheTrayIconsMenuMakesTheProgramResidentForTheHotKey) {
    const uint32_t trayWindow = desktop_->trayWindow();
    ASSERT_NE(trayWindow, 0u);
    ChildProcess& keyra = desktop_->Start(KEYRA_PROGRAM, {"Startup"});
    const uint32_t icon = desktop_->WaitForDescendant(trayWindow, keyra.pid(), 30000);
    ASSERT_NE(icon, 0u) << "the icon is embedded in the tray";
    EXPECT_EQ(desktop_->WaitForWindow(keyra.pid(), "Varnel Ryx Keyra", 500), 0u)
        << "started at log-on, the window waits for the user";
    screenshot("typing_desktop_tray.png");
    const QPoint iconPlace = desktop_->WindowGeometry(icon).center();

    click(iconPlace, 1);
    const uint32_t typing = desktop_->WaitForWindow(keyra.pid(), "Varnel Ryx Keyra");
    ASSERT_NE(typing, 0u) << "a left click shows the window";
    ASSERT_TRUE(desktop_->WaitForActive(typing));

    // The menu, closed and opened again at once (the second right click
    // falls within the double-click time); its resident item, picked by its
    // key (pop-up menus are not on the accessibility bus).
    click(iconPlace, 3);
    const uint32_t menu = desktop_->WaitForPopup(keyra.pid());
    ASSERT_NE(menu, 0u) << "a right click opens the menu";
    xdotool("key Escape");
    ASSERT_TRUE(desktop_->WaitForHidden(menu));
    click(iconPlace, 3);
    ASSERT_NE(desktop_->WaitForPopup(keyra.pid()), 0u) << "the menu opens again";
    screenshot("typing_desktop_tray_menu.png");
    xdotool("key d");
    // The setting is written first and the log-on entry after it.
    ASSERT_TRUE(Eventually([] {
        return VOVUrezoPrefFile().GetLongOr("Resident", 0) == 1 &&
               AutostartEntryExec("QnKeyra").has_value();
    })) << "the log-on entry follows the item";
    EXPECT_NE(AutostartEntryExec("QnKeyra")->find("/Startup"), std::string::npos);

    ASSERT_TRUE(desktop_->WaitForActive(typing));
    xdotool("key alt+F4");
    ASSERT_TRUE(desktop_->WaitForHidden(typing)) << "the close hides the window";
    ASSERT_NE(desktop_->WaitForDescendant(trayWindow, keyra.pid()), 0u) << "the icon stays";
    EXPECT_NE(popUp(keyra.pid()), 0u) << "the hot key shows the resident program's window";
    EXPECT_FALSE(keyra.waitFor(0).has_value());
    RemoveAutostartEntry("QnKeyra");
}

// The window manager offers the pop-up no minimise or maximise, and asked
// as a taskbar asks, it neither hides nor grows it.
TEST_F(TypingDesktopTest, TheWindowCanBeNeitherMinimisedNorMaximised) {
    ChildProcess& keyra = desktop_->Start(KEYRA_PROGRAM, {"Startup"});
    const uint32_t typing = popUp(keyra.pid());
    ASSERT_NE(typing, 0u);
    ASSERT_TRUE(desktop_->WaitForActive(typing));
    ASSERT_TRUE(desktop_->Screenshot(std::string(SCREENSHOT_DIR) + "/typing_desktop_frame.png",
                                     desktop_->FrameWindow(typing)));
    const std::vector<std::string> actions = desktop_->AtomNames(typing, "_NET_WM_ALLOWED_ACTIONS");
    auto allowed = [&](const char* action) {
        return std::find(actions.begin(), actions.end(), action) != actions.end();
    };
    EXPECT_TRUE(allowed("_NET_WM_ACTION_CLOSE"));
    EXPECT_TRUE(allowed("_NET_WM_ACTION_MOVE"));
    for (const char* action : {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                               "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_FULLSCREEN"})
        EXPECT_FALSE(allowed(action)) << action;

    const QRect before = desktop_->WindowGeometry(typing);
    ASSERT_TRUE(desktop_->RequestWindowStates(
        typing, {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
                 "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_HIDDEN"}));
    EXPECT_EQ(desktop_->WindowGeometry(typing), before) << "not maximised";
    EXPECT_FALSE(desktop_->WaitForHidden(typing, 0)) << "not minimised";
    for (const std::string& state : desktop_->AtomNames(typing, "_NET_WM_STATE"))
        EXPECT_TRUE(state == "_NET_WM_STATE_ABOVE" || state == "_NET_WM_STATE_SKIP_TASKBAR" ||
                    state == "_NET_WM_STATE_SKIP_PAGER")
            << state;
}

// A pinned window comes back where it was, its title bar and all: a stored
// top above the screen (a legal value) brings the title bar onto the
// screen, and a place on the screen is kept from start to start.
TEST_F(TypingDesktopTest, AStoredPlaceKeepsTheTitleBarOnTheScreen) {
    struct Case {
        const char* name;
        LONG top;
        int frameTop;
    };
    for (const Case& c : {Case{"above the screen", -300, 0}, Case{"on the screen", 300, 300}}) {
        SCOPED_TRACE(c.name);
        VOVUrezoPrefFile prefs;
        prefs.SetLong("WindowPinned", 1);
        prefs.SetLong("MainWindowTop", c.top);
        prefs.SetLong("MainWindowLeft", 100);
        ChildProcess& keyra = desktop_->Start(KEYRA_PROGRAM, {"Startup"});
        const uint32_t typing = popUp(keyra.pid());
        ASSERT_NE(typing, 0u);
        ASSERT_TRUE(desktop_->WaitForActive(typing));
        const uint32_t frame = desktop_->FrameWindow(typing);
        EXPECT_TRUE(Eventually([&] { return desktop_->WindowGeometry(frame).top() == c.frameTop; }))
            << "the frame's top is at " << desktop_->WindowGeometry(frame).top();
        EXPECT_EQ(desktop_->WindowGeometry(frame).left(), 100);
        EXPECT_GT(desktop_->WindowGeometry(typing).top(), desktop_->WindowGeometry(frame).top())
            << "the title bar above the pane";
        if (c.top == -300)
            screenshot("typing_desktop_stored_above_the_screen.png");
        // Hidden, it stores the place it has.
        xdotool("key Escape");
        ASSERT_TRUE(desktop_->WaitForHidden(typing));
        EXPECT_EQ(VOVUrezoPrefFile().GetLongOr("MainWindowTop", -1), c.frameTop);
        ::kill(keyra.pid(), SIGKILL);
        keyra.wait();
    }
}

// An automation client reads and sets the window's rectangle as one: its
// frame's, title bar included.
TEST_F(TypingDesktopTest, TheRectangleAClientSetsIsTheOneItReads) {
    ChildProcess& keyra = desktop_->Start(KEYRA_PROGRAM, {"Startup"});
    const uint32_t typing = popUp(keyra.pid());
    ASSERT_NE(typing, 0u);
    ASSERT_TRUE(desktop_->WaitForActive(typing));
    ASSERT_TRUE(Eventually([&] {
        return SUCCEEDED(CoCreateInstance(CLSID_KeyraApplication, nullptr, CLSCTX_LOCAL_SERVER,
                                          IidOf<IKeyraApplication>, application_.putVoid()));
    }));
    auto rectangle = [&] {
        LONG x = 0, y = 0, width = 0, height = 0;
        application_->WindowRectX(&x);
        application_->WindowRectY(&y);
        application_->WindowRectWidth(&width);
        application_->WindowRectHeight(&height);
        return QRect(int(x), int(y), int(width), int(height));
    };
    const QRect before = rectangle();
    EXPECT_EQ(before, desktop_->WindowGeometry(desktop_->FrameWindow(typing)));
    const QRect moved = before.translated(40, 30);
    ASSERT_EQ(application_->SetWindowRect(moved.x(), moved.y(), moved.width(), moved.height()),
              S_OK);
    EXPECT_TRUE(Eventually([&] {
        return desktop_->WindowGeometry(desktop_->FrameWindow(typing)) == moved;
    })) << "the frame where the client put it, its size kept";
    EXPECT_EQ(rectangle(), moved);
}

// The edit menu opens at the pointer on a right click in the pane, and at
// the window's client area from the keyboard.
TEST_F(TypingDesktopTest, TheEditMenuOpensWhereItIsAskedFor) {
    ChildProcess& keyra = desktop_->Start(KEYRA_PROGRAM, {"Startup"});
    const uint32_t typing = popUp(keyra.pid());
    ASSERT_NE(typing, 0u);
    ASSERT_TRUE(desktop_->WaitForActive(typing));
    xdotool("type --delay 20 'The cat sat.'");
    const QRect client = desktop_->WindowGeometry(typing);
    // In the pane, right of the icon bar.
    const QPoint inPane = client.topLeft() + QPoint(client.width() - 40, client.height() / 2);
    struct Case {
        const char* name;
        std::function<void()> ask;
        QPoint place;
        const char* picture;
    };
    for (const Case& c : std::vector<Case>{
             {"a right click", [&] { click(inPane, 3); }, inPane,
              "typing_desktop_edit_menu_at_the_pointer.png"},
             {"Shift+F10", [] { xdotool("key shift+F10"); }, client.topLeft(), nullptr},
             {"the menu key", [] { xdotool("key Menu"); }, client.topLeft(), nullptr},
         }) {
        SCOPED_TRACE(c.name);
        c.ask();
        const uint32_t menu = desktop_->WaitForPopup(keyra.pid());
        ASSERT_NE(menu, 0u) << "a menu opens";
        const QRect shown = desktop_->WindowGeometry(menu);
        EXPECT_LE((shown.topLeft() - c.place).manhattanLength(), 2)
            << "at " << shown.x() << "," << shown.y() << ", not " << c.place.x() << ","
            << c.place.y();
        if (c.picture) {
            // The menu's own picture: the whole screen's may show it black.
            EXPECT_TRUE(desktop_->Screenshot(std::string(SCREENSHOT_DIR) + "/" + c.picture, menu));
            screenshot("typing_desktop_edit_menu_screen.png");
        }
        xdotool("key Escape");
        ASSERT_TRUE(desktop_->WaitForHidden(menu));
        ASSERT_TRUE(desktop_->WaitForActive(typing));
    }

    // An item picked from it acts on the pane: Paste (its key is P in every
    // language).
    CommandOutput("printf ' The dog ran.' | xclip -selection clipboard >/dev/null 2>&1");
    click(inPane, 3);
    ASSERT_NE(desktop_->WaitForPopup(keyra.pid()), 0u);
    xdotool("key p");
    ASSERT_TRUE(Eventually([&] {
        return SUCCEEDED(CoCreateInstance(CLSID_KeyraApplication, nullptr, CLSCTX_LOCAL_SERVER,
                                          IidOf<IKeyraApplication>, application_.putVoid()));
    }));
    std::u16string source;
    EXPECT_TRUE(Eventually([&] {
        BSTR text = nullptr;
        application_->get_SourceText(&text);
        source = textOf(text);
        return source.find(u"The dog ran.") != std::u16string::npos;
    })) << "the pane holds \""
        << QString::fromStdU16String(source).toStdString() << "\"";
}

} // namespace
