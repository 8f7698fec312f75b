/*
 * Checks placeholder filling, the choice of template by language, the returned button ids, the
 * focus and the remembered answers. A DialogDriver is given its answers before the call that shows
 * a dialog, because that call blocks until the dialog ends; afterwards Seen() holds the captions,
 * texts and check boxes to compare. UILanguageScope sets the language for a test or a loop pass.
 * The remembered-answer tests add a preference store and a listener that records beeps.
 */
#include "framework/alerts.h"

#include "framework/alertdlgs.h"
#include "framework/alerttemplates.h"
#include "framework/apptesting.h"
#include "framework/localizedtext.h"
#include "framework/posteditedialog.h"
#include "framework/registryinterface.h"
#include "platform/testing/dialogdriver.h"
#include "platform/ui/beep.h"
#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

namespace {

// One row of the table for FormatAlertText; arguments may hold fewer than the four values the
// function takes.
struct FormatCase {
    const char* name;
    std::string text;
    std::vector<std::string> arguments;
    std::string expected;
};

class FormatAlertTextTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatAlertTextTest, FillsThePlaceholders) {
    const FormatCase& c = GetParam();
    std::vector<std::string> a = c.arguments;
    // Pads the missing arguments with empty strings, the same value the function's defaults have,
    // so that a[0] to a[3] exist.
    a.resize(4);
    EXPECT_EQ(FormatAlertText(c.text, a[0], a[1], a[2], a[3]), c.expected);
}

