// The editor's open dialog with its language choice and its save dialog,
// answered as a user would.

#include "editor/ui/filedialog_setcodepage.h"
#include "editor/ui/vrtadocmanager.h"
#include "framework/apptesting.h"
#include "framework/combobox_led.h"
#include "platform/testing/dialogdriver.h"
#include "platform/testing/tempdir.h"
#include "platform/ui/dialogcontrols.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>

#include <fstream>

namespace {

// Types `name` into the file dialog's name field.
void typeName(QDialog& dialog, const std::string& name) {
    // Qt's own object name for the name field of its file dialog.
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // ASSERT leaves only this helper, so the test that called it goes on.
    ASSERT_NE(field, nullptr);
    field->setText(QString::fromStdString(name));
}

std::function<void(QDialog&)> type(const std::string& name) {
    // The function keeps its own copy of `name`, since it runs later, when the dialog is up.
    return [name](QDialog& dialog) { typeName(dialog, name); };
}

// Types `path` into the open dialog, first choosing the language at `index`
// (none: -1); `shown` receives the language the list shows. Typed, not
// selected: the dialog leaves its name field alone while that has the focus.
std::function<void(QDialog&)> choose(const std::string& path, int index, std::u16string& shown) {
    // `shown` is held by reference and must outlive the dialog.
    return [path, index, &shown](QDialog& dialog) {
        // Throws std::bad_cast if another dialog came up.
        auto& open = dynamic_cast<FileDialog_SetCodePage&>(dialog);
        ComboBox_Led* box = open.GetLanguageBox();
        ASSERT_NE(box, nullptr);
        // The notification makes the dialog record the index as the user's pick. With -1 the
        // preselected item stays.
        if (index >= 0)
            box->SetCurSelAndNotify(index);
        shown = box->GetLBText(box->GetCurSel());
        typeName(open, path);
    };
}

TEST(OpenDialogTest, ReturnsTheChosenFileAndLanguage) {
    // `language` is the name handed back to the caller, the same in both UI languages; `shown` is
    // the list's text, which follows the UI language.
    struct Case {
        LONG uiLanguage;
        int index;
        const char* language;
        const char* shown;
    };
    const Case cases[] = {
        {kUILanguageEnglish, -1, "Japanese", "Japanese"},
        {kUILanguageEnglish, 1, "Chinese", "Simplified Chinese"},
        {kUILanguageJapanese, 0, "Japanese", "日本語"},
        {kUILanguageJapanese, 1, "Chinese", "中国語（簡体字）"},
    };
    // Comes before the first prompt, which builds its language row from these templates.
    FileDialog_SetCodePage::RegisterTemplates();
    TempDir folder;
    const std::string path = (folder / "page.txt").string();
    std::ofstream(path) << "Hello.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Set before the prompt, because the dialog chooses its template by UI language when it is
        // made.
        UILanguageScope scope(c.uiLanguage);
        DialogDriver driver;
        std::u16string shown;
        driver.Answer({IDOK, {}, {}, choose(path, c.index, shown)});
        std::string name;
        std::string language;
        // The file was written above, as OFN_FILEMUSTEXIST asks for one that exists.
        ASSERT_TRUE(PromptForFileToOpen(name, OFN_FILEMUSTEXIST, &language));
        EXPECT_EQ(name, path);
        EXPECT_EQ(language, c.language);
        EXPECT_EQ(QString::fromStdU16String(shown), QString::fromUtf8(c.shown));
    }
}

TEST(OpenDialogTest, CancelOpensNothing) {
    DialogDriver driver;
    driver.Answer({IDCANCEL});
    std::string name;
    std::string language;
    EXPECT_FALSE(PromptForFileToOpen(name, OFN_FILEMUSTEXIST, &language));
    // Both strings started empty, so this shows that Cancel wrote nothing to them.
    EXPECT_TRUE(name.empty());
    EXPECT_TRUE(language.empty());
}

TEST(SaveDialogTest, AddsTheWorkspaceExtension) {
    struct Case {
        const char* typed;
        const char* saved;
    };
    // The suffix goes only to a name without one: "notes" gets ".twk", while "notes.v2" already
    // ends in a suffix and stays.
    const Case cases[] = {
        {"notes", "notes.twk"},
        {"notes.twk", "notes.twk"},
        {"notes.v2", "notes.v2"},
    };
    TempDir folder;
    VrTADocManager manager;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        DialogDriver driver;
        driver.Answer({IDOK, {}, {}, type((folder / c.typed).string())});
        // The proposed name must give way to the full path typed.
        std::string name = "Untitled1";
        ASSERT_TRUE(manager.DoPromptFileName(name, 0, 0, false, nullptr));
        EXPECT_EQ(name, (folder / c.saved).string());
    }
}

TEST(CleanDocumentPathTest, TakesThePathBetweenQuotesAndResolvesDots) {
    struct Case {
        std::string given;
        std::string cleaned;
    };
    // 5 + 300 + 6 = 311 characters, which must come back uncut.
    const std::string deep = "/tmp/" + std::string(300, 'a') + "/b.twk";
    // The first row loses its quotes and "x/..", the second everything after the closing quote but
    // not the blank inside. The empty path stays empty.
    const Case cases[] = {
        {"\"/tmp/x/../y.twk\"", "/tmp/y.twk"},
        {"\"/tmp/a b.twk\" -extra", "/tmp/a b.twk"},
        {"/tmp/./c.twk", "/tmp/c.twk"},
        {deep, deep},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CleanDocumentPath(c.given), c.cleaned) << c.given;
}

} // namespace
