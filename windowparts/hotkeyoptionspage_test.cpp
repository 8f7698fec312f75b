// The hot key page as a user works it: what OK stores, what it refuses
// (no key, no Alt, a key another program holds) and that a refused OK or
// Cancel stores nothing.

#include "windowparts/hotkeyoptionspage.h"

#include "framework/apptesting.h"
#include "framework/preffile.h"
#include "platform/desktop/fakedesktop.h"
#include "platform/desktop/virtualkeys.h"
#include "platform/registry/registry.h"
#include "platform/testing/dialogdriver.h"
#include "platform/testing/registryvalues.h"
#include "platform/ui/hotkeyctrl.h"
#include "windowparts/hotkeyoptionssheet.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>

#include <optional>

namespace {

// Ctrl+Alt+Q: key 0x51 in the low byte, flags 0x06 in the next.
constexpr DWORD kDefaultHotKey = 0x0651;

// Each call makes a new object for the same location, so the page and the test's own readings do
// not share one.
std::unique_ptr<PrefFile> prefs() {
    auto file = std::make_unique<PrefFile>();
    file->SetLocation("Varnel", "QnTwinTest", "Hot Key Test");
    return file;
}

// Tells a value that was never written from a stored 0; the tests for refused or cancelled sheets
// depend on that difference.
std::optional<LONG> stored(const char* name) {
    LONG value = 0;
    if (!prefs()->GetLong(name, value))
        return std::nullopt;
    return value;
}

// The hot key is off by default, so a test must check the box before OK looks at the combination.
const HotKeyPageSettings& settings() {
    static const HotKeyPageSettings page{4207,
                                         [] { return std::unique_ptr<RegistryInterface>(prefs()); },
                                         false,
                                         kDefaultHotKey,
                                         {"Use &Hotkey", "ホットキーを使用する(&H)", "Usar"},
                                         {"Note", "注意", "Nota"},
                                         {"No Alt?", "Altなし？", "¿Sin Alt?"},
                                         {"No key", "キーなし", "Sin tecla"}};
    return page;
}

CHotKeyCtrl& control(QDialog& sheet) {
    CHotKeyCtrl* hotKey = CHotKeyCtrl::FindIn(sheet);
    EXPECT_NE(hotKey, nullptr);
    return *hotKey;
}

QAbstractButton* useBox(QDialog& sheet) {
    // Found by its control id, as its text changes with the UI language.
    for (QAbstractButton* box : sheet.findChildren<QAbstractButton*>())
        if (GetDlgCtrlID(box) == HotKeyOptionsPage::IDC_USE_HOTKEY)
            return box;
    ADD_FAILURE() << "no check box";
    return nullptr;
}

bool useBoxChecked(QDialog& sheet) {
    QAbstractButton* box = useBox(sheet);
    return box && box->isChecked();
}

// As a click does: the control follows the box.
void setUseBox(QDialog& sheet, bool on) {
    // A click toggles, so it is sent only when the box is not yet in the wanted state.
    if (QAbstractButton* box = useBox(sheet); box && box->isChecked() != on)
        box->click();
}

// Runs each test against a fake desktop and an empty preference tree, so hot keys held on the real
// machine and values left by other tests do not affect the results.
class HotKeyPageTest : public testing::Test {
protected:
    void SetUp() override {
        App();
        // The static initializer registers the templates once, however many tests use the fixture.
        static const bool registered = [] {
            HotKeyOptionsPage::RegisterTemplates(settings());
            return true;
        }();
        (void)registered;
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel\\Quorin\\QnTwinTest");
        Desktop::SetCurrentForTesting(&desktop);
    }
    void TearDown() override {
        // The fake is a member of the fixture, so it must be uninstalled before the fixture is
        // destroyed.
        Desktop::SetCurrentForTesting(nullptr);
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel\\Quorin\\QnTwinTest");
    }

    // Runs the sheet: `work` sets the page and may press OK itself; the
    // sheet then ends with `button`.
    // `alerts`: the answers to the alerts the sheet shows, in order.
    int runSheet(const std::function<void(QDialog&)>& work, int button,
                 const std::vector<int>& alerts = {}) {
        HotKeyOptionsSheet sheet(QStringLiteral("Options"), nullptr);
        sheet.AddPage(new HotKeyOptionsPage(settings(), &sheet));
        // Answers are used in the order they are queued. The sheet opens before its alerts, so its
        // own answer comes first.
        driver.Answer({button, {}, {}, work});
        for (int alert : alerts)
            driver.Answer({alert});
        return sheet.DoModal();
    }

    // Presses OK as a user does; whether the sheet closed.
    static bool pressOK(QDialog& sheet) {
        // Clicking the real button takes the path through OnCommand and the page's check, which
        // ending the dialog directly would skip.
        static_cast<QAbstractButton*>(static_cast<HotKeyOptionsSheet&>(sheet).GetDlgItem(IDOK))
            ->click();
        return !sheet.isVisible();
    }

