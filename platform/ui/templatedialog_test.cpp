/*
 * Exercises template dialogs and property sheets. A test that needs an open dialog registers the
 * templates, gives the driver an answer (the id of a button to press and a function to run on the
 * dialog) and calls DoModal. The answer has to be given first, since DoModal blocks until the
 * dialog ends. The results are then read from the log that the dialog or pages kept and from what
 * the driver saw.
 */
#include "platform/ui/templatedialog.h"

#include "platform/testing/dialogdriver.h"
#include "platform/ui/propertysheet.h"
#include "platform/ui/resources.h"
#include "platform/ui/uitestapp.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int IDC_NAME = 1000;
constexpr int IDC_FLAG = 1001;
constexpr int IDC_MORE = 1002;

// Registers template 500 for languages 0 and 1 only, so that language 2 can serve as the missing
// one. The language is captured by value because the build function runs after the loop has ended.
void registerTemplates() {
    for (int language : {0, 1}) {
        RegisterDialogTemplate(
            ResourceName(500, language),
            {language == 0 ? "Name" : "名前", [language](QWidget& dialog) {
                 auto* layout = new QVBoxLayout(&dialog);
                 layout->addWidget(MakeControl<QLabel>(&dialog, 999, language ? "名前:" : "Name:"));
                 layout->addWidget(MakeControl<QLineEdit>(&dialog, IDC_NAME, ""));
                 layout->addWidget(MakeControl<QCheckBox>(&dialog, IDC_FLAG, "Flag"));
                 layout->addWidget(MakeControl<QPushButton>(&dialog, IDC_MORE, "More"));
                 layout->addWidget(MakeControl<QPushButton>(&dialog, IDOK, "OK"));
                 layout->addWidget(MakeControl<QPushButton>(&dialog, IDCANCEL, "Cancel"));
             }});
    }
}

// Logs its hooks in the order they run. It handles IDC_MORE itself and must pass other ids on,
// since the base class is what turns IDOK into OnOK.
class NameDialog : public TemplateDialog {
public:
    using TemplateDialog::TemplateDialog;
    std::vector<std::string> log;

protected:
    bool OnInitDialog() override {
        SetWindowText(GetDlgItem(IDC_NAME), "initial");
        log.push_back("init");
        return true;
    }
    bool OnCommand(int id) override {
        if (id == IDC_MORE) {
            log.push_back("more");
            return true;
        }
        return TemplateDialog::OnCommand(id);
    }
    void OnOK() override {
        log.push_back("ok " + GetWindowText(GetDlgItem(IDC_NAME)).toStdString());
        TemplateDialog::OnOK();
    }
};

class DialogTest : public testing::Test {
protected:
    void SetUp() override { registerTemplates(); }
    DialogDriver driver;
};

TEST_F(DialogTest, MissingTemplateFailsWithoutShowing) {
    NameDialog dialog(ResourceName(500, 2));
    // Create finds no template and fails before exec(), so the driver has no dialog to see.
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_TRUE(driver.Seen().empty());
}

TEST_F(DialogTest, ButtonsSendTheirIdsAndOkEndsTheDialog) {
    NameDialog dialog(ResourceName(500, 1));
    // Runs while the dialog is open and before OK is pressed, which is why "more" stands before
    // "ok initial" in the log.
    driver.Answer({IDOK, {}, {}, [](QDialog& d) {
                       qobject_cast<QPushButton*>(GetDlgItem(&d, IDC_MORE))->click();
                   }});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"init", "more", "ok initial"}));
    ASSERT_EQ(driver.Seen().size(), 1u);
    EXPECT_EQ(driver.Seen()[0].caption, "名前");
    EXPECT_EQ(driver.Seen()[0].texts.at(999), "名前:");
    EXPECT_EQ(driver.Seen()[0].texts.at(IDC_NAME), "initial");
}

TEST_F(DialogTest, EscapeCancels) {
    NameDialog dialog(ResourceName(500, 0));
    // reject() ends the dialog by itself: it sends IDCANCEL to OnCommand, and OnCancel then passes
    // it to EndDialog as the result.
    driver.Answer({0, {}, {}, [](QDialog& d) { d.reject(); }});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(DialogDriverTest, PressesAButtonOnceTheDialogEnablesIt) {
    registerTemplates();
    DialogDriver driver;
    NameDialog dialog(ResourceName(500, 0));
    driver.Answer({IDOK, {}, {}, [](QDialog& d) {
                       QWidget* ok = GetDlgItem(&d, IDOK);
                       ok->setEnabled(false);
                       // OK becomes enabled only after 50 ms, and clicking a disabled button does
                       // nothing, so the driver has to wait. With the button as context, the timer
                       // call is dropped if the button is destroyed first.
                       QTimer::singleShot(50, ok, [ok] { ok->setEnabled(true); });
                   }});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.log.back(), "ok initial");
}

