// The quick window's options as a user works them: the sheet opened from
// the window's commands, what its pages read and write, the engine's
// options editor and what its change does to the open window.

#include "engine/dictionarylist.h"
#include "framework/apptesting.h"
#include "framework/uilanguage.h"
#include "platform/desktop/fakedesktop.h"
#include "platform/desktop/virtualkeys.h"
#include "platform/engine/standin/testdictionary.h"
#include "platform/registry/registry.h"
#include "platform/testing/dialogdriver.h"
#include "platform/testing/registryvalues.h"
#include "platform/ui/hotkeyctrl.h"
#include "quickwindow/configdialog.h"
#include "quickwindow/panetext.h"
#include "quickwindow/quickwindowtesting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>

namespace {

const std::string kPrefs = "Software\\Varnel\\Quorin\\QnSnapra\\QnSnapra Preferences";
const std::string kSharedEngine = "Software\\Varnel\\Quorin\\CommonPreferences\\Translation Engine";

// A missing value reads as -1, so an expected 0 also proves that the value was written.
LONG stored(const char* name) {
    return SnapraPrefFile().GetLongOr(name, -1);
}

// The search stays within one tab because the pages reuse ids: 1101 is a different box on each of
// the three. After a failure the result is null, which callers here do not check.
QAbstractButton* box(QDialog& sheet, int tab, int id) {
    QWidget* page = sheet.findChild<QTabWidget*>()->widget(tab);
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>())
        if (GetDlgCtrlID(button) == id)
            return button;
    ADD_FAILURE() << "no control " << id;
    return nullptr;
}

void openTab(QDialog& sheet, int tab) {
    sheet.findChild<QTabWidget*>()->setCurrentIndex(tab);
    // The controls of a page made now show with the next events.
    QApplication::processEvents();
}

// The typing pause's field, on the sheet's second page.
QLineEdit* pauseField(QDialog& sheet) {
    // The tab is opened before the search because a page may be made only when it is first shown.
    // The result is null if the page has no edit field.
    openTab(sheet, 1);
    return sheet.findChild<QTabWidget*>()->widget(1)->findChild<QLineEdit*>();
}

class OptionsTest : public QuickWindowTest {
protected:
    void SetUp() override {
        // The fake desktop goes in before the base class sets up the window and comes out after
        // the base has torn it down, so the window meets no other desktop in between.
        Desktop::SetCurrentForTesting(&desktop);
        // What a test saves for the engine stays with it.
        RegDeleteTreeA(HKEY_CURRENT_USER, kSharedEngine.c_str());
        QuickWindowTest::SetUp();
    }
    void TearDown() override {
        QuickWindowTest::TearDown();
        RegDeleteTreeA(HKEY_CURRENT_USER, kSharedEngine.c_str());
        Desktop::SetCurrentForTesting(nullptr);
        // The test that runs through the languages ends in Japanese; this puts English back for
        // the next one.
        SetUILanguage(0);
    }

    // The command opens the sheet; `work` acts on it before `button`.
    void runSheet(UINT command, const std::function<void(QDialog&)>& work, int button,
                  std::string screenshot = {}) {
        // The answer must be queued before the command, since the sheet is worked and closed while
        // SendCommand runs. No pending answer afterwards proves that the sheet did open.
        driver.Answer({button, {}, std::move(screenshot), work});
        window->Router().SendCommand(command);
        EXPECT_EQ(driver.Pending(), 0u);
    }

    // The typing pause passes until the translation holds `text`.
    bool translatedWith(const std::u16string& text) {
        return RunEventsUntil(
            [&] {
                // Each round moves the test's clock on by 1000, more than the default typing pause
                // of 750, so the next idle task finds a waiting translation due. The text counts
                // only once no translation is running.
                clock += 1000;
                window->DoIdleTask();
                return !window->IsTranslating() &&
                       PaneGetText(translation(), 0, -1).find(text) != std::u16string::npos;
            },
            20000);
    }

    FakeDesktop desktop;
    DialogDriver driver;
};

