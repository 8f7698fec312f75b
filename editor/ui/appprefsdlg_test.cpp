// The application preferences sheet: its check boxes show the editor's
// preference values (their defaults when unset) and OK writes what the user
// changed; Cancel writes nothing.

#include "editor/document/translatorassistantpreffile.h"
#include "editor/ui/appprefsdlg.h"
#include "framework/apptesting.h"
#include "platform/registry/registry.h"
#include "platform/testing/dialogdriver.h"
#include "platform/ui/dialogcontrols.h"
#include "platform/ui/propertysheet.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>

#include <map>

namespace {

// What the test expects of one check box: the value it is bound to, its state when nothing is
// stored, and the label by which it is found.
struct Value {
    const char* name;
    bool byDefault;
    // The box's English label.
    const char* label;
};

// Written out apart from the dialog's own tables, so a changed name, default or label there fails
// the test. Labels must match in full, including the & that marks the access key.
const Value kValues[] = {
    {"ScrollActiveViewToShowCurXlate", false, "Scro&ll active view to show current translation"},
    {"PrintHeaderWhenPrinting", true, "Print &Header"},
    {"AskBeforeAllowTranslateToOverwritePrecious", true,
     "Ask before allowing translations to overwrite &postedited text"},
    {"AskBeforeChangeSrcWhenTrgPrecious", true,
     "Ask before allowing &source to be edited with postedited translation"},
    {"FindWordNotFoundAlertNotification", true, "Show alert when the &Find command fails"},
    {"AskBeforeRecheckSentEndsOnLangPairChange", true,
     "Ask before &rechecking sentence ends when the language changes"},
    {"AskBeforeAllowUnlockSentenceToSetEnd", true,
     "Ask before unlocking sentence to set manual sentence &end"},
    {"AskBeforeRemoveSentenceEndToRescan", true,
     "Ask before removing &manual sentence end to rescan"},
};

// Every box of the sheet (all pages) by its label; each is clicked when
// `toggle` is set.
std::function<void(QDialog&)> visit(std::map<QString, bool>& shown, bool toggle) {
    // The map is captured by reference and must outlive the dialog's run; toggle is copied.
    return [&shown, toggle](QDialog& dialog) {
        // The loop below starts at 1 because page 0 is already showing, and ends when
        // SetActivePage refuses a number past the last page. Without it, the search for boxes
        // would miss those on pages not made yet.
        auto& sheet = dynamic_cast<PropertySheet&>(dialog);
        // A page is made when it is first shown.
        for (int page = 1; sheet.SetActivePage(page); ++page) {
        }
        for (QCheckBox* box : sheet.findChildren<QCheckBox*>()) {
            // Read before the click, so the map holds the state the sheet opened with, not the
            // toggled one.
            shown[box->text()] = box->isChecked();
            if (toggle)
                box->click();
        }
    };
}

class AppPrefsDlgTest : public testing::Test {
protected:
    static void SetUpTestSuite() { AppPrefsDlg::RegisterTemplates(); }
    // Cleared before the test as well as after it: a value left in the registry would hide the
    // defaults the first sheet must show.
    void SetUp() override { RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel"); }
    void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel"); }

    static std::map<std::string, bool> stored() {
        std::map<std::string, bool> values;
        TranslatorAssistantPrefFile prefs;
        for (const Value& value : kValues) {
            // Starting from the default makes a value that was never written read as its default,
            // just as the sheet shows it.
            bool on = value.byDefault;
            prefs.GetBool(value.name, on);
            values[value.name] = on;
        }
        return values;
    }
};

TEST_F(AppPrefsDlgTest, OkWritesTheChangedBoxesAndCancelNothing) {
    // The boxes are looked up by their English labels, so the sheets must be built in English.
    UILanguageScope english(kUILanguageEnglish);
    std::map<QString, bool> shown;
    {
        DialogDriver driver;
        // The answer is given before DoModal, which does not return until the dialog is closed.
        // All boxes are toggled here, so Cancel has changes to discard.
        driver.Answer({IDCANCEL, {}, {}, visit(shown, true)});
        AppPrefsDlg sheet(nullptr);
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    }
    // Guards the lookups below: operator[] on a missing label would insert false, which would pass
    // unnoticed for the scrolling box, whose default is false.
    ASSERT_EQ(shown.size(), std::size(kValues));
    for (const Value& value : kValues) {
        EXPECT_EQ(shown[QString::fromUtf8(value.label)], value.byDefault) << value.label;
        EXPECT_EQ(stored()[value.name], value.byDefault) << "nothing written on Cancel";
    }

    shown.clear();
    {
        DialogDriver driver;
        // Nothing was stored by the cancelled sheet, so one click on each box gives the opposite
        // of its default: scrolling goes from false to true, the header from true to false.
        driver.Answer({IDOK, {}, {}, visit(shown, true)});
        AppPrefsDlg sheet(nullptr);
        EXPECT_EQ(sheet.DoModal(), IDOK);
    }
    for (const Value& value : kValues)
        EXPECT_EQ(stored()[value.name], !value.byDefault) << value.name;

    // The next sheet shows the stored values.
    shown.clear();
    {
        DialogDriver driver;
        // No toggling this time; the sheet is opened only to read what it shows.
        driver.Answer({IDCANCEL, {}, {}, visit(shown, false)});
        AppPrefsDlg sheet(nullptr);
        sheet.DoModal();
    }
    for (const Value& value : kValues)
        EXPECT_EQ(shown[QString::fromUtf8(value.label)], !value.byDefault) << value.label;
}

} // namespace
