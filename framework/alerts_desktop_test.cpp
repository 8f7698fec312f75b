// Alerts on a real X desktop (Xvfb with openbox and the installed fonts):
// each shows all its lines and its whole title, in both languages. Pictures
// of the screen go to the build folder.

#include "framework/alertdlgs.h"
#include "framework/alerts.h"
#include "framework/alerttemplates.h"
#include "framework/apptesting.h"
#include "framework/localizedtext.h"
#include "framework/uilanguage.h"
#include "platform/testing/dialogdriver.h"
#include "platform/testing/virtualdesktop.h"
#include "platform/ui/dialogcontrols.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QWindow>

#include <cstdlib>
#include <memory>

namespace {

// The desktop comes before the application, which stays on the display it
// first met.
class DesktopEnvironment : public testing::Environment {
public:
    void SetUp() override {
        if (!VirtualDesktop::Available())
            return;
        desktop = std::make_unique<VirtualDesktop>();
        if (!desktop->ready())
            return;
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        info = std::make_unique<TestInfo>();
        static int argc = 1;
        static char name[] = "framework_alerts_desktop_test";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<TestApp>(argc, argv);
        RegisterAlertTemplates();
    }
    void TearDown() override {
        app.reset();
        info.reset();
        desktop.reset();
    }

    static inline std::unique_ptr<VirtualDesktop> desktop;
    static inline std::unique_ptr<TestInfo> info;
    static inline std::unique_ptr<TestApp> app;
};

testing::Environment* const environment = testing::AddGlobalTestEnvironment(new DesktopEnvironment);

struct Shown {
    int textHeight = 0;
    int textNeeds = 0;
    int width = 0;
    int titleNeeds = 0;
};

// The driver answers as soon as the dialog is shown; the window manager may
// not have put it on screen yet, and the picture would be of an empty desktop.
void ShowOnScreen(QDialog& dialog) {
    QWindow* window = dialog.windowHandle();
    const QDeadlineTimer deadline(5000);
    while (window && !window->isExposed() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    dialog.repaint();
    QGuiApplication::sync();
}

// What an alert shows of its text and title, measured while it is up on the
// desktop; a picture of the screen goes to `picture`.
Shown Measure(int id, const std::string& text, const std::string& picture) {
    Shown shown;
    DialogDriver driver;
    driver.Answer({IDOK, {}, {}, [&](QDialog& dialog) {
                       auto* label = dialog.findChild<QLabel*>();
                       for (QLabel* candidate : dialog.findChildren<QLabel*>()) {
                           if (GetDlgCtrlID(candidate) == IDC_ALERT_TEXT)
                               label = candidate;
                       }
                       shown.textHeight = label->height();
                       shown.textNeeds = label->heightForWidth(label->width());
                       shown.width = dialog.width();
                       // The title bar's font is the window manager's; the
                       // program's is near it, and the bar's buttons take
                       // about three of its heights.
                       const QFontMetrics metrics(dialog.font());
                       shown.titleNeeds =
                           metrics.horizontalAdvance(dialog.windowTitle()) + 3 * metrics.height();
                       ShowOnScreen(dialog);
                       DesktopEnvironment::desktop->Screenshot(std::string(SCREENSHOT_DIR "/") +
                                                               picture);
                   }});
    ShowAlert(id, text);
    return shown;
}

TEST(AlertsOnTheDesktop, ShowAllTheirTextAndTheirWholeTitle) {
    if (!DesktopEnvironment::app)
        GTEST_SKIP() << "no virtual desktop (Xvfb and openbox)";
    struct Case {
        const char* name;
        const char* title;
        const char* english;
        const char* japanese;
    };
    const Case cases[] = {
        {"three-lines", "Twin Test",
         "The shared options of the translation engine are changed for every program that "
         "translates.\r\nThe programs that are open take them at once.\r\nDo you want to go on?",
         "翻訳エンジンの共通オプションは翻訳するすべてのプログラムで変更されます。\r\n開いている"
         "プログラムにはすぐに反映されます。\r\n続けますか？"},
        {"short", "対訳エディター", "Done.", "完了しました。"},
    };
    for (LONG language : {kUILanguageEnglish, kUILanguageJapanese}) {
        SetUILanguage(language);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " language " + std::to_string(language));
            DesktopEnvironment::info->alertTitle = AnsiFromUtf8(c.title);
            const Shown shown =
                Measure(302, ByUILanguage(c.english, c.japanese),
                        std::string("alert-desktop-") + c.name +
                            (language == kUILanguageJapanese ? "-japanese.png" : "-english.png"));
            EXPECT_GE(shown.textHeight, shown.textNeeds);
            EXPECT_GE(shown.width, shown.titleNeeds);
        }
    }
}

} // namespace
