// The add-in page as a user clicks it, on a machine made of registry
// fixtures, with stand-ins for the Word add-in, the Office add-in remover
// and Ichitaro that record what reaches them.

#include "settings/addinoptions.h"

#include "framework/apptesting.h"
#include "platform/registry/registry.h"
#include "platform/testing/dialogdriver.h"
#include "platform/ui/messagebox.h"
#include "settings/addinstatus.h"
#include "settings/applicationlistdialog.h"
#include "settings/settingstesting.h"
#include "settings/standins/settingsfixtures.h"
#include "settings/standins/standinrecords.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

namespace {

using Calls = std::vector<std::string>;

// Looks up the key by opening it for reading, which never creates it, so the check cannot change
// what the page finds afterwards. The path is the one WordStatus tests for its registered bit,
// with the add-in's ProgID spelled out.
bool wordAddinKeyExists() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER,
                      "Software\\Microsoft\\Office\\Word\\Addins\\QnWordAddin.Connect", 0, KEY_READ,
                      &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Plays the add-in reporting about itself: it writes the DWORD that TaroStatus reads, making the
// key when it is missing. An open page is not told of the change; its timer has to come round
// before the box follows, so tests run events after calling this.
void setTaroFlag(DWORD installed) {
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Varnel\\Quorin\\QnSettingsDesk\\IchiTaro", 0,
                    nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExA(key, "Installed", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&installed),
                   sizeof installed);
    RegCloseKey(key);
}

// Windows and processes as a test sets them.
struct FakeDesktop {
    // Nothing: the windows cannot be read.
    std::optional<std::vector<std::string>> titles = std::vector<std::string>();
    // Compared with the executable's name by plain equality, so case and extension must match what
    // the caller asks for.
    std::vector<std::string> processes;
    bool searchable = true;
    std::vector<std::string> warnings;

    // The callbacks hold a pointer to this object and read its fields when called. A test can
    // therefore change titles or processes after the page is open, but the object must outlive the
    // page and must not be moved. The "failed: " prefix tells the second warning callback's
    // messages from the first one's in the shared list.
    RunningApplicationSources sources() {
        return {[this] { return titles; },
                [this](const std::string& executable, bool& searched) {
                    // Reported apart from the result, so that "not found" and "could not look"
                    // stay different answers.
                    searched = searchable;
                    return std::find(processes.begin(), processes.end(), executable) !=
                           processes.end();
                },
                [this](const std::string& message) { warnings.push_back(message); },
                [this](const std::string& message) { warnings.push_back("failed: " + message); }};
    }
};

class AddinPage : public SettingsTest {
protected:
    // The page goes first, while the fixture and the fake desktop it was built on still exist.
    void TearDown() override {
        sheet.reset();
        SettingsTest::TearDown();
    }
    void open() {
        page = new AddinOptions(desktop.sources());
        sheet = std::make_unique<TestSheet>(page);
    }
    // The cast is unchecked, so the id must belong to a check box. IDC_TARO needs the Japanese
    // template.
    QCheckBox* box(int id) const { return static_cast<QCheckBox*>(page->GetDlgItem(id)); }

    AddinFixture fixture;
    FakeDesktop desktop;
    AddinOptions* page = nullptr;
    std::unique_ptr<TestSheet> sheet;
};

} // namespace

