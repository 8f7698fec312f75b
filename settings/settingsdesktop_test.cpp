// The settings editor as a user meets it on a desktop (a virtual X server
// with openbox): a running bilingual editor holds English text; another
// program opens the shared settings through QnSettingsDesk.Application; the
// user makes the English font larger and switches the Word add-in on, with
// the keyboard, and presses OK; the editor's panes follow the new font by
// their registry watcher. The UI language switched from a shell with QnReg,
// as the README shows: the next program that starts speaks it. Pictures of
// the screen go to the build folder.

#include "framework/commonpreffiles.h"
#include "framework/fontprefs.h"
#include "platform/com/activation.h"
#include "platform/engine/appletinterface.h"
#include "platform/engine/standin/standintesting.h"
#include "platform/testing/childprocess.h"
#include "platform/testing/virtualdesktop.h"
#include "settings/addinstatus.h"
#include "settings/ccommonpreferenceseditor.h"
#include "settings/standins/settingsfixtures.h"
#include "settings/standins/standinrecords.h"

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

namespace {

constexpr int kTimeoutMs = 30000;

std::string picturePath(const std::string& name) {
    return std::string(SCREENSHOT_DIR) + "/" + name;
}

// To the window that has the focus.
void keys(const std::string& sequence) {
    CommandOutput("xdotool key --delay 60 " + sequence);
}

// The part of the screen that a window covers, as a picture.
QImage windowPicture(VirtualDesktop& desktop, uint32_t window, const std::string& name) {
    const std::string geometry =
        CommandOutput("xdotool getwindowgeometry --shell " + std::to_string(window));
    auto value = [&](const char* key) {
        const size_t at = geometry.find(std::string(key) + "=");
        return at == std::string::npos ? 0 : std::atoi(geometry.c_str() + at + strlen(key) + 1);
    };
    const std::string path = picturePath(name);
    if (!desktop.Screenshot(path))
        return {};
    return QImage(QString::fromStdString(path))
        .copy(value("X"), value("Y"), value("WIDTH"), value("HEIGHT"));
}

// How many pixels of two pictures of one size differ.
int differentPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return a.width() * a.height();
    int different = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            different += a.pixel(x, y) != b.pixel(x, y);
    }
    return different;
}

class SettingsDesktopTest : public testing::Test {
protected:
    void SetUp() override {
        if (!VirtualDesktop::Available())
            GTEST_SKIP() << "the virtual desktop's programs come from scripts/install-deps";
        desktop = std::make_unique<VirtualDesktop>();
        ASSERT_TRUE(desktop->ready());
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        fixture.InstallWord(kWord2002);
        ASSERT_EQ(ChildProcess(SETTINGS_PROGRAM, {"-RegServer"}).wait(), 0);
    }
    void TearDown() override {
        if (!desktop)
            return;
        applet = nullptr;
        ChildProcess(SETTINGS_PROGRAM, {"-UnregServer"}).wait();
        CoUninitialize();
        desktop.reset();
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }

    // Until the window shows more than one colour; its picture goes to `name`.
    bool painted(uint32_t window, const std::string& name) {
        return waitForPicture(window, name, [](const QImage& picture) {
            for (int y = 0; y < picture.height(); y += 8) {
                for (int x = 0; x < picture.width(); x += 8) {
                    if (picture.pixel(x, y) != picture.pixel(0, 0))
                        return true;
                }
            }
            return false;
        });
    }

    // Until the window looks other than `before`: the keys sent to it have
    // been handled. Its picture goes to `name` and is given back.
    QImage changed(uint32_t window, const QImage& before, const std::string& name) {
        QImage after;
        waitForPicture(window, name, [&](const QImage& picture) {
            after = picture;
            return differentPixels(before, picture) > 500;
        });
        return after;
    }

    // Once two pictures of the window in a row are alike: what it was told
    // to show is drawn.
    QImage settled(uint32_t window, const std::string& name) {
        QImage last;
        waitForPicture(window, name, [&](const QImage& picture) {
            const bool same = !last.isNull() && differentPixels(last, picture) == 0;
            last = picture;
            return same;
        });
        return last;
    }

    bool waitForPicture(uint32_t window, const std::string& name,
                        const std::function<bool(const QImage&)>& holds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            if (holds(windowPicture(*desktop, window, name)))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    ScopedStandInServer engine;
    AddinFixture fixture;
    std::unique_ptr<VirtualDesktop> desktop;
    ComPtr<IDravoAppletInterface> applet;
};

} // namespace

