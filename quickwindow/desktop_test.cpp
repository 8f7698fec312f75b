// The quick translation window as a user meets it on an X desktop (Xvfb
// with openbox): started, an English paragraph typed into it with xdotool,
// the Japanese translation in the other pane after the pause, the caret
// moved onto a word and its counterpart underlined in red, both texts saved
// through Save As, and a second start that brings the running window back.
// A script reads the texts through "QnSnapra.Application" as it goes.
// Then text from another program: a sentence selected in mousepad comes in
// on the hot key, placed near mousepad's caret, with the clipboard left as
// it was; with the clipboard observed, what xclip copies is translated.
// The options: a hot key set in the sheet works at once, and a user
// dictionary added in the engine's options editor changes the translation
// in the open window. Pictures of the screen go to the build folder.

#include "framework/commonpreffiles.h"
#include "platform/com/activation.h"
#include "platform/engine/standin/standintesting.h"
#include "platform/registry/registry.h"
#include "platform/testing/accessibleobjects.h"
#include "platform/testing/childprocess.h"
#include "platform/testing/eventually.h"
#include "platform/testing/virtualdesktop.h"
#include "quickwindow/snaprainterfaces.h"
#include "quickwindow/snaprapreffile.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

namespace {

void xdotool(const std::string& arguments) {
    CommandOutput("xdotool " + arguments);
}

std::u16string textOf(BSTR text) {
    std::u16string result = text ? std::u16string(text, SysStringLen(text)) : std::u16string();
    SysFreeString(text);
    return result;
}

// Pixels of the underline colour of words.
int redPixels(const std::string& picture) {
    QImage image(QString::fromStdString(picture));
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60;
        }
    }
    return count;
}

// The red underline in the translation pane, which lies right of or below
// the source pane's: the later of the two groups of red pixels.
std::optional<QRect> translationUnderline(const std::string& picture) {
    QImage image(QString::fromStdString(picture));
    std::vector<QPoint> red;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60)
                red.push_back({x, y});
        }
    std::sort(red.begin(), red.end(),
              [](QPoint a, QPoint b) { return a.x() + a.y() < b.x() + b.y(); });
    size_t split = 0;
    int widest = 0;
    for (size_t i = 1; i < red.size(); ++i) {
        const int gap = (red[i].x() + red[i].y()) - (red[i - 1].x() + red[i - 1].y());
        if (gap > widest) {
            widest = gap;
            split = i;
        }
    }
    if (widest < 20)
        return std::nullopt;
    QRect underline;
    for (size_t i = split; i < red.size(); ++i)
        underline |= QRect(red[i], QSize(1, 1));
    return underline;
}

// Pixels of the hover tip's pale yellow background (as the screen's depth
// gives it) in the area of the picture.
int tipPixels(const std::string& picture, const QRect& area) {
    QImage image(QString::fromStdString(picture));
    int count = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += pixel.red() > 245 && pixel.green() > 245 && pixel.blue() > 190 &&
                     pixel.blue() < 225;
        }
    return count;
}

std::string screenshot(VirtualDesktop& desktop, const char* name) {
    const std::string path = std::string(SCREENSHOT_DIR) + "/" + name;
    desktop.Screenshot(path);
    return path;
}

class QuickDesktopTest : public testing::Test {
protected:
    // Every test has the desktop's own accessibility bus: one that a program
    // started by D-Bus activation would share its socket with other tests.
    QuickDesktopTest() { desktopOptions_.accessibility = true; }

    void SetUp() override {
        if (!VirtualDesktop::Available(desktopOptions_.accessibility))
            GTEST_SKIP() << "no virtual desktop here";
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel\\Quorin\\QnSnapra");
        ASSERT_EQ(ChildProcess(SNAPRA_PROGRAM, {"-RegServer"}).wait(), 0);
        ASSERT_EQ(ChildProcess(QNGRABBER, {"-RegServer"}).wait(), 0);
        desktop_ = std::make_unique<VirtualDesktop>(desktopOptions_);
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
            ChildProcess(SNAPRA_PROGRAM, {"-UnregServer"}).wait();
            ChildProcess(QNGRABBER, {"-UnregServer"}).wait();
            CoUninitialize();
        }
    }

    // The program started and its window in front, with a script's object.
    uint32_t startProgram(ChildProcess*& program) {
        program = &desktop_->Start(SNAPRA_PROGRAM);
        const uint32_t window = desktop_->WaitForWindow(program->pid(), "Varnel Ryx Snapra");
        if (!window || !desktop_->WaitForActive(window))
            return 0;
        if (!Eventually([&] {
                return SUCCEEDED(CoCreateInstance(CLSID_SnapraApplication, nullptr,
                                                  CLSCTX_LOCAL_SERVER, IidOf<ISnapraApplication2>,
                                                  application_.putVoid()));
            }))
            return 0;
        return window;
    }

    std::u16string source() {
        BSTR text = nullptr;
        application_->get_SourceText(&text);
        return textOf(text);
    }

    std::u16string translation() {
        BSTR text = nullptr;
        application_->get_TranslatedText(&text);
        return textOf(text);
    }

    VirtualDesktop::Options desktopOptions_;
    ScopedStandInServer engine_;
    std::unique_ptr<VirtualDesktop> desktop_;
    std::string savedPlatform_;
    ComPtr<ISnapraApplication2> application_;
};