TEST_F(OptionsTest, TheSheetFromTheMenuAppliesWhatOKStores) {
    ASSERT_FALSE(window->menuBar()->isHidden());
    runSheet(
        MainWindow::ID_OPTIONS,
        [](QDialog& sheet) {
            openTab(sheet, 0);
            box(sheet, 0, 1107)->click(); // menu bar off
            box(sheet, 0, 1101)->click(); // floating on
        },
        IDOK);
    // Both boxes start from their fallbacks, menu bar on and floating off, so one click on each
    // must give 0 and 1.
    EXPECT_EQ(stored("ShowMenuBar"), 0);
    EXPECT_EQ(stored("AppFloats"), 1);
    EXPECT_TRUE(window->menuBar()->isHidden()) << "applied at once";
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(window->IsOptionsDialogOpen());
}

TEST_F(OptionsTest, OpeningAndCancellingWritesNothing) {
    const auto before = RegistryValues(kPrefs);
    runSheet(
        MainWindow::ID_OPTIONS,
        [](QDialog& sheet) {
            for (int tab = 0; tab < 3; ++tab)
                openTab(sheet, tab);
            // A box is changed on two different pages, so cancelling has real changes to drop. The
            // loop before it covers pages that might write something merely by being opened.
            box(sheet, 0, 1101)->click();
            box(sheet, 2, 1101)->click();
        },
        IDCANCEL);
    EXPECT_EQ(RegistryValues(kPrefs), before);
}

TEST_F(OptionsTest, TheTypingPauseIsKeptWithinItsRange) {
    struct Case {
        const char* typed;
        LONG stored;
    };
    // The range is 500 to 5000. 100 and an empty field rise to 500, 9000 drops to 5000, and 1200
    // lies inside and stays. 99999999999 does not fit in 32 bits but must still count as too large
    // and give 5000.
    for (const Case& c : {Case{"100", 500}, Case{"9000", 5000}, Case{"", 500}, Case{"1200", 1200},
                          Case{"99999999999", 5000}}) {
        SCOPED_TRACE(c.typed);
        runSheet(
            MainWindow::ID_OPTIONS,
            [&](QDialog& sheet) {
                QLineEdit* pause = pauseField(sheet);
                // A failed ASSERT leaves only this lambda, not the test, so the sheet still gets
                // its button and closes.
                ASSERT_NE(pause, nullptr);
                pause->setText(QString::fromUtf8(c.typed));
            },
            IDOK);
        EXPECT_EQ(stored("TickCount"), c.stored);
    }
}

