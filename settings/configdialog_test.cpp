// The settings sheet as the COM object shows it in the test's own process:
// both pages in both UI languages (pictures in the build folder), OK and
// Cancel across the pages, where it opens, and Command after a hide.

#include "settings/configdialog.h"

#include "framework/apptesting.h"
#include "framework/fontprefs.h"
#include "platform/engine/standin/standintesting.h"
#include "platform/testing/dialogdriver.h"
#include "platform/ui/uiapplication.h"
#include "settings/ccommonpreferenceseditor.h"
#include "settings/fontoptions.h"
#include "settings/languagefont.h"
#include "settings/settingstesting.h"
#include "settings/tecpreffile.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace {

// Drives one editor object and its sheet for each test. open() makes the object if none is held
// and shows the sheet through Command, press() clicks a button of the current sheet by its id, and
// TearDown sees to it that no sheet is left for the next test.
class SettingsSheet : public SettingsTest {
protected:
    void TearDown() override {
        // A visible sheet holds a reference to its object, so clearing `editor` alone would leave
        // both alive. Cancel hides the sheet first; the release that follows is queued, which is
        // why events must run before the sheet can be gone.
        if (ConfigDialog* sheet = ConfigDialog::Current(); sheet && sheet->isVisible())
            press(IDCANCEL);
        editor = nullptr;
        EXPECT_TRUE(RunEventsUntil([] { return ConfigDialog::Current() == nullptr; }))
            << "the sheet goes with its object";
        SettingsTest::TearDown();
    }
    ConfigDialog* open() {
        // A second call in the same test reaches the same object, and so the sheet that was
        // hidden.
        if (!editor)
            editor = MakeComObject<CCommonPreferencesEditor>();
        EXPECT_EQ(editor->Command(0, nullptr, nullptr), S_OK);
        return ConfigDialog::Current();
    }
    static void press(int id) {
        static_cast<QPushButton*>(ConfigDialog::Current()->GetDlgItem(id))->click();
    }
    static void chooseSize(FontOptions* page, int points) {
        auto* sizes = static_cast<QComboBox*>(page->GetDlgItem(FontOptions::IDC_SIZES));
        const int index = sizes->findText(QString::number(points));
        // setCurrentIndex does not send activated, which Qt keeps for a choice by the user, so the
        // signal is sent by hand. The size must be in the list, since findText gives -1 otherwise.
        sizes->setCurrentIndex(index);
        emit sizes->activated(index);
    }

    // Declared before `editor` and so destroyed after it.
    ScopedStandInServer engine;
    ComPtr<CCommonPreferencesEditor> editor;
};

} // namespace

TEST_F(SettingsSheet, BothPagesInBothLanguages) {
    struct Case {
        LONG language;
        const char* name;
        QString caption;
        QStringList buttons;
    };
    const Case cases[] = {
        {kUILanguageEnglish,
         "english",
         "Varnel Ryx Shared Options Editor",
         {"OK", "Cancel", "Help"}},
        {kUILanguageJapanese,
         "japanese",
         QString::fromUtf8("Varnel Ryx 共通環境設定"),
         {"OK", QString::fromUtf8("キャンセル"), QString::fromUtf8("ヘルプ")}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The language must be set before open(), because the button texts are chosen when the
        // sheet is made. For the same reason each round ends with the sheet destroyed and not just
        // hidden.
        UILanguageScope language(test.language);
        ConfigDialog* sheet = open();
        ASSERT_TRUE(sheet);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->windowTitle(), test.caption);
        EXPECT_EQ(QStringList({GetWindowText(sheet->GetDlgItem(IDOK)),
                               GetWindowText(sheet->GetDlgItem(IDCANCEL)),
                               GetWindowText(sheet->GetDlgItem(IDHELP))}),
                  test.buttons);
        // Command makes the new sheet the main window, so GetHwnd has to answer with the sheet's
        // handle.
        LONG window = 0;
        EXPECT_EQ(editor->GetHwnd(&window), S_OK);
        EXPECT_EQ(HwndFromLong(window), HwndOf(sheet));
        // The page is chosen explicitly because the first round ends on page 1.
        ASSERT_TRUE(sheet->SetActivePage(0)) << "it opens on the page it was left on";
        SavePicture(*sheet, std::string("settings-fonts-") + test.name + ".png");
        ASSERT_TRUE(sheet->SetActivePage(1));
        SavePicture(*sheet, std::string("settings-addins-") + test.name + ".png");
        press(IDCANCEL);
        editor = nullptr;
        ASSERT_TRUE(RunEventsUntil([] { return ConfigDialog::Current() == nullptr; }));
    }
}