TEST_F(QuickDesktopTest, TypeSeeTheTranslationMoveTheCaretSaveAndStartAgain) {
    ChildProcess* started = nullptr;
    const uint32_t window = startProgram(started);
    ASSERT_NE(window, 0u);
    ChildProcess& program = *started;

    xdotool("type --delay 15 'The cat sat on the mat. The dog runs to the house.'");
    ASSERT_TRUE(Eventually([&] { return translation().find(u"犬") != std::u16string::npos; }))
        << "the translation shows after the pause";
    EXPECT_EQ(source(), u"The cat sat on the mat. The dog runs to the house.");
    screenshot(*desktop_, "quickwindow_desktop_translated.png");

    xdotool("key ctrl+Home Right Right Right Right Right");
    std::string highlighted;
    EXPECT_TRUE(Eventually([&] {
        highlighted = screenshot(*desktop_, "quickwindow_desktop_highlight.png");
        return redPixels(highlighted) > 20;
    })) << "the word at the caret and its counterpart are underlined in red";

    const std::string saved = (desktop_->home().path() / "both.htm").string();
    xdotool("key alt+f");
    xdotool("key a");
    // The file dialog speaks the window's language: "名前を付けて保存".
    const uint32_t dialog = desktop_->WaitForWindow(program.pid(), "保存");
    ASSERT_NE(dialog, 0u);
    ASSERT_TRUE(desktop_->WaitForActive(dialog));
    screenshot(*desktop_, "quickwindow_desktop_saveas.png");
    xdotool("type --delay 10 " + ShellQuoted(saved));
    xdotool("key Return");
    ASSERT_TRUE(Eventually([&] { return std::filesystem::exists(saved); }));
    std::stringstream page;
    page << std::ifstream(saved).rdbuf();
    EXPECT_NE(page.str().find("The cat sat on the mat."), std::string::npos);
    EXPECT_NE(page.str().find("猫"), std::string::npos);

    ASSERT_EQ(application_->put_WindowVisible(0), S_OK);
    ChildProcess& second = desktop_->Start(SNAPRA_PROGRAM);
    EXPECT_TRUE(second.waitFor(20000).has_value()) << "the second start ends";
    EXPECT_TRUE(desktop_->WaitForActive(window)) << "and the running window shows again";
    screenshot(*desktop_, "quickwindow_desktop_again.png");
}

