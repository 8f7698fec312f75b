// The error window on the offscreen platform, and the alerter that turns
// the engine's reports into its lines.

#include "framework/errorloggingwindow.h"

#include "framework/apptesting.h"
#include "framework/errorloggingalerter.h"
#include "framework/errorloggingtesting.h"
#include "framework/localizedtext.h"
#include "platform/com/combstr.h"
#include "platform/com/comvariant.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <thread>

namespace {

using Lines = std::vector<std::string>;

// The window and its queue outlive a single test, so each test starts by emptying them.
class ErrorLoggingWindowTest : public testing::Test {
protected:
    void SetUp() override {
        // Set before the first error window is made, since the window takes its owner only in its
        // constructor.
        if (!App().MainWindow())
            App().SetMainWindow(new QWidget);
        ClearErrorLines();
    }

    // A new window, made in `language`.
    static ErrorLoggingWindow* RemadeIn(LONG language) {
        UILanguageScope scope(language);
        // Deleting the window clears the stored pointer, so the next call builds one whose title
        // is in the scope's language. Pointers to the earlier window are invalid from here on.
        delete GetErrorLoggingWindow();
        return GetErrorLoggingWindow();
    }
};

TEST_F(ErrorLoggingWindowTest, LinesKeepTheirOrderAndShowTheWindow) {
    ErrorLoggingWindow* window = RemadeIn(kUILanguageEnglish);
    // SetUp left the queue empty, so the drain on creation returns before it shows the window.
    EXPECT_FALSE(window->isVisible()) << "made hidden";
    EXPECT_EQ(window->windowTitle().toStdString(), "Translation Engine Errors");
    EXPECT_TRUE(window->windowFlags() & Qt::Tool);
    EXPECT_EQ(window->parentWidget(), App().MainWindow());
    ErrorLoggingWindow::AddLine("first");
    ErrorLoggingWindow::AddLine("second");
    // No turn of the event loop is needed: on this thread AddLine drains the queue itself.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ErrorLines(), (Lines{"first", "second"}));
}

TEST_F(ErrorLoggingWindowTest, ClosingHidesAndEmptiesItAndTheNextLineShowsItAgain) {
    ErrorLoggingWindow* window = GetErrorLoggingWindow();
    ErrorLoggingWindow::AddLine("old");
    // Runs closeEvent, which refuses the close but hides and empties the window, so the pointer
    // stays valid.
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(ErrorLines().empty());
    EXPECT_EQ(GetErrorLoggingWindow(), window) << "kept for the next line";
    ErrorLoggingWindow::AddLine("new");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ErrorLines(), Lines{"new"});
}

TEST_F(ErrorLoggingWindowTest, TitleAndEngineMessagesFollowTheLanguage) {
    struct Case {
        LONG language;
        const char* title;
        const char* message;
    };
    const Case cases[] = {
        {kUILanguageEnglish, "Translation Engine Errors", "No System Dictionary specified."},
        {kUILanguageJapanese, "翻訳エンジンエラー", "システム辞書が指定されていません。"},
    };
    for (const Case& c : cases) {
        // The title is fixed when the window is made, while a message takes the language in force
        // when it is logged. So the window is remade and the scope is opened again for the call.
        ErrorLoggingWindow* window = RemadeIn(c.language);
        UILanguageScope scope(c.language);
        ComVariant none;
        ErrorLoggingWindow::LogEngineError(3, 11, none, none, none, none, nullptr);
        EXPECT_EQ(window->windowTitle().toStdString(), c.title);
        EXPECT_EQ(ErrorLines(), Lines{c.message});
        if (c.language == kUILanguageJapanese) {
            // Added after the lines were compared, so that it appears only in the saved picture.
            ErrorLoggingWindow::AddLine(
                AnsiFromUtf8("HRESULT=E_NOINTERFACE バックグラウンド・エラーが発生しました"));
            window->grab().save(QString(SCREENSHOT_DIR) + "/error-log-japanese.png");
        }
        ClearErrorLines();
    }
    // Leaves an English window for the tests that follow.
    RemadeIn(kUILanguageEnglish);
}

TEST_F(ErrorLoggingWindowTest, LinesFromOtherThreadsNeverWaitAndArriveInOrder) {
    // The window has to exist first, so that the worker finds a handle to post to.
    GetErrorLoggingWindow();
    // The loop does not turn while the thread adds its lines.
    std::thread worker([] {
        for (int i = 0; i < 100; ++i)
            ErrorLoggingWindow::AddLine(std::to_string(i));
    });
    // Would hang if AddLine waited for this thread, which is blocked here and handles no messages.
    worker.join();
    Lines expected;
    for (int i = 0; i < 100; ++i)
        expected.push_back(std::to_string(i));
    // ErrorLines turns the loop, and the single drain the first line asked for brings in all 100
    // lines.
    EXPECT_EQ(ErrorLines(), expected);
    EXPECT_TRUE(GetErrorLoggingWindow()->isVisible());
}

TEST_F(ErrorLoggingWindowTest, LinesFromAnotherThreadBeforeTheWindowExistsWaitForIt) {
    // With the handle null the worker cannot post, so it withdraws its request and leaves the line
    // in the queue.
    delete GetErrorLoggingWindow();
    std::thread([] { ErrorLoggingWindow::AddLine("early"); }).join();
    QCoreApplication::processEvents();
    // The line arrives because ErrorLines asks for the window, which is made and drains the queue;
    // the turn of the loop before it had no message to deliver.
    EXPECT_EQ(ErrorLines(), Lines{"early"});
}

TEST_F(ErrorLoggingWindowTest, TheAlerterIgnoresNotesAndListsEveryOtherSeverity) {
    struct Case {
        LONG severity;
        Lines lines;
    };
    // Severities 2 and 3 give the same line, as neither the severity nor the summary is part of
    // this message.
    const Case cases[] = {
        {1, {}},
        {2, {"Cannot find the dictionary 'User.dic'"}},
        {3, {"Cannot find the dictionary 'User.dic'"}},
    };
    auto alerter = MakeComObject<ErrorLoggingAlerter>();
    for (const Case& c : cases) {
        ComVariant name(std::u16string_view(u"User.dic"));
        ComVariant none;
        EXPECT_EQ(alerter->LogError(c.severity, 1, name, none, none, none,
                                    ComBstr(std::u16string_view(u"summary")).get()),
                  S_OK);
        EXPECT_EQ(ErrorLines(), c.lines) << "severity " << c.severity;
        ClearErrorLines();
    }
}

} // namespace
