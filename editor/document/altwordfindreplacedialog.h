#pragma once
// Finds the further occurrences of a word that the alternate-word dialog
// asked about (the same source word, with the same translation or any) and
// replaces their translations with the chosen alternative, one at a time or
// all at once.

#include "engine/alternateslist.h"
#include "platform/ui/templatedialog.h"

#include <cstdint>
#include <string>

class EditText_Led_Caption;
class TranslatorAssistantDoc;
class TranslatorAssistantViewInterface;

class AltWordFindReplaceDialog : public TemplateDialog {
public:
    static constexpr int kTemplateId = 109;
    static constexpr int IDC_FIND_NEXT = 1001;
    static constexpr int IDC_REPLACE = 1002;
    static constexpr int IDC_REPLACE_ALL = 1003;
    static constexpr int IDC_STOP_AT_END = 1005;
    static constexpr int IDC_SOURCE_WORD = 1006;
    static constexpr int IDC_SAME_TRANSLATION = 1007;
    static constexpr int IDC_ANY_TRANSLATION = 1008;
    static constexpr int IDC_CHANGE_TO = 1009;

    // `foundPosition`: the absolute source offset of the word to replace
    // next, -1 for none.
    AltWordFindReplaceDialog(TranslatorAssistantDoc& document,
                             TranslatorAssistantViewInterface* view, AlternatesList alternates,
                             AltWordEntry query, int32_t alternative, int32_t foundPosition);
    ~AltWordFindReplaceDialog() override;

    int32_t GetFoundPosition() const { return fFoundPosition; }

    // The next occurrence from the absolute source offset, selected in the
    // view; an empty key takes any translation of the word. At most one wrap
    // round to the first sentence when `wrap` allows it.
    bool FindFrom(bool wrap, int32_t offset, const std::u16string& key);
    void OnFindNext();
    // Replaces the translation of the word at the found position.
    void OnReplace();
    // The word found takes the alternative, in a new undo step or the last one.
    void ReplaceFound(bool newUndoStep);
    void OnReplaceAll();
    // Replaces every occurrence once, from the start of the document to its
    // end.
    void ReplaceAll(const std::u16string& key);

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id) override;

private:
    std::u16string Key() const;
    std::u16string AlternativeTranslation();
    void EnableReplace();

    TranslatorAssistantDoc& fDocument;
    TranslatorAssistantViewInterface* fView;
    AlternatesList fAlternates;
    AltWordEntry fQuery;
    int32_t fAlternative;
    int32_t fFoundPosition;
    EditText_Led_Caption* fChangeTo = nullptr;
};
