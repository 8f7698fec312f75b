#pragma once
// The question a text import asks when the file's language is not known:
// the file's name and a list of the languages a text file may be in.

#include "platform/ui/templatedialog.h"

#include <cstdint>
#include <string>
#include <vector>

class QComboBox;

class SelectFileLanguageDialog : public TemplateDialog {
public:
    static constexpr int kTemplateId = 190;
    static constexpr int IDC_FILE_NAME = 191;
    static constexpr int IDC_LANGUAGE = 192;

    // `fileName` as the file system spells it.
    explicit SelectFileLanguageDialog(std::string fileName, QWidget* parent = nullptr);
    ~SelectFileLanguageDialog() override;

    // 0 Japanese (preselected), 1 Chinese, then the engine's other source
    // languages (`FileLanguages`).
    int32_t selected = 0;

    // The language the import takes for the item; Japanese for an item
    // beyond the list.
    std::string LanguageOfItem(int32_t item) const;
    // Selects `language` when the list has it.
    void Preselect(const std::string& language);

protected:
    bool OnInitDialog() override;

private:
    std::string fileName_;
    std::vector<std::string> languages_;
    QComboBox* languageList_ = nullptr;
};