// Takes one sheet through Cancel and then OK with the same font size, so the only difference
// between no stored font and a stored one is the button.
TEST_F(SettingsSheet, OKAppliesCancelUndoesAndCommandShowsTheSheetAgain) {
    ConfigDialog* sheet = open();
    FontOptions* fonts = sheet->Fonts();
    chooseSize(fonts, 36);
    sheet->move(40, 60);
    press(IDCANCEL);
    EXPECT_FALSE(sheet->isVisible());
    // An empty result means that Cancel left no value behind for the language.
    EXPECT_TRUE(storedFont("English").empty());

    // The test still holds `editor`, so the release queued by hiding is not the last one and the
    // sheet survives.
    EXPECT_EQ(open(), sheet) << "the same sheet shows again";
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_NE(fonts->CurrentFont().lfHeight, FontHeightForPoints(36, ScreenPixelsPerInch()))
        << "the cancelled change is gone from the page";
    chooseSize(fonts, 36);
    press(IDOK);
    EXPECT_FALSE(sheet->isVisible());
    ASSERT_EQ(storedFont("English").size(), sizeof(LOGFONTA));
    EXPECT_EQ(GetFontPref("English", true).lfHeight,
              FontHeightForPoints(36, ScreenPixelsPerInch()));
    LONG top = -1;
    LONG left = -1;
    TECPrefFile prefs;
    EXPECT_TRUE(prefs.GetLong("ProxyPrefs_WindowTop", top));
    EXPECT_TRUE(prefs.GetLong("ProxyPrefs_WindowLeft", left));
    // Compares with the frame's corner, which is what storePosition writes; the hidden sheet still
    // knows it.
    EXPECT_EQ(left, sheet->frameGeometry().left());
    EXPECT_EQ(top, sheet->frameGeometry().top());

    LONG result = 0;
    EXPECT_EQ(editor->Quit(&result), E_NOTIMPL);
}

TEST_F(SettingsSheet, TheCloseBoxIsCancelAndTheSheetOpensWhereItWasLeft) {
    // Written before the sheet exists, since the position is read only while the sheet is being
    // set up.
    TECPrefFile().SetLong("ProxyPrefs_WindowTop", 70);
    TECPrefFile().SetLong("ProxyPrefs_WindowLeft", 90);
    ConfigDialog* sheet = open();
    // Left is x and top is y. The exact match needs a work area with room for the sheet at that
    // point, or it would be moved to fit.
    EXPECT_EQ(sheet->pos(), QPoint(90, 70));
    chooseSize(sheet->Fonts(), 48);
    // Closing the window has to end like Cancel: the sheet hides and the chosen size is not kept.
    sheet->close();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(storedFont("English").empty());
}

TEST_F(SettingsSheet, TheWindowMenusAboutItemOpensTheAboutBox) {
    // The About box shows this version after the program's name, as the last check expects.
    QCoreApplication::setApplicationVersion("1.0");
    ConfigDialog* sheet = open();
    DialogDriver driver;
    // The answer is prepared first, because the About box is modal and the test gets no turn while
    // it is open.
    driver.Answer({IDOK});
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                            sheet->mapToGlobal(QPoint(5, 5)));
    // The menu runs its own event loop inside sendEvent below, so the choice must be scheduled
    // beforehand. The timer fires in that loop, when the menu is the active popup.
    QTimer::singleShot(0, [] {
        if (QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            menu->setActiveAction(menu->actions().front());
            menu->activeAction()->trigger();
            menu->close();
        }
    });
    QApplication::sendEvent(sheet, &click);
    // Waits until the driver has seen a dialog before its texts are looked at.
    RunEventsUntil([&] { return !driver.Seen().empty(); });
    ASSERT_EQ(driver.Seen().size(), 1u);
    EXPECT_EQ(driver.Seen()[0].texts.at(1002), "Varnel Ryx Shared Options Editor (1.0)");
}
