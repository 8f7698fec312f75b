// The typing translator's settings sheet and the engine's options editor,
// on the stand-in engine and an in-process desktop.

#include "platform/com/apartment.h"
#include "platform/desktop/fakedesktop.h"
#include "platform/desktop/virtualkeys.h"
#include "platform/engine/standin/standintesting.h"
#include "platform/registry/registry.h"
#include "platform/testing/dialogdriver.h"
#include "platform/testing/registryvalues.h"
#include "platform/testing/widgetapplication.h"
#include "platform/ui/dialogcontrols.h"
#include "platform/ui/hotkeyctrl.h"
#include "typing/mainwindow.h"
#include "typing/typingtesting.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

constexpr const char* kPrefs = "Software\\Varnel\\Quorin\\QnKeyra\\QnKeyra Preferences";
constexpr const char* kSharedEngine =
    "Software\\Varnel\\Quorin\\CommonPreferences\\Translation Engine";

// Each test gets a fresh window on a fake desktop, with the registry keys it looks at deleted
// beforehand.
class TypingOptionsTest : public TypingEngineTest {
protected:
    void SetUp() override {
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel\\Quorin\\QnKeyra");
        RegDeleteTreeA(HKEY_CURRENT_USER, kSharedEngine);
        // Set before the window is made, so that the window registers its hot key with the fake
        // desktop.
        Desktop::SetCurrentForTesting(&desktop);
        VOVUrezoPrefFile prefs;
        // Stored before the window exists, so the pair is already there when it starts.
        prefs.SetString("CurrentLanguagePair", "English to Japanese");
        window = std::make_unique<MainWindow>(nullptr);
        ASSERT_TRUE(window->CreateFrameWindow(nullptr));
    }
    void TearDown() override {
        // The window goes first, while the desktop it uses is still the current one.
        window.reset();
        Desktop::SetCurrentForTesting(nullptr);
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel\\Quorin\\QnKeyra");
    }

    FakeDesktop desktop;
    // Declared after the desktop, and so destroyed before it if TearDown has not already done so.
    std::unique_ptr<MainWindow> window;
    DialogDriver dialogs{5000};
};

// Makes the same change to the hot key twice, first cancelled and then confirmed, so that only the
// button can account for the difference.
TEST_F(TypingOptionsTest, AHotKeyConfirmedInTheSheetWorksAtOnceAndCancelKeepsTheOldOne) {
    const auto before = RegistryValues(kPrefs);
    // The answer is queued before the command, because the sheet is modal and SendCommand returns
    // only when it has closed.
    dialogs.Answer({IDCANCEL, {}, {}, [](QDialog& sheet) {
                        CHotKeyCtrl::FindIn(sheet)->SetHotKey('J', HOTKEYF_ALT);
                    }});
    window->Router().SendCommand(MainWindow::ID_SETTINGS);
    EXPECT_EQ(RegistryValues(kPrefs), before) << "Cancel leaves the registry as it was";

    dialogs.Answer({IDOK, {}, {}, [](QDialog& sheet) {
                        CHotKeyCtrl::FindIn(sheet)->SetHotKey('J', HOTKEYF_ALT);
                    }});
    window->Router().SendCommand(MainWindow::ID_HOTKEY_SETTINGS);
    // Nothing left pending shows that both sheets really came up.
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_FALSE(window->IsSettingsSheetOpen());
    desktop.PressHotKey(MOD_CONTROL | MOD_ALT, 'T');
    EXPECT_FALSE(window->isVisible()) << "the old key is given up";
    desktop.PressHotKey(MOD_ALT, 'J');
    EXPECT_TRUE(RunEventsUntil([&] { return window->isVisible(); }));
}

// The stand-in's options dialog over the window: `act` works it.
void whenEditorShows(const std::function<void(QDialog&)>& act) {
    // The editor is known by its list widget, so other dialogs are not taken for it.
    WhenDialogShows([](QDialog& dialog) { return dialog.findChild<QListWidget*>() != nullptr; },
                    act);
}

TEST_F(TypingOptionsTest, TheEngineOptionsEditorHoldsTheWindowAndSavesOnlyAChange) {
    window->show();
    // Without a registered hot key, the check below that the key does nothing would pass for the
    // wrong reason.
    ASSERT_TRUE(window->IsHotKeyRegistered());
    struct Case {
        const char* name;
        bool change;
    };
    for (const Case& c : {Case{"closed without a change", false}, Case{"with a change", true}}) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that any value found afterwards was saved by that case.
        RegDeleteTreeA(HKEY_CURRENT_USER, kSharedEngine);
        // Starts as true so that the check after the command fails if the editor never showed.
        bool enabledUnder = true;
        whenEditorShows([&](QDialog& dialog) {
            enabledUnder = window->isEnabled();
            // The hot key waits while the editor is up.
            window->hide();
            desktop.PressHotKey(MOD_CONTROL | MOD_ALT, 'T');
            // Gives a show that was only queued the chance to happen before the check.
            QApplication::processEvents();
            EXPECT_FALSE(window->isVisible());
            if (c.change) {
                dialog.findChild<QLineEdit*>()->setText(QStringLiteral("builtin://extra"));
                for (QPushButton* button : dialog.findChildren<QPushButton*>())
                    if (button->text() == QStringLiteral("&Add"))
                        button->click();
            }
            dialog.accept();
        });
        if (c.change)
            dialogs.Answer({IDOK}); // the added dictionary cannot be loaded: reported
        // Returns once the editor has closed, so the lines below see the window after the flags
        // and its enabled state are restored.
        window->Router().SendCommand(MainWindow::ID_ENGINE_OPTIONS);
        EXPECT_FALSE(enabledUnder);
        EXPECT_TRUE(window->isEnabled());
        // Closed without a change, the key must still be empty; with the added dictionary it must
        // hold values.
        EXPECT_EQ(RegistryValues(kSharedEngine).empty(), !c.change);
        EXPECT_EQ(dialogs.Pending(), 0u);
    }
}

} // namespace
