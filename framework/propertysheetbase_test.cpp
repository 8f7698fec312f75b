/*
 * Drives real sheets through their modal loop and checks what they leave in the preferences. Each
 * sheet test queues an answer with the DialogDriver before DoModal; the answer's function acts on
 * the open sheet, and its button then closes it. SheetTest clears the stored values first, so that
 * no test sees what another left. The later tests cover the check box helpers, the placement on
 * the parent, and a change of UI language while windows are open.
 */
#include "framework/propertysheetbase.h"

#include "framework/alertdlgs.h"
#include "framework/alerts.h"
#include "framework/apptesting.h"
#include "framework/checkboxpref.h"
#include "framework/preffile.h"
#include "framework/propertypagebase.h"
#include "platform/testing/dialogdriver.h"
#include "platform/ui/resources.h"
#include "platform/ui/screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

constexpr int IDC_OPTION = 1101;

// Registers templates 210 to 212 in both languages, since a page looks up its template by id and
// current language. All three hold the same single check box and differ in their titles.
void registerPages() {
    const char* kTitles[][2] = {{"General", "一般"}, {"Alerts", "警告表示"}, {"Fonts", "フォント"}};
    for (int page = 0; page < 3; ++page) {
        for (int language : {0, 1}) {
            RegisterDialogTemplate(ResourceName(210 + page, language),
                                   {QString::fromUtf8(kTitles[page][language]), [](QWidget& d) {
                                        auto* layout = new QVBoxLayout(&d);
                                        layout->addWidget(
                                            MakeControl<QCheckBox>(&d, IDC_OPTION, "Option"));
                                    }});
        }
    }
}

// A page whose check box is one preference of the program.
class OptionPage : public PropertyPageBase {
public:
    OptionPage(int pageId, std::string value, bool reload = false)
        : PropertyPageBase(pageId), value_(std::move(value)) {
        SetReloadOnActivate(reload);
        prefs_.SetLocation("Varnel", Info().GetRegistryAppName(), "Application Preferences");
    }
    // Counts the loads, so a test can tell a page that loads once from one that loads again on
    // activation.
    int loads = 0;
    // Set to false by a test to make the page refuse to be left.
    bool valid = true;

protected:
    void LoadFromPrefs() override {
        ++loads;
        // The default is checked, and it is written back when the value is absent. A page that was
        // shown therefore leaves a 1 even if nothing is saved later.
        LoadCheckBoxFromPref(this, prefs_, value_, IDC_OPTION, true);
    }
    void SaveToPrefs() override { SaveCheckBoxToPref(this, prefs_, value_, IDC_OPTION); }
    bool ValidatePage() override { return valid; }

private:
    std::string value_;
    PrefFile prefs_;
};

// A sheet of up to three pages, where page i uses template 210 + i and the preference "Option"
// plus i. It makes PositionOnParent public so that a test can call it directly.
class Sheet : public PropertySheetBase {
public:
    explicit Sheet(int pages, QWidget* parent = nullptr)
        : PropertySheetBase("Options", parent, 0, 128) {
        for (int i = 0; i < pages; ++i)
            AddPage(pages_.emplace_back(new OptionPage(210 + i, "Option" + std::to_string(i))));
    }
    // Plain pointers for the tests to look through; the sheet owns the pages, so they must not be
    // used after it is gone.
    std::vector<OptionPage*> pages_;
    using PropertySheetBase::PositionOnParent;
};

class SheetTest : public testing::Test {
protected:
    void SetUp() override {
        registerPages();
        prefs.SetLocation("Varnel", Info().GetRegistryAppName(), "PropertyPage");
        // The prefix is the sheet name, which the base takes from the program's display name. Were
        // it to differ, the tests would read values that no sheet writes.
        prefs.DeleteValue("Twin Test_TotalPages");
        prefs.DeleteValue("Twin Test_ActivePageIndex");
        for (const char* name : {"Option0", "Option1", "Option2"})
            options().DeleteValue(name);
    }
    // One static object serves all the tests, so the returned reference stays valid; the location
    // is set again on each call.
    PrefFile& options() {
        static PrefFile file;
        file.SetLocation("Varnel", Info().GetRegistryAppName(), "Application Preferences");
        return file;
    }
    // Builds an answer that turns to `page` and then presses `button`. The cast is unchecked, so
    // the dialog being answered must be a PropertySheet.
    static DialogAnswer switchTo(int page, int button) {
        return {button, {}, {}, [page](QDialog& d) {
                    static_cast<PropertySheet&>(d).SetActivePage(page);
                }};
    }
    PrefFile prefs;
    DialogDriver driver;
};