// Stored values no window can have open it at its default size, with the
// default typing pause and hot key; where it goes is the window manager's.
TEST_F(OptionsTest, DamagedStoredValuesGiveTheDefaults) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, LONG>> stored;
    };
    // The extreme numbers aim at sums of edge and size: 100 + 0x7fffffff no longer fits in a LONG,
    // and 0x80000001 is -2147483647 once cast.
    const Case cases[] = {
        {"the widest width",
         {{"MainWindowLeft", 100},
          {"MainWindowWidth", 0x7fffffff},
          {"TickCount", -1},
          {"UseHotKey", 1},
          {"HotKey", -1}}},
        {"the farthest edges",
         {{"MainWindowLeft", 0x7fffffff},
          {"MainWindowTop", LONG(0x80000001)},
          {"MainWindowHeight", 0},
          {"TickCount", 0x7fffffff},
          {"UseHotKey", 1},
          {"HotKey", 0x7fff0000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old window goes first, so nothing it stores while closing can replace the damaged
        // values. The new one is made after they are in place and reads them as it starts.
        window.reset();
        for (auto [name, value] : c.stored)
            SnapraPrefFile().SetLong(name, value);
        window = std::make_unique<MainWindow>(nullptr, true);
        window->SetClock([this] { return clock; });
        ASSERT_TRUE(window->CreateFrameWindow(nullptr));
        EXPECT_EQ(window->size(), QSize(400, 300));
        runSheet(
            MainWindow::ID_OPTIONS,
            [&](QDialog& sheet) {
                QLineEdit* pause = pauseField(sheet);
                ASSERT_NE(pause, nullptr);
                EXPECT_EQ(pause->text(), "750");
            },
            IDCANCEL);
        // Ctrl+Alt+Q shows the window (the grab fails here: no grabber).
        driver.Answer({IDOK});
        window->hide();
        desktop.PressHotKey(MOD_CONTROL | MOD_ALT, 'Q');
        EXPECT_TRUE(RunEventsUntil([&] { return window->isVisible(); }));
    }
}

TEST_F(OptionsTest, BoxesThatDoNotApplyAreDisabledAndKeepTheirValues) {
    // The fallback of this value is 1, so a 0 at the end can come only from the disabled box
    // having kept and saved its own state.
    window->Prefs().SetLong("UseSplitterHandV", 0);
    struct Case {
        int tab;
        int clicked;
        std::vector<int> disabled;
    };
    // On page 0 the click clears the show-source box, which is on by default, and disables the two
    // arrangement boxes. On page 1 the same numbers 1104 and 1105 belong to other controls.
    for (const Case& c : {Case{0, 1103, {1104, 1105}}, Case{1, 1102, {1104, 1105}}}) {
        runSheet(
            MainWindow::ID_OPTIONS,
            [&](QDialog& sheet) {
                openTab(sheet, c.tab);
                box(sheet, c.tab, c.clicked)->click();
                QWidget* page = sheet.findChild<QTabWidget*>()->widget(c.tab);
                for (int id : c.disabled) {
                    // GetDlgItem finds a control of any kind, while box() looks only among the
                    // buttons.
                    QWidget* control = GetDlgItem(page, id);
                    ASSERT_NE(control, nullptr) << id;
                    EXPECT_FALSE(control->isEnabled()) << id;
                }
            },
            IDOK);
    }
    // The source page's bring-to-front box follows the clipboard box.
    runSheet(
        MainWindow::ID_OPTIONS,
        [](QDialog& sheet) {
            openTab(sheet, 1);
            EXPECT_FALSE(box(sheet, 1, 1103)->isEnabled()) << "clipboard off by default";
            box(sheet, 1, 1101)->click();
            EXPECT_TRUE(box(sheet, 1, 1103)->isEnabled());
        },
        IDCANCEL);
    // The last sheet was cancelled, so these values are the ones stored by the two confirmed
    // sheets in the loop.
    EXPECT_EQ(stored("ShowSrcWindow"), 0);
    EXPECT_EQ(stored("UseSplitterHandV"), 0) << "saved unchanged while disabled";
    EXPECT_EQ(stored("AutoTranslate"), 0);
}

TEST_F(OptionsTest, AHotKeySetOnItsPageIsRegisteredAtOnce) {
    EXPECT_FALSE(window->HasHotKey());
    runSheet(
        MainWindow::ID_HOTKEY_OPTIONS,
        [](QDialog& sheet) {
            // This command opens the same sheet directly at the hot key page, so the test opens no
            // tab itself.
            EXPECT_EQ(sheet.findChild<QTabWidget*>()->currentIndex(), ConfigDialog::kHotKeyPage);
            box(sheet, 2, 1101)->click();
            CHotKeyCtrl::FindIn(sheet)->SetHotKey('J', HOTKEYF_CONTROL | HOTKEYF_ALT);
        },
        IDOK);
    EXPECT_TRUE(window->HasHotKey());
    // The key is in the low byte and its modifiers in the next: 'J' is 0x4A, and HOTKEYF_CONTROL 2
    // with HOTKEYF_ALT 4 makes 6, which gives 0x064A.
    EXPECT_EQ(stored("HotKey"), 0x064A);
    // Pressed elsewhere, the window takes it (the grab fails here: no grabber).
    driver.Answer({IDOK});
    window->hide();
    // The MOD_ flags number the modifiers differently from the HOTKEYF_ ones: Ctrl+Alt is 3 here
    // but 6 in the stored value. The press therefore reaches the window only if it converted them
    // when registering.
    desktop.PressHotKey(MOD_CONTROL | MOD_ALT, 'J');
    EXPECT_TRUE(RunEventsUntil([&] { return window->isVisible(); }));
}

TEST_F(OptionsTest, EachPageInEnglishAndJapanese) {
    for (LONG language : {0L, 1L}) {
        // The language is set before the sheet opens, because the captions are chosen when a page
        // is made. Six pictures result, and the only check is that each sheet opened.
        SetUILanguage(language);
        for (int tab = 0; tab < 3; ++tab) {
            const std::string path = std::string(SCREENSHOT_DIR) + "/quickwindow-options-" +
                                     std::to_string(tab) + "-" +
                                     (language ? "japanese" : "english") + ".png";
            runSheet(
                MainWindow::ID_OPTIONS, [tab](QDialog& sheet) { openTab(sheet, tab); }, IDCANCEL,
                path);
        }
    }
}

// The stand-in's options dialog over the window: `act` works it.
void whenEditorShows(const std::function<void(QDialog&)>& act) {
    // The editor is recognised by its list widget, which tells it from other dialogs. This has to
    // be called before the editor is opened, since the opening call returns only after it has
    // closed.
    WhenDialogShows([](QDialog& dialog) { return dialog.findChild<QListWidget*>() != nullptr; },
                    act);
}

TEST_F(OptionsTest, AConfirmedEngineOptionsChangeIsSavedAndTranslatedAgain) {
    // The word is made up, so this translation can come only from the user dictionary added below.
    TempDictionary user("zorblat\t猫様\tNoun\n");
    type(u"zorblat");
    clock += 1000;
    ASSERT_TRUE(settle());
    const std::u16string before = PaneGetText(translation(), 0, -1);
    bool panelShown = false;
    whenEditorShows([&](QDialog& dialog) {
        // Asking for the dictionaries panel by name must bring up the editor's second tab. The
        // result is kept in a variable and checked once the editor has closed.
        panelShown = dialog.findChild<QTabWidget*>()->currentIndex() == 1;
        dialog.findChild<QLineEdit*>()->setText(QString::fromStdU16String(user.name()));
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("&Add"))
                button->click();
        dialog.accept();
    });
    window->OpenEngineOptions(u"DictionariesPanel", nullptr);
    EXPECT_TRUE(panelShown);
    // The window must take input again after the editor closes.
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(window->IsTranslationPending()) << "translated again";
    EXPECT_TRUE(translatedWith(u"猫様"));
    EXPECT_NE(PaneGetText(translation(), 0, -1), before);
    // Kept for the next start.
    makeWindow(true);
    type(u"zorblat");
    EXPECT_TRUE(translatedWith(u"猫様"));
}

TEST_F(OptionsTest, AWindowForAnAutomationClientSavesNoEngineOptions) {
    makeWindow(false);
    {
        // The owner is gone before the editor opens, so the window needs its own references to the
        // three objects it was given.
        MainWindow owner(nullptr, true);
        window->ReplaceSuiteObjects(owner.GetTranslationEngine().get(),
                                    owner.GetEnginePreferences().get(),
                                    owner.GetEngineInfo().get());
    }
    whenEditorShows([](QDialog& dialog) {
        // This file does not exist, so a check of the dictionaries would bring up a message. The
        // empty list of seen dialogs at the end shows that no check was made.
        dialog.findChild<QLineEdit*>()->setText(QStringLiteral("file:///nowhere.UD"));
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("&Add"))
                button->click();
        dialog.accept();
    });
    // Taken after both windows were made, so that only what the editor causes can make a
    // difference.
    const auto shared = RegistryValues(kSharedEngine);
    window->OpenEngineOptions({}, nullptr);
    EXPECT_EQ(RegistryValues(kSharedEngine), shared);
    EXPECT_EQ(driver.Seen().size(), 0u) << "not saved, so not checked either";
}

