// The engine's options editor shown over a window: which generation is
// used, what counts as a change, and that the window is never left
// disabled.

#include "windowparts/showenginepreferenceseditor.h"

#include "framework/apptesting.h"
#include "platform/com/combstr.h"
#include "platform/com/dispatchof.h"
#include "platform/com/hresultexception.h"
#include "platform/engine/standin/engineoptionsobject.h"
#include "platform/engine/translationpreferences.h"
#include "platform/testing/dialogdriver.h"
#include "platform/ui/dialogcontrols.h"
#include "platform/ui/windowops.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>

namespace {

// An editor whose dialog "finishes" a moment after it shows, changing the
// options first when asked to.
class FakeEditor : public ComObject<DispatchOf<ITranslationPreferences4>> {
public:
    // Keeps the names in the order of the calls; the test compares the whole list.
    HRESULT SetFeatureSupported(BSTR feature, LONG) override {
        features.push_back(ComBstr(feature).str());
        return S_OK;
    }
    HRESULT GetOptions(IDispatch**) override { return E_NOTIMPL; }
    // Held so that the timer can later set an option on the same object whose change count the
    // caller compares.
    HRESULT SetOptions(IDispatch* edited) override {
        options = edited;
        return S_OK;
    }
    // The older call, marked by `false`; the test expects it to stay unused because this editor
    // also offers the fourth generation.
    HRESULT ShowPrefsDialog(LONG, BSTR title, IDispatch* notifier) override {
        return show(title, notifier, nullptr, false);
    }
    HRESULT SelectPanel(BSTR) override { return S_OK; }
    HRESULT ShowPrefsDialogWithBrowser(LONG, BSTR title, IDispatch* notifier,
                                       IDispatch* browser) override {
        return show(title, notifier, browser, true);
    }
    HRESULT ShowModalPrefsDialogWithBrowser(LONG, BSTR, IDispatch*) override { return E_NOTIMPL; }
    HRESULT ShowModalPrefsDialog(LONG, BSTR) override { return E_NOTIMPL; }

    // Both ways of showing the dialog end here. It returns at once, as a modeless dialog does, and
    // the finishing notice comes from a timer 10 ms later, while the caller pumps messages. Title,
    // generation and browser are recorded before the failure exit, so the test can check them in
    // the failing case too.
    HRESULT show(BSTR shownTitle, IDispatch* notifier, IDispatch* browser, bool fourth) {
        title = ComBstr(shownTitle).str();
        usedFourth = fourth;
        extra = browser;
        // Leaves before the notifier is kept or the timer is started, so no notice follows a
        // failed show.
        if (failShow)
            return E_FAIL;
        ComPtr<IPreferencesEditorNotifier> done =
            ComPtr<IDispatch>(notifier).query<IPreferencesEditorNotifier>();
        // This reference outlives the dialog, like that of an editor that lets go late; the test
        // sends a second notice through it.
        kept = done;
        // The notifier is captured by a counted reference, but the editor by a plain pointer: the
        // test's own reference keeps it alive through the wait.
        QTimer::singleShot(10, [this, done] {
            // Has to be read before the notice below, which enables the window again.
            parentWasEnabled = parent && parent->isEnabled();
            // Set before the notice, so the change falls between the caller's two readings of the
            // count.
            if (change)
                options.query<IEngineOptions>()->SetOption(ComBstr(u"HTML").get(),
                                                           ComBstr(u"1").get());
            done->NoteShowPreferencesDialogFinished(this);
        });
        return S_OK;
    }

    std::vector<std::u16string> features;
    ComPtr<IDispatch> options;
    ComPtr<IDispatch> extra;
    ComPtr<IPreferencesEditorNotifier> kept;
    std::u16string title;
    QWidget* parent = nullptr;
    bool change = false;
    bool failShow = false;
    bool usedFourth = false;
    // Starts as true, so the check for a disabled window passes only if the timer ran and saw it
    // disabled.
    bool parentWasEnabled = true;
};

// Runs the same call through an unchanged, a changed and a failing dialog, and checks after each
// that the window is enabled and no editor counts as up.
TEST(ShowEnginePreferencesEditorTest, ChangeCountsAndTheWindowUnderTheEditor) {
    App();
    struct Case {
        const char* name;
        bool change;
        bool failShow;
        bool changed;
    };
    for (const Case& c : {Case{"closed without a change", false, false, false},
                          Case{"closed with a change", true, false, true},
                          Case{"the dialog fails to show", false, true, false}}) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.show();
        auto editor = MakeComObject<FakeEditor>();
        editor->parent = &window;
        editor->change = c.change;
        editor->failShow = c.failShow;
        auto options = MakeComObject<EngineOptionsObject>(u"");
        auto extra = MakeComObject<EngineOptionsObject>(u"");
        // Keeps this value when the call throws, which is why the failing case expects no change.
        bool changed = false;
        bool threw = false;
        try {
            changed = ShowEnginePreferencesEditor(HwndOf(&window), editor.get(), options.get(),
                                                  u"Options", true, extra.get());
        } catch (const HResultException& e) {
            threw = true;
            // The editor's own failure code must reach the caller unchanged.
            EXPECT_EQ(e.hr(), E_FAIL);
        }
        EXPECT_EQ(threw, c.failShow);
        EXPECT_EQ(changed, c.changed);
        EXPECT_TRUE(window.isEnabled()) << "never left disabled";
        EXPECT_FALSE(IsEnginePreferencesEditorUp());
        EXPECT_EQ(editor->title, u"Options");
        EXPECT_TRUE(editor->usedFourth) << "the newest generation";
        // The cast gives both sides the same interface type, so the pointers can be compared.
        EXPECT_EQ(editor->extra.get(), static_cast<IDispatch*>(extra.get()));
        EXPECT_EQ(editor->features, (std::vector<std::u16string>{u"SupportSGML", u"SupportHTML"}));
        // After a failed show the timer never ran, and the field still holds its initial true.
        if (!c.failShow) {
            EXPECT_FALSE(editor->parentWasEnabled) << "disabled while the editor is up";
        }
        // A late notice from the editor that kept the notifier changes nothing.
        if (editor->kept)
            editor->kept->NoteShowPreferencesDialogFinished(nullptr);
        // By now the notifier has been detached from the flag, which went with the finished call,
        // and its window already counts as enabled.
        EXPECT_TRUE(window.isEnabled());
    }
}

// A null editor leads to an alert and a false result before the options are touched.
TEST(ShowEnginePreferencesEditorTest, AnEngineWithoutAnEditorSaysSoAndChangesNothing) {
    App();
    DialogDriver driver;
    // Set before the call because the alert is shown inside it.
    driver.Answer({IDOK});
    auto options = MakeComObject<EngineOptionsObject>(u"");
    EXPECT_FALSE(
        ShowEnginePreferencesEditor(nullptr, nullptr, options.get(), u"Options", true, nullptr));
    // Stops the test here on a mismatch, since the lines below index the first dialog.
    ASSERT_EQ(driver.Seen().size(), 1u);
    EXPECT_TRUE(driver.Seen()[0].texts.size() > 0);
    bool named = false;
    // The message may stand under any control id, so all the alert's texts are searched.
    for (const auto& [id, text] : driver.Seen()[0].texts)
        named = named || text.contains(QStringLiteral("no associated options editor"));
    EXPECT_TRUE(named);
}

} // namespace