TEST_F(SheetTest, ReopensOnTheRememberedPage) {
    {
        Sheet sheet(3);
        driver.Answer(switchTo(2, IDOK));
        EXPECT_EQ(sheet.DoModal(), IDOK);
    }
    // Read straight from the preferences first, so a failure shows whether saving or restoring
    // went wrong.
    LONG index = -1;
    EXPECT_TRUE(prefs.GetLong("Twin Test_ActivePageIndex", index));
    EXPECT_EQ(index, 2);
    Sheet again(3);
    int opened = -1;
    // The index is taken inside the answer, while the sheet is open and before Cancel stores it
    // again.
    driver.Answer({IDCANCEL, {}, {}, [&](QDialog&) { opened = again.GetActiveIndex(); }});
    again.DoModal();
    EXPECT_EQ(opened, 2);
}

TEST_F(SheetTest, CancelRemembersTooAndANewPageCountStartsAtTheFirst) {
    {
        Sheet sheet(3);
        driver.Answer(switchTo(1, IDCANCEL));
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    }
    Sheet again(3);
    int opened = -1;
    driver.Answer({IDCANCEL, {}, {}, [&](QDialog&) { opened = again.GetActiveIndex(); }});
    again.DoModal();
    EXPECT_EQ(opened, 1);
    // The stored index is 1 here, which would fit a sheet of two pages. So it is the stored count
    // of 3 that makes this sheet open on page 0.
    Sheet fewer(2);
    driver.Answer({IDCANCEL, {}, {}, [&](QDialog&) { opened = fewer.GetActiveIndex(); }});
    fewer.DoModal();
    EXPECT_EQ(opened, 0) << "two pages now: the remembered page is not used";
}