TEST_F(SettingsDesktopTest, ARunningEditorFollowsTheFontChosenOnTheSheet) {
    ChildProcess& editor = desktop->Start(EDITOR_PROGRAM);
    const uint32_t editorWindow = desktop->WaitForWindow(editor.pid(), "1]");
    ASSERT_NE(editorWindow, 0u) << "the editor shows a new document";
    ASSERT_TRUE(desktop->WaitForActive(editorWindow));
    keys("ctrl+n");
    ASSERT_NE(desktop->WaitForWindow(editor.pid(), "2]"), 0u);
    CommandOutput("xdotool type --delay 20 'The quick brown fox jumped over the lazy dog.'");
    const QImage before = settled(editorWindow, "settings_desktop_editor.png");

    // Another program opens the shared settings.
    ASSERT_EQ(CoCreateInstance(CLSID_CommonPreferencesEditor, nullptr, CLSCTX_LOCAL_SERVER,
                               IidOf<IDravoAppletInterface>, applet.putVoid()),
              S_OK);
    ASSERT_EQ(applet->Command(0, nullptr, nullptr), S_OK);
    LONG sheet = 0;
    ASSERT_EQ(applet->GetHwnd(&sheet), S_OK);
    ASSERT_NE(sheet, 0);
    ASSERT_TRUE(desktop->WaitForActive(uint32_t(sheet))) << "the sheet comes to the front";
    ASSERT_TRUE(painted(uint32_t(sheet), "settings_desktop_fonts.png"))
        << "the sheet draws itself, ready for the keyboard";
    const QImage fontPage = windowPicture(*desktop, uint32_t(sheet), "settings_desktop_fonts.png");

    // English is selected; two tabs on, the size: the largest.
    keys("Tab Tab End");
    const QImage largest = changed(uint32_t(sheet), fontPage, "settings_desktop_fonts_72.png");
    // The add-in page; the Word box, switched on.
    keys("ctrl+Next space");
    changed(uint32_t(sheet), largest, "settings_desktop_addins.png");

    const auto pressed = std::chrono::steady_clock::now();
    keys("Return");
    const QImage after = changed(editorWindow, before, "settings_desktop_editor_after.png");
    const auto followed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - pressed);
    RecordProperty("editor_followed_ms", int(followed.count()));
    EXPECT_GT(differentPixels(before, after), 500) << "the editor's panes show the new font";
    EXPECT_EQ(GetFontPref("English", true).lfHeight, -72 * 96 / 72)
        << "72 points on the virtual screen's 96 pixels per inch";
    // The sheet took the keys in order: the box before OK.
    EXPECT_EQ(RecordedStandInCalls("WordAddin"), std::vector<std::string>{"Register"});
    EXPECT_EQ(ReadInstalledRecord("Word2002"), 1);
}

TEST_F(SettingsDesktopTest, TheRegistryCommandSwitchesTheLanguageOfTheNextProgram) {
    const std::string key = "HKCU\\Software\\Varnel\\Quorin\\CommonPreferences";
    struct Case {
        const char* label;
        std::vector<std::vector<std::string>> values;
        const char* locale;
        const char* title;
    };
    const Case cases[] = {
        {"english",
         {{"/v", "UseOSUserDefaultUILanguage", "/t", "REG_DWORD", "/d", "0"},
          {"/v", "CurrentUILanguage", "/d", "English"}},
         "ja_JP.UTF-8",
         "Varnel Ryx Shared Options Editor"},
        {"japanese_locale",
         {{"/v", "UseOSUserDefaultUILanguage", "/t", "REG_DWORD", "/d", "1"}},
         "ja_JP.UTF-8",
         "Varnel Ryx 共通環境設定"},
        {"english_locale", {}, "en_GB.UTF-8", "Varnel Ryx Shared Options Editor"},
    };
    const char* locale = std::getenv("LC_ALL");
    const std::string previousLocale = locale ? locale : "";
    for (const Case& c : cases) {
        for (std::vector<std::string> arguments : c.values) {
            arguments.insert(arguments.begin(), {"add", key});
            arguments.push_back("/f");
            EXPECT_EQ(ChildProcess(QNREG, arguments).wait(), 0) << c.label;
        }
        setenv("LC_ALL", c.locale, 1);
        ChildProcess& sheet = desktop->Start(SETTINGS_PROGRAM);
        const uint32_t window = desktop->WaitForWindow(sheet.pid(), c.title);
        EXPECT_NE(window, 0u) << c.label << ": the sheet speaks the language set";
        if (window)
            painted(window, std::string("settings_desktop_language_") + c.label + ".png");
        kill(sheet.pid(), SIGTERM);
        EXPECT_TRUE(sheet.waitFor(kTimeoutMs).has_value()) << c.label;
    }
    if (previousLocale.empty())
        unsetenv("LC_ALL");
    else
        setenv("LC_ALL", previousLocale.c_str(), 1);
    EXPECT_EQ(ChildProcess(QNREG, {"delete", key, "/v", "CurrentUILanguage", "/f"}).wait(), 0);
}