TEST_F(OptionsTest, ADictionaryThatFailsToLoadIsReportedAndKept) {
    TempDictionary first("dog\t犬様\tNoun\n", "first.UD");
    TempDictionary third("bird\t鳥様\tNoun\n", "third.UD");
    // Cuts each 16-bit character down to one byte, which is right only for ASCII names such as
    // these.
    auto narrow = [](const std::u16string& name) { return std::string(name.begin(), name.end()); };
    ComPtr<IDispatch> options = window->GetEnginePreferences();
    // The missing file stands between two good ones, so the result also shows that a failure
    // neither drops a later entry nor changes the order.
    const std::vector<std::string> list{narrow(first.name()), "file:///nowhere/missing.UD",
                                        narrow(third.name())};
    DictionaryListToEngine(options.get(), list);
    // The message appears during AttachErrorAlerter, so its answer has to be waiting already.
    driver.Answer({IDOK});
    window->AttachErrorAlerter(options.get());
    ASSERT_EQ(driver.Seen().size(), 1u);
    bool named = false;
    for (const auto& [id, text] : driver.Seen()[0].texts)
        named = named || text.contains(QStringLiteral("dictionary nowhere/missing.UD failed"));
    EXPECT_TRUE(named);
    EXPECT_EQ(DictionaryListFromEngine(options.get()), list) << "kept, in order";
}

} // namespace
