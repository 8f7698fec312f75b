/*
 * Puts one page into a sheet inside the test's process, and clears the registry keys that tests
 * write so that one test's fonts do not reach the next.
 */
#include "settings/settingstesting.h"

#include "framework/commonpreffiles.h"
#include "platform/registry/registry.h"
#include "platform/testing/dialogdriver.h"
#include "settings/configdialog.h"
#include "settings/preferenceseditorpage.h"

#include <QPixmap>

TestSheet::TestSheet(PreferencesEditorPage* page)
    : PropertySheet(QStringLiteral("Test"), nullptr, 0) {
    // The page goes in before Create, so that the sheet is built with it.
    AddPage(page);
    Create();
    show();
}

void SettingsTest::SetUp() {
    // The static's initializer runs once in the process, although SetUp runs before each test.
    static const bool registered = [] {
        ConfigDialog::RegisterResources();
        return true;
    }();
    (void)registered;
    // Also clears what a run that broke off before TearDown left.
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel\\Quorin\\CommonPreferences\\Fonts");
}

void SettingsTest::TearDown() {
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel\\Quorin\\CommonPreferences\\Fonts");
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel\\Quorin\\QnSettingsDesk");
}

std::vector<BYTE> SettingsTest::storedFont(const std::string& language) {
    VrPrefsFile_FontPrefs prefs;
    std::vector<BYTE> data;
    prefs.GetBinary(language, data);
    return data;
}

void SettingsTest::storeFont(const std::string& language, const LOGFONTA& font) {
    // The whole structure is stored as raw bytes, to be compared with what storedFont gives back.
    VrPrefsFile_FontPrefs().SetBinary(language, sizeof font, &font);
}

void SavePicture(QWidget& widget, const std::string& name) {
    // Gives pending layout and paint events 50 ms to run before the picture is taken.
    RunEventsFor(50);
    widget.grab().save(QString::fromStdString(std::string(SCREENSHOT_DIR) + "/" + name));
}