// The two cases with a placeholder inside an argument pin the order of the passes: "^0!" picks up
// "[^1]" and the later pass makes it "[one]!", but "^0" filled with "^0^0" is not expanded again.
// The last argument names each test; googletest wants such names unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatAlertTextTest,
    testing::Values(
        FormatCase{"all_four", "^0, ^1, ^2 and ^3", {"a", "b", "c", "d"}, "a, b, c and d"},
        FormatCase{"every_occurrence", "^0^0 ^1", {"x", "y"}, "xx y"},
        FormatCase{"later_placeholder_in_argument", "^0!", {"[^1]", "one"}, "[one]!"},
        FormatCase{"own_placeholder_in_argument", "^0", {"^0^0"}, "^0^0"},
        FormatCase{"no_placeholder", "plain", {"a"}, "plain"}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

class AlertTest : public testing::Test {
protected:
    // The application info is shared between tests, so a title left here would show up in the
    // captions of the next one.
    void TearDown() override { Info().alertTitle.clear(); }
    // The single dialog of a test; it serves only while exactly one has been shown. Tests with
    // several read Seen() directly.
    const SeenDialog& only() {
        EXPECT_EQ(driver.Seen().size(), 1u);
        return driver.Seen().back();
    }
    DialogDriver driver;
};

TEST_F(AlertTest, NoAlertForIdMinusOne) {
    EXPECT_EQ(ShowAlert(-1, "text"), IDCANCEL);
    // Lets pending events run, so that a dialog shown late would still be noticed.
    RunEventsFor(30);
    EXPECT_TRUE(driver.Seen().empty());
}

TEST_F(AlertTest, ErrorAlertInEnglish) {
    UILanguageScope english(kUILanguageEnglish);
    driver.Answer({IDOK});
    EXPECT_EQ(ShowAlert(304, "The disk is full."), IDOK);
    EXPECT_EQ(only().caption, "Twin Test Error") << "without a title of its own: the name";
    EXPECT_EQ(only().texts.at(IDC_ALERT_TEXT), "The disk is full.");
}

TEST_F(AlertTest, ErrorAlertInJapaneseWithTheAlertTitle) {
    UILanguageScope japanese(kUILanguageJapanese);
    Info().alertTitle = "Quick";
    driver.Answer({IDOK});
    EXPECT_EQ(ShowAlert(304, AnsiFromUtf8("ディスクがいっぱいです。")), IDOK);
    // The Japanese caption "エラー：%s" takes the alert title, which goes before the program's name
    // once it is set.
    EXPECT_EQ(only().caption, QString::fromUtf8("エラー：Quick"));
    EXPECT_EQ(only().texts.at(IDC_ALERT_TEXT), QString::fromUtf8("ディスクがいっぱいです。"));
}

// Template 310 lists No first in English and Yes first in Japanese, so the test ties each label to
// its id and not to its place: Yes is IDOK and No is IDCANCEL in both.
TEST_F(AlertTest, YesAndNoKeepTheirIdsInBothLanguages) {
    for (LONG language : {kUILanguageEnglish, kUILanguageJapanese}) {
        UILanguageScope scope(language);
        driver.Answer({IDOK});
        driver.Answer({IDCANCEL});
        EXPECT_EQ(ShowAlert(310, "Register?"), IDOK);
        EXPECT_EQ(ShowAlert(310, "Register?"), IDCANCEL);
        // The last dialog seen is the second one of this pass, shown in the pass's language.
        const SeenDialog& seen = driver.Seen().back();
        EXPECT_EQ(seen.texts.at(IDOK), language == 0 ? "Yes" : QString::fromUtf8("はい"));
        EXPECT_EQ(seen.texts.at(IDCANCEL), language == 0 ? "No" : QString::fromUtf8("いいえ"));
    }
}

TEST_F(AlertTest, OnlyTheFirstPlaceholderOfAControlIsFilled) {
    // Id 9001 is not among the ids of the program's own alerts, so this form replaces none of
    // them. Language 0 is English, which the scope below selects.
    RegisterDialogTemplate(ResourceName(9001, 0),
                           {"%s", [](QWidget& dialog) {
                                auto* layout = new QVBoxLayout(&dialog);
                                layout->addWidget(
                                    MakeControl<QLabel>(&dialog, 667, "^0 and ^0, ^1"));
                                layout->addWidget(MakeControl<QLabel>(&dialog, 668, "100%s ^1"));
                                layout->addWidget(MakeControl<QPushButton>(&dialog, IDOK, "OK"));
                            }});
    UILanguageScope english(kUILanguageEnglish);
    driver.Answer({IDOK});
    EXPECT_EQ(ShowAlert(9001, "first", "second"), IDOK);
    // Dialog controls get one replacement per placeholder, so the second "^0" survives here,
    // whereas FormatAlertText would fill both.
    EXPECT_EQ(only().texts.at(667), "first and ^0, second");
    EXPECT_EQ(only().texts.at(668), "100%s second") << "%s of a control is left alone";
    EXPECT_EQ(only().caption, "Twin Test");
}

TEST_F(AlertTest, MissingTemplateGivesCancelWithoutAnAlert) {
    // No form has the id 9999, so the failure inside ShowAlert comes back as a cancel and no
    // answer needs to be queued.
    EXPECT_EQ(ShowAlert(9999, "text"), IDCANCEL);
    RunEventsFor(30);
    EXPECT_TRUE(driver.Seen().empty());
}

TEST_F(AlertTest, SpanishShowsItsErrorAlertAndEnglishForTheRest) {
    // Language 2 has a registered form for 304 alone. Alert 303 therefore falls back to the
    // English template, which the caption of the second dialog shows.
    UILanguageScope spanish(2);
    driver.Answer({IDOK});
    driver.Answer({IDOK});
    EXPECT_EQ(ShowAlertW(304, u"Falló el intento."), IDOK);
    EXPECT_EQ(ShowAlert(303, "warning"), IDOK);
    ASSERT_EQ(driver.Seen().size(), 2u);
    EXPECT_EQ(driver.Seen()[0].texts.at(IDC_ALERT_TEXT), QString::fromUtf8("Falló el intento."));
    EXPECT_EQ(driver.Seen()[0].texts.at(IDOK), "Aceptar");
    EXPECT_EQ(driver.Seen()[1].caption, "Twin Test Warning");
}

TEST_F(AlertTest, FocusReturnsToWhereItWas) {
    QWidget window;
    auto* edit = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    edit->setFocus();
    // Focus arrives through events, so the test waits for it; without it there would be nothing to
    // give back and the test is skipped.
    RunEventsUntil([&] { return QApplication::focusWidget() == edit; }, 1000);
    if (QApplication::focusWidget() != edit)
        GTEST_SKIP() << "the platform gives no keyboard focus";
    // Activating the alert takes the focus away from the edit field, so that its return is really
    // put to the test.
    driver.Answer({IDOK, {}, {}, [](QDialog& d) { d.activateWindow(); }});
    ShowAlert(303, "careful");
    // The window system hands the activation back as an event.
    EXPECT_TRUE(RunEventsUntil([&] { return QApplication::focusWidget() == edit; }, 2000));
}

// A reader of the build folder can look at one alert in both languages.
TEST_F(AlertTest, ScreenshotsOfAnAlertInBothLanguages) {
    const std::pair<LONG, const char*> kShots[] = {{kUILanguageEnglish, "english"},
                                                   {kUILanguageJapanese, "japanese"}};
    for (auto [language, name] : kShots) {
        UILanguageScope scope(language);
        std::string path = std::string(SCREENSHOT_DIR) + "/alert-308-" + name + ".png";
        // A picture left from an earlier run would otherwise satisfy the check below even if none
        // was written now.
        std::filesystem::remove(path);
        driver.Answer({IDCANCEL, {}, path});
        EXPECT_EQ(ShowAlert(308, "/home/user/Documents/report.twk"), IDCANCEL);
        QImage shot(QString::fromStdString(path));
        ASSERT_FALSE(shot.isNull()) << path;
        // The text label alone has a minimum width of 320, so a laid-out alert is wider than this.
        EXPECT_GT(shot.width(), 300);
    }
    ASSERT_EQ(driver.Seen().size(), 2u);
    EXPECT_EQ(
        driver.Seen()[0].texts.at(IDC_ALERT_TEXT),
        "/home/user/Documents/report.twk\nThis file already exists.\nReplace existing file? ");
    EXPECT_EQ(driver.Seen()[1].texts.at(IDC_ALERT_TEXT),
              QString::fromUtf8("/home/user/Documents/report.twk\nこのファイルは既に存在します。\n"
                                "上書きしますか？"));
    EXPECT_EQ(driver.Seen()[1].texts.at(IDCANCEL), QString::fromUtf8("キャンセル"));
}

// Runs the questions that carry an "ask again" box against a real preference value, which each
// test starts without.
class RememberedAnswerTest : public AlertTest {
protected:
    void SetUp() override {
        prefs_ = Info().CreatePrefFile();
        // An answer kept by an earlier test or run could suppress the question.
        prefs_->DeleteValue(kValue);
        SetMessageBeepListener([this](UINT type) { beeps.push_back(type); });
    }
    void TearDown() override {
        // The listener captures this fixture, so it must be gone before the fixture is destroyed.
        SetMessageBeepListener(nullptr);
        AlertTest::TearDown();
    }
    LONG stored() {
        // GetLong leaves -1 in place when nothing is stored, which tells "no value" from a stored
        // 0 or 1.
        LONG value = -1;
        prefs_->GetLong(kValue, value);
        return value;
    }
    // Template 116 has a fixed text without placeholders, hence the two empty arguments.
    bool ask() { return PostEditedDialog::AskIfEnabled(116, IDC_ASK_AGAIN, kValue, true, "", ""); }

    static constexpr const char* kValue = "AskBeforeChangeSrcWhenTrgPrecious";
    std::unique_ptr<RegistryInterface> prefs_;
    std::vector<UINT> beeps;
};

TEST_F(RememberedAnswerTest, UncheckedCancelSuppressesTheNextQuestion) {
    UILanguageScope english(kUILanguageEnglish);
    // Cancels and clears the box in one go. The box is remembered even though the answer was no: 0
    // is stored, and the next ask() returns true with no dialog.
    driver.Answer({IDCANCEL, {{IDC_ASK_AGAIN, false}}});
    EXPECT_FALSE(ask());
    EXPECT_EQ(only().checks.at(IDC_ASK_AGAIN), true) << "the box starts checked";
    EXPECT_EQ(only().caption, "Twin Test Warning");
    EXPECT_EQ(stored(), 0);
    EXPECT_TRUE(ask()) << "switched off: go ahead without asking";
    RunEventsFor(30);
    EXPECT_EQ(driver.Seen().size(), 1u);
}

TEST_F(RememberedAnswerTest, CheckedAnswerKeepsAsking) {
    UILanguageScope japanese(kUILanguageJapanese);
    // The box is left checked in both answers, so 1 is stored and the second question still
    // appears.
    driver.Answer({IDOK});
    driver.Answer({IDCANCEL});
    EXPECT_TRUE(ask());
    EXPECT_EQ(stored(), 1);
    EXPECT_FALSE(ask());
    EXPECT_EQ(driver.Seen().size(), 2u);
    EXPECT_EQ(driver.Seen()[0].texts.at(IDOK), QString::fromUtf8("はい"));
    EXPECT_EQ(driver.Seen()[0].caption, QString::fromUtf8("警告：Twin Test"));
}

TEST_F(RememberedAnswerTest, NoticeSwitchedOffOnlyBeeps) {
    UILanguageScope english(kUILanguageEnglish);
    // This value is not the one SetUp deletes, so the test sets and deletes it itself.
    const char* value = "FindWordNotFoundAlertNotification";
    prefs_->SetLong(value, 0);
    PostEditedDialog::NotifyIfEnabled(115, IDC_ASK_AGAIN, value, true, "Not found: cat", "");
    RunEventsFor(30);
    EXPECT_TRUE(driver.Seen().empty());
    // Exactly one beep of type 0 takes the place of the dialog.
    EXPECT_EQ(beeps, std::vector<UINT>{0});

    prefs_->DeleteValue(value);
    // The box is cleared but the notice is cancelled, so nothing may be stored.
    driver.Answer({IDCANCEL, {{IDC_ASK_AGAIN, false}}});
    PostEditedDialog::NotifyIfEnabled(115, IDC_ASK_AGAIN, value, true, "Not found: cat", "");
    EXPECT_EQ(only().texts.at(IDC_ALERT_TEXT), "Not found: cat");
    LONG kept = -1;
    EXPECT_FALSE(prefs_->GetLong(value, kept)) << "a notice remembers only on OK";
}

} // namespace