TEST_F(SheetTest, PagesLoadAndSaveTheirPreferences) {
    Sheet sheet(3);
    bool applyShown = true;
    driver.Answer({IDOK, {}, {}, [&](QDialog&) {
                       // The load has just checked the box and written 1, so the 0 found
                       // afterwards can come from nothing but the save on OK.
                       CheckDlgButton(sheet.GetPage(0), IDC_OPTION, BST_UNCHECKED);
                       // Asked while the sheet is up, because after DoModal no button would be
                       // visible anyway.
                       applyShown = sheet.GetDlgItem(ID_APPLY_NOW)->isVisible();
                   }});
    EXPECT_EQ(sheet.DoModal(), IDOK);
    LONG value = -1;
    EXPECT_TRUE(options().GetLong("Option0", value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(options().GetLong("Option2", value)) << "a page never shown saves nothing";
    // Without the reload flag, activation adds no load to the one made on creation.
    EXPECT_EQ(sheet.pages_[0]->loads, 1);
    EXPECT_FALSE(applyShown);
}

TEST_F(SheetTest, InvalidPageKeepsTheSheetOpen) {
    Sheet sheet(2);
    sheet.pages_[0]->valid = false;
    bool stayed = false;
    driver.Answer({IDCANCEL, {}, {}, [&](QDialog& d) {
                       CheckDlgButton(sheet.GetPage(0), IDC_OPTION, BST_UNCHECKED);
                       // A real click runs the whole OK sequence: the page fails validation, apply
                       // is refused, and the sheet does not end. The answer's own Cancel closes it
                       // afterwards.
                       qobject_cast<QPushButton*>(sheet.GetDlgItem(IDOK))->click();
                       stayed = d.isVisible() && sheet.GetActiveIndex() == 0;
                   }});
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_TRUE(stayed);
    LONG value = -1;
    options().GetLong("Option0", value);
    EXPECT_EQ(value, 1) << "the default written at load; the change was never applied";
}

TEST_F(SheetTest, ReloadingPageShowsAChangeMadeElsewhere) {
    // Starts empty because both pages must share one preference, which the constructor's own pages
    // do not.
    Sheet sheet(0);
    auto* first = new OptionPage(210, "Option0");
    auto* second = new OptionPage(211, "Option0", true);
    sheet.AddPage(first);
    sheet.AddPage(second);
    UINT shown = BST_CHECKED;
    driver.Answer({IDCANCEL, {}, {}, [&](QDialog&) {
                       sheet.SetActivePage(1);
                       sheet.SetActivePage(0);
                       // Must come while page 0 is active. Leaving page 1 saves its checked box as
                       // 1, so a 0 written earlier would be overwritten and the test would prove
                       // nothing.
                       options().SetLong("Option0", 0);
                       sheet.SetActivePage(1);
                       shown = IsDlgButtonChecked(second, IDC_OPTION);
                   }});
    sheet.DoModal();
    EXPECT_EQ(shown, BST_UNCHECKED);
    EXPECT_EQ(second->loads, 3) << "on creation, then on each activation";
}

TEST_F(SheetTest, TheKeyboardTurnsThePagesFromInsideAPage) {
    Sheet sheet(3);
    std::vector<int> pages;
    std::vector<bool> focusInPage;
    driver.Answer({IDCANCEL, {}, {}, [&](QDialog&) {
                       const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
                           QTest::keyClick(QApplication::focusWidget(), key, modifiers);
                           pages.push_back(sheet.GetActiveIndex());
                           focusInPage.push_back(sheet.GetPage(sheet.GetActiveIndex())
                                                     ->isAncestorOf(QApplication::focusWidget()));
                       };
                       // Recorded before the first key, which makes five focus entries for four
                       // key presses.
                       focusInPage.push_back(
                           sheet.GetPage(0)->isAncestorOf(QApplication::focusWidget()));
                       // Starting at page 0, the four keys give 1, 2, 0 and 2: the second Ctrl+Tab
                       // wraps from the last page to the first, and Ctrl+PageUp wraps back.
                       press(Qt::Key_PageDown, Qt::ControlModifier);
                       press(Qt::Key_Tab, Qt::ControlModifier);
                       press(Qt::Key_Tab, Qt::ControlModifier);
                       press(Qt::Key_PageUp, Qt::ControlModifier);
                   }});
    sheet.DoModal();
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 0, 2}));
    EXPECT_EQ(focusInPage, (std::vector<bool>{true, true, true, true, true}))
        << "the keyboard starts in the page and goes with it";
}

TEST(CheckBoxPref, WritesOnlyChanges) {
    PrefFile prefs;
    prefs.SetLocation("Varnel", "QnTwinTest", "CheckBoxes");
    prefs.DeleteValue("Flag");
    // A plain widget is enough, as the helpers find the check box by its id.
    QWidget dialog;
    MakeControl<QCheckBox>(&dialog, IDC_OPTION, "Flag");
    // The box is unchecked and nothing is stored. The 0 must still be written, although it equals
    // what an absent value might be taken for.
    SaveCheckBoxToPref(&dialog, prefs, "Flag", IDC_OPTION);
    LONG value = -1;
    EXPECT_TRUE(prefs.GetLong("Flag", value)) << "missing: written";
    EXPECT_EQ(value, 0);
    // Stored 1 against an unchecked box: the states differ, so the save replaces it with 0.
    prefs.SetLong("Flag", 1);
    SaveCheckBoxToPref(&dialog, prefs, "Flag", IDC_OPTION);
    EXPECT_TRUE(prefs.GetLong("Flag", value));
    EXPECT_EQ(value, 0) << "a different state is written";
    // Removed so that the load has to fall back on its default of true.
    prefs.DeleteValue("Flag");
    LoadCheckBoxFromPref(&dialog, prefs, "Flag", IDC_OPTION, true);
    EXPECT_EQ(IsDlgButtonChecked(&dialog, IDC_OPTION), BST_CHECKED);
    EXPECT_TRUE(prefs.GetLong("Flag", value));
    EXPECT_EQ(value, 1) << "the default written back";
}