// Each case keeps the dialog open in a different way. The driver must report one failure
// containing the given text and cancel the dialog, so that DoModal returns instead of blocking the
// test run.
TEST(DialogDriverTest, AnAnswerThatLeavesItsDialogOpenFailsAndClosesIt) {
    struct Case {
        const char* name;
        DialogAnswer answer;
        const char* failure;
    };
    const Case cases[] = {
        {"button that stays disabled",
         {IDOK, {}, {}, [](QDialog& d) { GetDlgItem(&d, IDOK)->setEnabled(false); }},
         "button 1 stays disabled"},
        {"button that does not close", {IDC_MORE}, "button 1002 left the dialog open"},
        {"no such button", {4242}, "no button 4242"},
        {"answer that throws",
         {IDOK, {}, {}, [](QDialog&) { throw std::runtime_error("no field"); }},
         "the answer failed: no field"},
    };
    registerTemplates();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogDriver driver(200);
        driver.Answer(c.answer);
        NameDialog dialog(ResourceName(500, 0));
        int result = 0;
        testing::TestPartResultArray failures;
        {
            // Collects the failures raised on this thread in the array, so that the expected one
            // does not fail this test. The inner scope ends the collecting before the checks
            // below, whose own failures must count.
            testing::ScopedFakeTestPartResultReporter reporter(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                &failures);
            result = dialog.DoModal();
        }
        EXPECT_EQ(result, IDCANCEL);
        ASSERT_EQ(failures.size(), 1);
        EXPECT_THAT(failures.GetTestPartResult(0).message(), testing::HasSubstr(c.failure));
    }
}

TEST_F(DialogTest, ControlsByIdWithTextsAndChecks) {
    // A plain widget is enough for BuildFromTemplate; it need not be a TemplateDialog.
    QWidget dialog;
    ASSERT_TRUE(BuildFromTemplate(dialog, ResourceName(500, 0), [](int) {}));
    EXPECT_EQ(dialog.windowTitle(), "Name");
    EXPECT_EQ(GetDlgCtrlID(GetDlgItem(&dialog, IDC_FLAG)), IDC_FLAG);
    EXPECT_EQ(GetDlgItem(&dialog, 4242), nullptr);
    EXPECT_EQ(IsDlgButtonChecked(&dialog, IDC_FLAG), BST_UNCHECKED);
    EXPECT_TRUE(CheckDlgButton(&dialog, IDC_FLAG, BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(&dialog, IDC_FLAG), BST_CHECKED);
    EXPECT_FALSE(CheckDlgButton(&dialog, 4242, BST_CHECKED));
    SetWindowText(GetDlgItem(&dialog, IDC_MORE), "Less");
    EXPECT_EQ(GetWindowText(GetDlgItem(&dialog, IDC_MORE)), "Less");
    EXPECT_FALSE(BuildFromTemplate(dialog, "no such dialog", [](int) {}));
}

// A page that logs what the sheet asks of it and can refuse to be left.
class LoggingPage : public PropertyPage {
public:
    LoggingPage(std::string name, std::vector<std::string>& log, bool refuse = false)
        : PropertyPage(ResourceName(500, 0)), name_(std::move(name)), log_(log), refuse_(refuse) {}
    bool OnSetActive() override { return note("active"); }
    bool OnKillActive() override { return note("leave") && !refuse_; }
    void OnOK() override { note("ok"); }
    void OnCancel() override { note("cancel"); }

protected:
    bool OnInitDialog() override { return note("init"); }

private:
    // Returns true so that a hook can log and agree in one expression. A refusing page therefore
    // still logs "leave" before OnKillActive answers false.
    bool note(const char* what) {
        log_.push_back(name_ + " " + what);
        return true;
    }
    std::string name_;
    // Refers to the test's log, shared by its pages to show their order across the sheet; it must
    // outlive them.
    std::vector<std::string>& log_;
    bool refuse_;
};

TEST_F(DialogTest, SheetBuildsPagesWhenFirstActiveAndAppliesThoseBuilt) {
    std::vector<std::string> log;
    // The last argument is the index of the page shown first, here "b".
    PropertySheet sheet("Options", nullptr, 1);
    sheet.AddPage(new LoggingPage("a", log));
    sheet.AddPage(new LoggingPage("b", log));
    sheet.AddPage(new LoggingPage("c", log));
    driver.Answer({IDOK, {}, {}, [&](QDialog&) {
                       EXPECT_EQ(sheet.GetActiveIndex(), 1);
                       EXPECT_TRUE(sheet.SetActivePage(0));
                   }});
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // Page b is built and shown first; SetActivePage(0) leaves it, then builds and shows a. OK
    // first asks the active page a to be left, then reaches the built pages in page order, a
    // before b. Page c was never active, so it is neither built nor told.
    EXPECT_EQ(log, (std::vector<std::string>{"b init", "b active", "b leave", "a init", "a active",
                                             "a leave", "a ok", "b ok"}));
    EXPECT_FALSE(sheet.GetPage(2)->IsCreated());
}

TEST_F(DialogTest, PageThatRefusesToBeLeftKeepsTheSheetOpen) {
    std::vector<std::string> log;
    PropertySheet sheet("Options", nullptr, 0);
    sheet.AddPage(new LoggingPage("a", log, true));
    sheet.AddPage(new LoggingPage("b", log));
    driver.Answer({IDCANCEL, {}, {}, [&](QDialog&) {
                       EXPECT_FALSE(sheet.SetActivePage(1));
                       EXPECT_EQ(sheet.GetActiveIndex(), 0);
                       // OK has to ask the active page first, and its refusal leaves the sheet
                       // open.
                       EXPECT_FALSE(sheet.PressButton(PSBTN_OK));
                       EXPECT_TRUE(sheet.isVisible());
                       EXPECT_TRUE(sheet.PressButton(PSBTN_APPLYNOW) == false);
                   }});
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // Neither OK nor Apply may reach OnOK after the refusal, while Cancel still ends the sheet.
    EXPECT_EQ(std::count(log.begin(), log.end(), "a ok"), 0);
    EXPECT_EQ(log.back(), "a cancel");
    EXPECT_FALSE(sheet.GetPage(1)->IsCreated());
}

} // namespace
