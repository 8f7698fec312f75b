#pragma once
// The alternate-word dialog: the engine's alternative translations of the
// word at the caret, one of which replaces the word's translation, with
// the ways to carry the choice through the document (find and replace one
// by one, or replace all) and the dictionary look-up of the chosen line.

#include "editor/document/viewselection.h"
#include "engine/alternateslist.h"
#include "engine/featuressupportedhelper.h"
#include "platform/ui/templatedialog.h"

#include <memory>
#include <optional>
#include <vector>

class EditText_Led_Caption;
class ListBox_Led;
class TranslatorAssistantDoc;
class TranslatorAssistantViewInterface;

class AltWordDialog : public TemplateDialog {
public:
    static constexpr int kTemplateId = 106;
    static constexpr int IDC_SOURCE_WORD = 1001;
    static constexpr int IDC_TRANSLATION = 1002;
    static constexpr int IDC_PART_OF_SPEECH = 1003;
    static constexpr int IDC_ALTERNATES = 1004;
    static constexpr int IDC_LOOK_UP_ENTRY = 1005;
    static constexpr int IDC_FIND_REPLACE = 1008;
    static constexpr int IDC_REPLACE_ALL = 1009;
    // The longest list font, in the font's (negative) height.
    static constexpr LONG kTallestListFont = -17;

    AltWordDialog(TranslatorAssistantDoc& document, const ViewSelection& selection);
    ~AltWordDialog() override;

    // The word's query and the engine's alternatives for it.
    void SetQuery(const AltWordEntry& query, AlternatesList list);
    TranslatorAssistantViewInterface* GetView() const { return fView; }

    // One per list line.
    const std::vector<AltWordEntry>& GetDisplayedEntries() const { return fEntries; }
    const std::vector<int32_t>& GetAlternativeIndexes() const { return fIndexes; }
    ListBox_Led* GetList() const { return fList; }

    // What the dictionary look-up entry of the chosen line describes.
    struct LookUpEntryTexts {
        std::u16string word;
        std::u16string translation;
        std::u16string dictionary;
        std::u16string partOfSpeech;
        bool operator==(const LookUpEntryTexts&) const = default;
    };
    const LookUpEntryTexts& GetLookUpEntry() const { return fLookUpEntry; }

    void FillList();
    void UpdateButtons();
    void OnLookUpEntry();
    void OnFindReplace();
    void OnReplaceAll();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id) override;

private:
    bool IsLineSelected() const;
    std::u16string SelectedTranslation() const;
    // The line's dictionary name: the document's, without "file:///",
    // nothing for the system dictionary.
    std::string DictionaryNameOf(const AltWordEntry& entry);

    TranslatorAssistantDoc& fDocument;
    std::unique_ptr<IFeaturesSupportedHelperCache> fFeatures;
    TranslatorAssistantViewInterface* fView;
    std::optional<AlternatesList> fAlternates;
    ViewSelection fSelection;
    std::vector<AltWordEntry> fEntries;
    std::vector<int32_t> fIndexes;
    ListBox_Led* fList = nullptr;
    AltWordEntry fQuery;
    EditText_Led_Caption* fTranslationField = nullptr;
    bool fCanInflect = false;
    LookUpEntryTexts fLookUpEntry;
};