// A translated word: the pointer resting on it shows its alternatives, the
// context menu puts another in its place, and Ctrl+L on a source word opens
// the dictionary browser on it.
TEST_F(QuickDesktopTest, HoverTheAlternativesChooseOneAndLookAWordUp) {
    ChildProcess* started = nullptr;
    const uint32_t window = startProgram(started);
    ASSERT_NE(window, 0u);
    ChildProcess& program = *started;

    xdotool("type --delay 15 'I read a book. The cat sat.'");
    // The whole text's translation: it comes sentence by sentence, and all
    // that is read from here on (the word's place, the text around it) is
    // of the whole.
    ASSERT_TRUE(Eventually([&] {
        return source() == u"I read a book. The cat sat." &&
               translation().find(u"猫") != std::u16string::npos;
    }));
    const size_t word = translation().find(u"本");
    // The caret on "book": its translation is drawn in red in the other pane.
    xdotool("key ctrl+Home Right Right Right Right Right Right Right Right Right Right");
    std::optional<QRect> underline;
    ASSERT_TRUE(Eventually([&] {
        underline = translationUnderline(screenshot(*desktop_, "quickwindow_desktop_words.png"));
        return underline.has_value();
    })) << "the word's translation is marked";

    const QPoint onWord = underline->center();
    xdotool("mousemove " + std::to_string(onWord.x()) + " " + std::to_string(onWord.y()));
    const uint32_t tip = desktop_->WaitForPopup(program.pid());
    ASSERT_NE(tip, 0u) << "the tip with the alternatives shows where the pointer rests";
    // From its first picture on it is of its own colour, as large as its
    // three lines (本, 帳簿, 予約する).
    const QRect tipPlace = desktop_->WindowGeometry(tip);
    const std::string hovered = screenshot(*desktop_, "quickwindow_desktop_hover.png");
    EXPECT_GT(tipPixels(hovered, tipPlace), tipPlace.width() * tipPlace.height() / 2)
        << "not an unpainted box";
    EXPECT_GT(tipPlace.height(), 30) << tipPlace.width() << "x" << tipPlace.height();
    EXPECT_GT(tipPlace.width(), 40);

    // A click before the word puts the caret there; the context menu's last
    // item is the alternatives' submenu, whose second entry is taken.
    const std::u16string before = translation();
    xdotool("mousemove " + std::to_string(underline->left() + 2) + " " +
            std::to_string(onWord.y()) + " click 1");
    xdotool("mousemove " + std::to_string(onWord.x() + 60) + " " + std::to_string(onWord.y()) +
            " click 3");
    EXPECT_NE(desktop_->WaitForPopup(program.pid()), 0u);
    xdotool("key Up Right");
    screenshot(*desktop_, "quickwindow_desktop_alternatives.png");
    xdotool("key Down Return");
    const std::u16string expected = before.substr(0, word) + u"帳簿" + before.substr(word + 1);
    EXPECT_TRUE(Eventually([&] { return translation() == expected; }))
        << "the second alternative stands in place of the word, the rest unchanged";
    screenshot(*desktop_, "quickwindow_desktop_alternative_chosen.png");

    // Back to the source pane: Ctrl+L on "book".
    xdotool("key Escape");
    xdotool("mousemove " + std::to_string(underline->left() - 120) + " " +
            std::to_string(onWord.y()) + " click 1");
    xdotool("key ctrl+Home Right Right Right Right Right Right Right Right Right Right");
    xdotool("key ctrl+l");
    const uint32_t browser = desktop_->WaitForWindow(program.pid(), "Dictionary Browser");
    ASSERT_NE(browser, 0u) << "the stand-in's dictionary browser opens";
    EXPECT_TRUE(desktop_->WaitForActive(browser)) << "and comes to the front";
    screenshot(*desktop_, "quickwindow_desktop_lookup.png");
    EXPECT_NE(window, browser);
}

TEST_F(QuickDesktopTest, TheHotKeyTakesMousepadsSelectionAndTheClipboardIsObserved) {
    if (!std::filesystem::exists("/usr/bin/mousepad") || !std::filesystem::exists("/usr/bin/xclip"))
        GTEST_SKIP() << "mousepad and xclip come from scripts/install-deps";
    {
        SnapraPrefFile prefs;
        prefs.SetLong("UseHotKey", 1);
        prefs.SetLong("WindowPinned", 0);
    }
    const std::string kept = "kept on the clipboard";
    CommandOutput("printf %s " + ShellQuoted(kept) +
                  " | xclip -selection clipboard >/dev/null 2>&1");
    ChildProcess* program = nullptr;
    const uint32_t window = startProgram(program);
    ASSERT_NE(window, 0u);

    ChildProcess& editor = desktop_->Start("/usr/bin/mousepad", {"--disable-server"});
    const uint32_t editorWindow = desktop_->WaitForWindow(editor.pid());
    ASSERT_NE(editorWindow, 0u);
    ASSERT_TRUE(desktop_->WaitForActive(editorWindow));
    xdotool("type --delay 15 'The dog runs to the house.'");
    xdotool("key ctrl+a");
    xdotool("key ctrl+alt+q");
    ASSERT_TRUE(Eventually([&] { return source() == u"The dog runs to the house."; }))
        << "the hot key brings mousepad's selection";
    ASSERT_TRUE(Eventually([&] { return translation().find(u"犬") != std::u16string::npos; }));
    EXPECT_TRUE(desktop_->WaitForActive(window)) << "the window comes forward";
    EXPECT_EQ(CommandOutput("xclip -o -selection clipboard"), kept);
    LONG top = 0;
    application_->get_WindowRectY(&top);
    EXPECT_GT(top, 20) << "moved below mousepad's caret";
    screenshot(*desktop_, "quickwindow_desktop_hotkey.png");

    ASSERT_EQ(application_->put_ClipboardObserverMode(1), S_OK);
    CommandOutput("printf %s 'The cat sat.' | xclip -selection clipboard >/dev/null 2>&1");
    ASSERT_TRUE(Eventually([&] { return source() == u"The cat sat."; }))
        << "what is copied becomes the source";
    EXPECT_TRUE(Eventually([&] { return translation().find(u"猫") != std::u16string::npos; }));
    screenshot(*desktop_, "quickwindow_desktop_clipboard.png");
    ASSERT_EQ(application_->put_ClipboardObserverMode(0), S_OK);
}