TEST(SheetPlacement, ClearOfTheParentsTitleBarAndInsideTheWorkArea) {
    RECT area;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
    QWidget parent;
    parent.setGeometry(area.left + 100, area.top + 100, 200, 150);
    parent.show();
    Sheet sheet(1, &parent);
    // With no window frames, the sheet's top is 10 pixels below the parent's, within the 25 that
    // must stay clear, so it has to move down by 15.
    sheet.setGeometry(area.left + 110, area.top + 110, 300, 200);
    EXPECT_TRUE(sheet.PositionOnParent());
    EXPECT_EQ(sheet.frameGeometry().top(), parent.frameGeometry().top() + 25);
    // 400 pixels wider than the work area, so moving alone cannot make it fit and the width has to
    // shrink.
    sheet.setGeometry(area.left, area.top + 110, area.right - area.left + 400, 100);
    sheet.PositionOnParent();
    // QRect::right() is the last column inside, one less than left plus width, while area.right
    // lies just past the area.
    EXPECT_LE(sheet.frameGeometry().right(), area.right);
    Sheet orphan(1);
    EXPECT_FALSE(orphan.PositionOnParent());
}

// A frame that builds its menu in the UI language and rebuilds it when the
// language changes.
class Frame : public QMainWindow, public UILanguageObserver {
public:
    Frame() {
        reload();
        // Paired with the removal in the destructor; without it the language setting would go on
        // calling a destroyed frame.
        UILanguageSetting::AddObserver(this);
    }
    ~Frame() override { UILanguageSetting::RemoveObserver(this); }
    void UILanguageWillChange(LONG, LONG) override {}
    void UILanguageChanged(LONG, LONG) override { reload(); }
    QString firstMenu() { return menuBar()->actions().first()->text(); }

private:
    void reload() { LoadMenu(*menuBar(), ResourceName(128, GetUILanguage())); }
};

// Changes the language in the middle of a modal sheet. The frame follows at once, the open page
// keeps its English title, and a page or alert made afterwards is Japanese.
TEST(LanguageSwitch, WhileWindowsAreOpen) {
    registerPages();
    for (int language : {0, 1})
        RegisterMenuTemplate(ResourceName(128, language),
                             {MenuItemTemplate::Popup(language ? "ファイル(&F)" : "&File",
                                                      {MenuItemTemplate::Item(57601, "&Open")})});
    UILanguageScope english(kUILanguageEnglish);
    Frame frame;
    frame.show();
    EXPECT_EQ(frame.firstMenu(), "&File");

    DialogDriver driver;
    Sheet sheet(2, &frame);
    QString titleBefore, titleAfter, newPageTitle, alertCaption;
    driver.Answer({IDCANCEL, {}, {}, [&](QDialog&) {
                       titleBefore = sheet.GetPage(0)->Title();
                       SetUILanguage(kUILanguageJapanese);
                       titleAfter = sheet.GetPage(0)->Title();
                       // Built outside any sheet, just to read its title: the constructor picks
                       // the template in the language current at that moment.
                       OptionPage later(211, "Option1");
                       newPageTitle = later.Title();
                   }});
    sheet.DoModal();
    EXPECT_EQ(frame.firstMenu(), QString::fromUtf8("ファイル(&F)")) << "the frame followed";
    EXPECT_EQ(titleBefore, "General");
    EXPECT_EQ(titleAfter, "General") << "an open sheet keeps its language";
    EXPECT_EQ(newPageTitle, QString::fromUtf8("警告表示")) << "what opens next is Japanese";
    driver.Answer({IDOK});
    ShowAlert(306);
    // The sheet was the first dialog seen and the alert the second, hence index 1 below.
    ASSERT_EQ(driver.Seen().size(), 2u);
    EXPECT_EQ(driver.Seen()[1].texts.at(IDC_ALERT_TEXT),
              QString::fromUtf8("ファイルの拡張子が不正です。"));
}

} // namespace
