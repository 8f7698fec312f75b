#pragma once
// The font page of the settings sheet: a language from those the engine
// knows, a face and a size for it, and a sample of the language in that
// font. A language's font is stored when the user leaves it for another
// language and when the sheet's OK applies; Cancel puts every language back.

#include "settings/fontchangesundo.h"
#include "settings/preferenceseditorpage.h"

#include <map>
#include <string>
#include <vector>

class EditText_Led;
class QComboBox;
class QListWidget;
class QPushButton;

class FontOptions : public PreferencesEditorPage {
public:
    static constexpr int kTemplateId = 221;
    static constexpr int IDC_LANGUAGES = 1101;
    static constexpr int IDC_FACES = 1102;
    static constexpr int IDC_SIZES = 1103;
    static constexpr int IDC_DEFAULT_FONT = 1104;
    static constexpr int IDC_SAMPLE = 1105;
    static constexpr int kPointSizes[] = {8,  9,  10, 11, 12, 14, 16, 18,
                                          20, 22, 24, 26, 28, 36, 48, 72};

    FontOptions();

    // The page's templates in both UI languages.
    static void RegisterTemplates();

    // The engine's language names in the order of the list.
    const std::vector<std::u16string>& Languages() const { return languages_; }
    const LOGFONTA& CurrentFont() const { return current_; }

protected:
    // Fills the page once: the engine's languages, the screen's faces, the
    // sizes; the first language is selected. Without an engine the list
    // stays empty and the user is told why.
    void LoadFromPrefs() override;
    // Stores the current language's font and every font edited.
    void SaveToPrefs() override;
    void UpdateControlStates() override;
    void UndoChanges() override;
    bool OnCommand(int id) override;

private:
    void onLanguageSelected();
    // The sample and the font of the current language, from the edited
    // fonts or the stored ones.
    void showCurrentLanguage();
    // `face`: the face name's bytes in the ANSI code page.
    void onFaceSelected(const std::string& face);
    void onSizeSelected(int points);
    void onUseDefaultFont();
    void storeCurrentFont();
    void storeFont(const std::u16string& language, const LOGFONTA& font);
    std::u16string currentLanguage() const;

    std::vector<std::u16string> languages_;
    // The face names in the ANSI code page.
    std::vector<std::string> faces_;
    std::map<std::u16string, LOGFONTA> edited_;
    LOGFONTA current_{};
    int currentIndex_ = -1;
    FontChangesUndo undo_;

    QListWidget* languageList_ = nullptr;
    QComboBox* faceList_ = nullptr;
    QComboBox* sizeList_ = nullptr;
    QPushButton* defaultButton_ = nullptr;
    EditText_Led* sample_ = nullptr;
};
