// The panel's settings: their values in the registry, the hidden entries
// rewritten as a whole, and the sheet as a user works it.

#include "panel/cindicationsetting.h"
#include "panel/cmainsetting.h"
#include "panel/cpanelsetting.h"

#include "framework/apptesting.h"
#include "panel/paneltesting.h"
#include "panel/qndockpreffile.h"
#include "platform/testing/dialogdriver.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QSlider>
#include <QTableWidget>

namespace {

// The names of the subkeys that stand for hidden entries, in the order the registry lists them. A
// section that does not exist gives an empty list, the same as one without subkeys.
std::vector<std::u16string> hiddenKeys() {
    std::vector<std::u16string> names;
    HKEY section = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kEnvIndicateKey, 0, KEY_READ, &section) != ERROR_SUCCESS)
        return names;
    for (DWORD index = 0;; ++index) {
        char16_t name[300];
        // Set anew on each pass: the call takes the buffer's capacity in it and gives back the
        // name's length without the terminator.
        DWORD size = 300;
        if (RegEnumKeyExW(section, index, name, &size, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        names.emplace_back(name, size);
    }
    RegCloseKey(section);
    return names;
}

// Writes an entry's key by hand, so that Load can be tested without relying on Save.
void writeHidden(const std::u16string& progId, DWORD infoNumber, DWORD hide) {
    RegistryTree entry;
    // The key is named by ProgID and number, for example "Gone.Application:0".
    entry.name = progId + u":" + QString::number(infoNumber).toStdU16String();
    const auto* text = reinterpret_cast<const BYTE*>(progId.c_str());
    // The data includes the terminating null, in bytes: "QnSnapra.Application" has 20 characters,
    // which makes (20 + 1) * 2 = 42.
    entry.values = {{u"ProgID", REG_SZ, {text, text + (progId.size() + 1) * 2}},
                    {u"InfoNo", REG_DWORD, {BYTE(infoNumber), 0, 0, 0}},
                    {u"Hide", REG_DWORD, {BYTE(hide), 0, 0, 0}}};
    HKEY key = nullptr;
    // Creates the missing keys above it as well, which is needed because SetUp has deleted the
    // whole tree.
    RegCreateKeyExW(HKEY_CURRENT_USER,
                    (std::u16string(kEnvIndicateKey) + u"\\" + entry.name).c_str(), 0, nullptr, 0,
                    KEY_ALL_ACCESS, nullptr, &key, nullptr);
    for (const auto& value : entry.values)
        RegSetValueExW(key, value.name.c_str(), 0, value.type, value.data.data(),
                       DWORD(value.data.size()));
    RegCloseKey(key);
}

// Sets a check box of one of the sheet's pages.
void check(QDialog& sheet, int id, bool on) {
    for (QAbstractButton* box : sheet.findChildren<QAbstractButton*>())
        if (GetDlgCtrlID(box) == id)
            box->setChecked(on);
}

// Gives each test an empty registry tree and a list of three entries: two applets and the panel's
// own settings command.
class PanelSettingsTest : public testing::Test {
protected:
    void SetUp() override {
        App();
        RegisterPanelResourcesOnce();
        // The registry outlives a test, so what an earlier one saved would otherwise be loaded in
        // place of the defaults.
        RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Varnel\\Quorin\\QnDock");
        AddMember(list, {20, 10, u"クイック翻訳", u"", false, false, u"QnSnapra.Application"});
        AddMember(list, {40, 10, u"エディタ", u"", false, false, u"QnTwinEdit.Application"});
        list.InsertOrderPosition(CCommands::MakePanelSettingCommand());
    }

    CCommands list;
};

TEST_F(PanelSettingsTest, GeneralValuesOutsideTheirRangeTakeTheirDefaults) {
    struct Case {
        LONG qiMode;
        LONG qiInterval;
        LONG expectedMode;
        LONG expectedInterval;
    };
    // The limits themselves are accepted: 1 and 2 for the mode, 100 and 1000 for the interval. One
    // step outside, as with 99 or 1001, the interval becomes 500, and a mode of 0 or 3 becomes 2.
    for (const Case& c : {Case{1, 100, 1, 100}, Case{2, 1000, 2, 1000}, Case{3, 99, 2, 500},
                          Case{0, 1001, 2, 500}, Case{-1, -500, 2, 500}}) {
        QnDockPrefFile prefs("EnvMain");
        prefs.SetLong("QIMode", c.qiMode);
        prefs.SetLong("QIInterval", c.qiInterval);
        MainSettings settings;
        settings.Load();
        EXPECT_EQ(settings.qiMode, c.expectedMode) << c.qiMode;
        EXPECT_EQ(settings.qiInterval, c.expectedInterval) << c.qiInterval;
    }
    // Removes the values written by the loop, so that Load has nothing stored to go by.
    RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Varnel\\Quorin\\QnDock");
    MainSettings defaults;
    defaults.Load();
    EXPECT_FALSE(defaults.topmost);
    EXPECT_TRUE(defaults.dblClkTryIn);
    EXPECT_FALSE(defaults.showQI);
    defaults.topmost = true;
    defaults.Save();
    // Starts at 0 so that the 1 expected below can only come from the registry.
    LONG stored = 0;
    EXPECT_TRUE(QnDockPrefFile("EnvMain").GetLong("Topmost", stored));
    EXPECT_EQ(stored, 1);
}

TEST_F(PanelSettingsTest, HiddenEntriesAreKeptByProgIdAndRewrittenWhole) {
    // An entry no longer installed, one that may not be hidden, and one kept.
    writeHidden(u"Gone.Application", 0, 1);
    // Stored as hidden, yet expected to show: Load must not let a stored key hide the settings
    // command, the entry that opens this sheet.
    writeHidden(u"Internal_PanelSettingCommand", 0, 1);
    writeHidden(u"QnSnapra.Application", 0, 1);
    IndicationSettings settings(list);
    settings.Load();
    const int quick = list.FindByProgID(u"QnSnapra.Application", 0);
    const int editor = list.FindByProgID(u"QnTwinEdit.Application", 0);
    const int own = list.FindByProgID(u"Internal_PanelSettingCommand", 0);
    EXPECT_FALSE(settings.IsShown(quick));
    EXPECT_TRUE(settings.IsShown(editor));
    EXPECT_TRUE(settings.IsShown(own)) << "what cannot be hidden shows";

    // Turns the loaded state round, so Save has to add a key for the editor and drop the one for
    // quick translation. Entries that are shown get no key.
    settings.SetHidden(editor, true);
    settings.SetHidden(quick, false);
    settings.Save();
    EXPECT_EQ(hiddenKeys(), std::vector<std::u16string>{u"QnTwinEdit.Application:0"})
        << "the uninstalled entry's key goes with the rewrite";
    // A second object is needed to show that the state comes from the registry and not from the
    // first one's memory.
    IndicationSettings again(list);
    again.Load();
    EXPECT_FALSE(again.IsShown(editor));
    EXPECT_TRUE(again.IsShown(quick));
}

// Opens the sheet three times on the same two settings objects, so each round starts from what the
// one before left behind.
TEST_F(PanelSettingsTest, TheSheetAsAUserWorksIt) {
    MainSettings main;
    main.Load();
    IndicationSettings shown(list);
    shown.Load();
    DialogDriver driver;
    // Display page: uncheck the editor, labels off; general page: topmost,
    // the interval back to its default.
    driver.Answer({IDOK, {}, {}, [](QDialog& sheet) {
                       check(sheet, 1003, true);
                       auto* slider = sheet.findChild<QSlider*>();
                       // A failed ASSERT inside this function leaves only the function, not the
                       // test around it.
                       ASSERT_NE(slider, nullptr);
                       slider->setValue(900);
                   }});
    {
        CPanelSetting sheet(nullptr, main, shown, [](int) { return QIcon(); });
        EXPECT_EQ(sheet.DoModal(), IDOK);
    }
    EXPECT_TRUE(main.topmost);
    EXPECT_EQ(main.qiInterval, 900);
    // Starts at a value that is no page, so the 0 expected below must have been stored by the
    // sheet.
    LONG page = -1;
    EXPECT_TRUE(QnDockPrefFile("Env").GetLong("ActivePage", page));
    EXPECT_EQ(page, 0);

    // The sheet opens on the page it was closed on.
    QnDockPrefFile("Env").SetLong("ActivePage", 1);
    driver.Answer({IDOK, {}, {}, [](QDialog& sheet) {
                       check(sheet, 1035, false);
                       auto* table = sheet.findChild<QTableWidget*>();
                       ASSERT_NE(table, nullptr);
                       // A widget on a tab page that is not the current one reports itself as not
                       // visible, so this tells which page is open.
                       ASSERT_TRUE(table->isVisible()) << "the display page is the open one";
                       // The panel's own entry is not offered.
                       ASSERT_EQ(table->rowCount(), 2);
                       // Column 0 holds the check box and column 1 the name; row 1 is the editor,
                       // the second entry of the list.
                       EXPECT_EQ(table->item(1, 1)->text(), QString::fromUtf8("エディタ"));
                       table->item(1, 0)->setCheckState(Qt::Unchecked);
                   }});
    {
        CPanelSetting sheet(nullptr, main, shown, [](int) { return QIcon(); });
        EXPECT_EQ(sheet.DoModal(), IDOK);
    }
    // OK changes the objects given to the sheet and also writes the registry, so both are checked.
    EXPECT_FALSE(shown.showLabels);
    EXPECT_FALSE(shown.IsShown(list.FindByProgID(u"QnTwinEdit.Application", 0)));
    EXPECT_EQ(hiddenKeys(), std::vector<std::u16string>{u"QnTwinEdit.Application:0"});

    // Cancel keeps everything as it was.
    driver.Answer({IDCANCEL, {}, {}, [](QDialog& sheet) {
                       // Row 0 is quick translation, shown until now. Had Cancel let the change
                       // through, IsShown would turn false and a second key would appear below.
                       sheet.findChild<QTableWidget*>()->item(0, 0)->setCheckState(Qt::Unchecked);
                   }});
    {
        CPanelSetting sheet(nullptr, main, shown, [](int) { return QIcon(); });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    }
    EXPECT_TRUE(shown.IsShown(list.FindByProgID(u"QnSnapra.Application", 0)));
    EXPECT_EQ(hiddenKeys(), std::vector<std::u16string>{u"QnTwinEdit.Application:0"});
}

} // namespace