// The options dialogs, read through the accessibility bus.
TEST_F(QuickDesktopTest, AHotKeySetInTheOptionsWorksAtOnceAndAnEngineOptionChangeReachesTheWindow) {
    if (!std::filesystem::exists("/usr/bin/mousepad"))
        GTEST_SKIP() << "mousepad comes from scripts/install-deps";
    const std::string dictionary = (desktop_->home().path() / "user.UD").string();
    std::ofstream(dictionary) << "zorblat\t猫様\tNoun\n";
    // The English menus: the Japanese Options menu has no Translation Options.
    struct EnglishScope {
        EnglishScope() {
            VrCommonPrefsFile prefs;
            prefs.SetLong("UseOSUserDefaultUILanguage", 0);
            prefs.SetString("CurrentUILanguage", "English");
        }
        ~EnglishScope() { VrCommonPrefsFile().DeleteValue("CurrentUILanguage"); }
    } english;
    ChildProcess* program = nullptr;
    const uint32_t window = startProgram(program);
    ASSERT_NE(window, 0u);
    xdotool("type --delay 15 'zorblat'");
    ASSERT_TRUE(Eventually([&] { return !translation().empty(); }));
    EXPECT_EQ(translation().find(u"猫様"), std::u16string::npos);

    // Options > ZtSnapra Options..., then the hot key page.
    xdotool("key alt+o z");
    const uint32_t sheet =
        desktop_->WaitForWindow(program->pid(), "Settings for Varnel Ryx Snapra");
    ASSERT_NE(sheet, 0u);
    ASSERT_TRUE(desktop_->WaitForActive(sheet));
    screenshot(*desktop_, "quickwindow_desktop_options.png");
    // A loaded machine may still be switching pages when the next keys come.
    xdotool("key ctrl+Tab ctrl+Tab");
    ASSERT_TRUE(WaitForAccessible(program->pid(), "check box", "Use Hotkey"))
        << "the hot key page shows";
    xdotool("key space Tab ctrl+alt+j");
    screenshot(*desktop_, "quickwindow_desktop_options_hotkey.png");
    xdotool("key Return");
    ASSERT_TRUE(desktop_->WaitForHidden(sheet));
    {
        SnapraPrefFile prefs;
        EXPECT_EQ(prefs.GetLongOr("UseHotKey", 0), 1);
        EXPECT_EQ(prefs.GetLongOr("HotKey", 0), 0x064A) << "Ctrl+Alt+J";
    }

    // The new key brings mousepad's selection at once.
    ChildProcess& editor = desktop_->Start("/usr/bin/mousepad", {"--disable-server"});
    const uint32_t editorWindow = desktop_->WaitForWindow(editor.pid());
    ASSERT_NE(editorWindow, 0u);
    ASSERT_TRUE(desktop_->WaitForActive(editorWindow));
    xdotool("type --delay 15 'The dog runs.'");
    xdotool("key ctrl+a ctrl+alt+j");
    ASSERT_TRUE(Eventually([&] { return source() == u"The dog runs."; }))
        << "the hot key set in the options works";
    ASSERT_TRUE(desktop_->WaitForActive(window));

    // Options > Translation Options...: a user dictionary added in the
    // engine's editor changes the translation in the open window.
    xdotool("key ctrl+a");
    xdotool("type --delay 15 'zorblat'");
    xdotool("key alt+o t");
    const uint32_t editorDialog =
        desktop_->WaitForWindow(program->pid(), "Shared Translation Options");
    ASSERT_NE(editorDialog, 0u);
    ASSERT_TRUE(desktop_->WaitForActive(editorDialog));
    xdotool("key alt+d");
    const std::string entry = "file://" + dictionary;
    xdotool("type --delay 10 " + ShellQuoted(entry));
    // Add takes the whole path into the list: until the list shows it,
    // Add is pressed again (with the field emptied, a press does nothing).
    ASSERT_TRUE(Eventually([&] {
        xdotool("key alt+a");
        return WaitForAccessible(program->pid(), "list item", QString::fromStdString(entry), 2000)
            .has_value();
    })) << "the dictionary is in the list";
    screenshot(*desktop_, "quickwindow_desktop_engine_options.png");
    xdotool("key Return");
    ASSERT_TRUE(desktop_->WaitForHidden(editorDialog));
    EXPECT_TRUE(Eventually([&] { return translation().find(u"猫様") != std::u16string::npos; }))
        << "the confirmed change reaches the open window";
    screenshot(*desktop_, "quickwindow_desktop_engine_options_applied.png");
}

} // namespace
