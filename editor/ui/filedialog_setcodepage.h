#pragma once
// The editor's open dialog: the file dialog with a language choice below
// it (template 180: "Language:" and a drop-down list, control 101), for the
// language of text and PDF files.

#include "framework/combobox_led.h"

#include "platform/ui/filedialog.h"

#include <functional>
#include <string>
#include <vector>

class FileDialog_SetCodePage : public FileDialog {
public:
    static constexpr int kTemplateId = 180;
    static constexpr int IDC_LANGUAGE = 101;
    static constexpr int IDC_LANGUAGE_LABEL = 102;

    // 8-bit language names (ANSI code page), offered in this order.
    FileDialog_SetCodePage(const std::vector<std::string>& languages, QWidget* parent);

    // The index of the language chosen; 0 until the user picks another or
    // a guess preselects one.
    int GetChosenLanguageIndex() const { return chosenLanguage_; }
    // Until the user picks a language, the one `guess` gives for the file
    // the user points at (its index; -1 for none) is preselected.
    void SetLanguageGuess(std::function<int(const std::string& path)> guess);
    ComboBox_Led* GetLanguageBox() const { return languageBox_; }

    // The template in both UI languages; once.
    static void RegisterTemplates();

protected:
    // Fills the language list, picks its first item and sizes it.
    bool OnInitDialog();
    void OnLanguageChanged();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int chosenLanguage_ = 0;
    bool userChoseLanguage_ = false;
    std::function<int(const std::string& path)> guess_;
    std::vector<std::string> languages_;
    ComboBox_Led* languageBox_ = nullptr;
    QWidget* extra_ = nullptr;
};

// The file dialog's own buttons carry the ids IDOK and IDCANCEL.
void GiveFileDialogButtonIds(QFileDialog& dialog);
// A name filter whose label shows as given and whose patterns (";"
// separated, as "*.twk;*.txt") match without regard to letter case.
QString FileDialogFilter(const QString& label, const std::string& patterns);