    FakeDesktop desktop;
    DialogDriver driver;
};

// Each case opens the sheet, checks the box, enters a combination and presses OK. It then compares
// the alerts shown, the box and the stored values.
TEST_F(HotKeyPageTest, WhatOKStoresAndWhatItRefuses) {
    struct Case {
        const char* name;
        UINT key;
        UINT flags;
        // The alert's button when one shows (IDOK is Yes), 0 for none.
        int alertAnswer;
        // Whether OK closes the sheet.
        bool closes;
        // The values expected in the preferences afterwards; nullopt means never written.
        std::optional<LONG> useHotKey;
        std::optional<LONG> hotKey;
        // The box after OK: cleared when there is no key or Alt is declined, still checked when
        // the key is taken.
        bool boxAfter;
    };
    // The stored words follow from key and flags. 'T' is 0x54 and Control with Alt is 0x06, giving
    // 0x0654. F5 is 0x74 and Alt with Shift is 0x05, giving 0x0574.
    const Case cases[] = {
        {"Ctrl+Alt+T", 'T', HOTKEYF_CONTROL | HOTKEYF_ALT, 0, true, 1, 0x0654, true},
        {"Alt+Shift+F5", VK_F1 + 4, HOTKEYF_ALT | HOTKEYF_SHIFT, 0, true, 1, 0x0574, true},
        {"the default unchanged writes no HotKey", 'Q', HOTKEYF_CONTROL | HOTKEYF_ALT, 0, true, 1,
         std::nullopt, true},
        {"Ctrl+T, Alt added", 'T', HOTKEYF_CONTROL, IDOK, true, 1, 0x0654, true},
        {"Ctrl+T, Alt refused", 'T', HOTKEYF_CONTROL, IDCANCEL, false, std::nullopt, std::nullopt,
         false},
        {"no key", 0, 0, IDOK, false, std::nullopt, std::nullopt, false},
        {"held by another program", 'W', HOTKEYF_CONTROL | HOTKEYF_ALT, IDOK, false, std::nullopt,
         std::nullopt, true},
    };
    // Stands for the other program: the page's trial registration of Ctrl+Alt+W now fails.
    desktop.TakeHotKey(MOD_CONTROL | MOD_ALT, 'W');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before stored; otherwise an expected nullopt could meet an old
        // value.
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel\\Quorin\\QnTwinTest");
        // The driver lives through all cases, so only the difference belongs to this one.
        const size_t alertsBefore = driver.Seen().size();
        bool closed = false;
        bool box = false;
        runSheet(
            [&](QDialog& sheet) {
                setUseBox(sheet, true);
                control(sheet).SetHotKey(c.key, c.flags);
                closed = pressOK(sheet);
                // Read while the sheet still exists, as it is gone once runSheet returns.
                box = useBoxChecked(sheet);
                if (!closed) {
                    // A refused OK applied nothing.
                    EXPECT_EQ(stored("UseHotKey"), std::nullopt);
                    // Checked inside the sheet, before Cancel ends it, so that a write made by the
                    // refused OK itself is caught.
                    EXPECT_EQ(stored("HotKey"), std::nullopt);
                }
            },
            IDCANCEL, c.alertAnswer ? std::vector<int>{c.alertAnswer} : std::vector<int>{});
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(box, c.boxAfter);
        EXPECT_EQ(stored("UseHotKey"), c.useHotKey);
        EXPECT_EQ(stored("HotKey"), c.hotKey);
        // The sheet counts as one dialog and the alert, if expected, as the second.
        EXPECT_EQ(driver.Seen().size() - alertsBefore, size_t(c.alertAnswer ? 2 : 1));
        // An answer left over would mean that an expected alert never showed.
        EXPECT_EQ(driver.Pending(), 0u);
    }
}

TEST_F(HotKeyPageTest, ARefusedOKThenASecondOKStoresTheHotKeyOff) {
    // Starts with the hot key on, so that the 0 expected at the end must come from the second OK.
    prefs()->SetLong("UseHotKey", 1);
    prefs()->SetLong("HotKey", 0x0651);
    EXPECT_EQ(runSheet(
                  [](QDialog& sheet) {
                      // Lacks Alt, so OK asks to add it. The queued Cancel declines, which clears
                      // the box and refuses. The second OK then finds the hot key off and has
                      // nothing to check.
                      control(sheet).SetHotKey('T', HOTKEYF_CONTROL);
                      EXPECT_FALSE(pressOK(sheet));
                      EXPECT_FALSE(useBoxChecked(sheet));
                      EXPECT_FALSE(control(sheet).isEnabled());
                      EXPECT_EQ(stored("UseHotKey"), 1) << "nothing applied yet";
                  },
                  IDOK, {IDCANCEL}), // No to adding Alt
              IDOK);
    EXPECT_EQ(stored("UseHotKey"), 0);
    // With the box clear, SaveToPrefs returns before it reaches the combination.
    EXPECT_EQ(stored("HotKey"), 0x0651) << "the old combination is kept";
}

TEST_F(HotKeyPageTest, OpeningAndCancellingWritesNothing) {
    EXPECT_EQ(runSheet(
                  [](QDialog& sheet) {
                      EXPECT_FALSE(useBoxChecked(sheet)) << "the default";
                      EXPECT_FALSE(control(sheet).isEnabled());
                      // The default combination is shown even while the control is disabled.
                      EXPECT_EQ(control(sheet).GetHotKeyWord(), kDefaultHotKey);
                      // Leaves an edit behind, so that Cancel has something to discard.
                      control(sheet).SetHotKey('T', HOTKEYF_CONTROL);
                  },
                  IDCANCEL),
              IDCANCEL);
    // Covers a second section besides the page's own, to catch a write made outside the page's
    // preferences.
    for (const char* section : {"Hot Key Test", "PropertyPage"})
        EXPECT_TRUE(
            RegistryValues(std::string("Software\\Varnel\\Quorin\\QnTwinTest\\") + section).empty())
            << section;
}

} // namespace