// Pins the order of the two searches. Without a matching title the answer is no, even with
// WINWORD.EXE in the process list. A matching title still needs the program among the processes,
// unless these cannot be searched, in which case the title decides. Unreadable windows count as
// running.
TEST(RunningApplication, WindowsFirstThenProcesses) {
    struct Case {
        const char* name;
        std::vector<std::string> titles;
        std::vector<std::string> processes;
        bool searchable;
        bool running;
        std::vector<std::string> warnings;
        // Last and defaulted, so that just the case with unreadable windows has to name it; false
        // turns the titles into an empty optional, which differs from an empty list.
        bool windowsRead = true;
    };
    const std::string message = "close Word";
    const Case cases[] = {
        {"no window", {"Terminal"}, {"WINWORD.EXE"}, true, false, {}},
        {"no window at all", {}, {"WINWORD.EXE"}, false, false, {}},
        {"a window and its program",
         {"Doc1 - Microsoft Word"},
         {"WINWORD.EXE"},
         true,
         true,
         {message}},
        {"another program's window named like it",
         {"Notes on Microsoft Word - Editor"},
         {"mousepad"},
         true,
         false,
         {}},
        {"processes that cannot be searched", {"Microsoft Word"}, {}, false, true, {message}},
        {"windows that cannot be read",
         {},
         {},
         true,
         true,
         {"failed: 動作中のウィンドウを検索できません。"},
         false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        FakeDesktop desktop{test.windowsRead ? std::optional(test.titles) : std::nullopt,
                            test.processes, test.searchable};
        EXPECT_EQ(
            IsApplicationRunning(desktop.sources(), "Microsoft Word", {"WINWORD.EXE"}, message),
            test.running);
        // Compares the whole list, so a warning too many fails as well as a missing one.
        EXPECT_EQ(desktop.warnings, test.warnings);
    }
}

TEST_F(AddinPage, CheckingWordRegistersTheInstalledVersionOnly) {
    fixture.InstallWord(kWord2002);
    open();
    ASSERT_TRUE(box(AddinOptions::IDC_WORD)->isEnabled());
    EXPECT_FALSE(box(AddinOptions::IDC_WORD)->isChecked());
    box(AddinOptions::IDC_WORD)->click();
    // One call in the record shows that a single registration ran for the one installed version.
    EXPECT_EQ(RecordedStandInCalls("WordAddin"), Calls{"Register"});
    EXPECT_EQ(ReadInstalledRecord("Word2002"), 1);
    EXPECT_EQ(ReadInstalledRecord("Word2003"), 0);
    EXPECT_TRUE(wordAddinKeyExists());
    EXPECT_TRUE(box(AddinOptions::IDC_WORD)->isChecked());
    // All three bits, 1 + 2 + 4 = 7: the click left the record, the add-in's class and Word's own
    // key behind.
    EXPECT_EQ(WordStatus(page->Installation(), kWord2002),
              kAddinInstalled | kAddinRegistered | kAddinRecorded);
}

TEST_F(AddinPage, NothingInstalledLeavesTheBoxesDisabled) {
    UILanguageScope japanese(kUILanguageJapanese);
    open();
    EXPECT_FALSE(box(AddinOptions::IDC_WORD)->isEnabled());
    EXPECT_FALSE(box(AddinOptions::IDC_TARO)->isEnabled());
    EXPECT_FALSE(page->HasRemover()) << "no Word: the remover is not registered";
}

// The wait time 7 given to ConfigureOffice comes back in the remover's "Remove 7" call. With the
// office call set to 0 that call is missing, yet Word's key and the record must be cleared all the
// same.
TEST_F(AddinPage, UncheckingWordRemovesTheAddinThroughTheRemover) {
    struct Case {
        const char* name;
        LONG officeCall;
        Calls removerCalls;
    };
    const Case cases[] = {
        {"the remover called", 1, {"Register", "Remove 7 QnWordAddin.Connect", "Unregister"}},
        {"the remover not called", 0, {"Register", "Unregister"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Both cases run in one test, so the first one's calls would otherwise show up in the
        // second one's list.
        ForgetStandInCalls();
        fixture.InstallWord(kWord2002);
        fixture.ConfigureOffice(7, test.officeCall);
        fixture.MarkWordRegistered(kWord2002);
        // Has to precede open(), since the page registers the remover while it is being
        // constructed.
        AddinFixture::UseRemoverStandIn();
        open();
        EXPECT_TRUE(page->HasRemover());
        ASSERT_TRUE(box(AddinOptions::IDC_WORD)->isChecked());
        box(AddinOptions::IDC_WORD)->click();
        EXPECT_FALSE(wordAddinKeyExists());
        EXPECT_EQ(ReadInstalledRecord("Word2002"), 0);
        // The remover's "Unregister" comes when the page is destroyed, so the sheet must go before
        // the calls are compared.
        sheet.reset();
        EXPECT_EQ(RecordedStandInCalls("AddinRemover"), test.removerCalls);
    }
}

// Two refusals in turn on the same page: first the running check, then the write-rights check.
// After both, the box is back to unchecked and the add-in has seen no call.
TEST_F(AddinPage, AWordThatRunsOrMissingRightsPutTheBoxBack) {
    fixture.InstallWord(kWord2002);
    desktop.titles = {"Report.doc - Microsoft Word"};
    desktop.processes = {"WINWORD.EXE"};
    open();
    box(AddinOptions::IDC_WORD)->click();
    EXPECT_FALSE(box(AddinOptions::IDC_WORD)->isChecked());
    EXPECT_EQ(desktop.warnings,
              Calls{"Microsoft Office 2003 アプリケーションをすべて終了してください。"});
    EXPECT_TRUE(RecordedStandInCalls("WordAddin").empty());

    // The title still matches, but without the process the running check no longer refuses; what
    // stops the second click is the rights check.
    desktop.processes.clear();
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Varnel");
    DialogDriver driver;
    // Queued before the click because the message box opens, and must be answered, inside it.
    driver.Answer({IDOK});
    box(AddinOptions::IDC_WORD)->click();
    // An assertion that ends the test, as the next line indexes the first entry.
    ASSERT_EQ(driver.Seen().size(), 1u);
    EXPECT_TRUE(driver.Seen()[0]
                    .texts.at(kMessageBoxTextId)
                    .startsWith(QString::fromUtf8("標準ユーザまたは同等以上の権限が必要です。")));
    EXPECT_FALSE(box(AddinOptions::IDC_WORD)->isChecked());
    EXPECT_TRUE(RecordedStandInCalls("WordAddin").empty());
}

TEST_F(AddinPage, IchitaroIsStartedWithTheAddinAndTheBoxFollowsItsFlag) {
    UILanguageScope japanese(kUILanguageJapanese);
    fixture.InstallTaro(16);
    fixture.ConfigureTaroAddin();
    open();
    QCheckBox* taro = box(AddinOptions::IDC_TARO);
    ASSERT_TRUE(taro->isEnabled());
    EXPECT_FALSE(taro->isChecked());
    taro->click();
    const std::string addinPath =
        AddinPath(page->Installation().addinFolder, page->Installation().taroAddinFile);
    EXPECT_EQ(RecordedStandInCalls("Ichitaro"), Calls{addinPath});
    EXPECT_EQ(ReadInstalledRecord("Taro"), 16);
    // Waited for instead of read at once, because the box follows the add-in's flag through the
    // timer.
    EXPECT_TRUE(RunEventsUntil([&] { return taro->isChecked(); }));

    // The add-in's own flag says removed: unchecking does nothing, and the
    // box stays unchecked.
    setTaroFlag(0);
    EXPECT_TRUE(RunEventsUntil([&] { return !taro->isChecked(); }));
    // setChecked emits no clicked signal, so it merely prepares the box; the click after it then
    // toggles it to unchecked and reaches the page as a removal.
    taro->setChecked(true);
    taro->click();
    // Still the one start from the installation above.
    EXPECT_EQ(RecordedStandInCalls("Ichitaro").size(), 1u);
    // Gives the timer time to run, so a box that wrongly came back would be seen.
    RunEventsFor(600);
    EXPECT_FALSE(taro->isChecked());
}

TEST_F(AddinPage, TheApplicationListSaysWhatWasFoundAndRegistered) {
    fixture.InstallWord(kWord2003);
    // With false the fixture leaves out Word's InstallRoot key, so this version is configured but
    // not found.
    fixture.InstallWord(kWord2000, false);
    fixture.MarkWordRegistered(kWord2003);
    fixture.InstallTaro(13);
    fixture.ConfigureTaroAddin();
    setTaroFlag(1);
    open();
    std::vector<QStringList> rows;
    DialogDriver driver;
    // The callback reads the rows while the list is open; they are copied out because the dialog
    // is finished by the time the click returns.
    driver.Answer(
        {IDOK, {}, std::string(SCREENSHOT_DIR) + "/settings-applications.png", [&](QDialog& list) {
             auto* tree = list.findChild<QTreeWidget*>();
             for (int row = 0; row < tree->topLevelItemCount(); ++row) {
                 QStringList cells;
                 for (int column = 0; column < 3; ++column)
                     cells << tree->topLevelItem(row)->text(column);
                 rows.push_back(cells);
             }
         }});
    static_cast<QPushButton*>(page->GetDlgItem(AddinOptions::IDC_APPLICATIONS))->click();
    const QString found = QString::fromUtf8("検出");
    const QString registered = QString::fromUtf8("登録済");
    // Word 2002 was never configured and has no row, while Word 2000, configured but not found,
    // keeps its row with dashes.
    const std::vector<QStringList> expected = {
        {"Microsoft Word 2003", found, registered},
        {"Microsoft Word 2000", "----", "----"},
        {QString::fromUtf8("ジャストシステム 一太郎 13"), found, registered},
    };
    EXPECT_EQ(rows, expected);
}
