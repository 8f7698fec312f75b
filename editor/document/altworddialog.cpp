/*
 * Offers the engine's other translations of a word and puts the chosen one into the document.
 * SetQuery has to come before the dialog is shown, since OnInitDialog fills the list from what it
 * stored. FillList keeps the visible lines, fEntries and fIndexes in step, so a row number leads
 * both to the entry shown and to the engine's own index for it. OnOK hands that index to the
 * document, while the two replace commands close this dialog and hand it to an
 * AltWordFindReplaceDialog.
 */
#include "editor/document/altworddialog.h"

#include "editor/document/altworddialogparts.h"
#include "editor/document/altwordfindreplacedialog.h"
#include "editor/document/dictionarynameidmappingwithprefsobj.h"
#include "editor/document/partofspeechnames.h"
#include "editor/document/translatorassistantdoc.h"
#include "editor/document/translatorassistantviewinterface.h"
#include "engine/dictionarylist.h"
#include "framework/edittext_led_ime.h"
#include "framework/fontprefs.h"
#include "framework/listbox_led.h"
#include "framework/textconversions.h"
#include "framework/textfitting.h"
#include "framework/textwidth.h"
#include "framework/uilanguage.h"
#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

struct Texts {
    const char* caption;
    const char* sourceWord;
    const char* translation;
    const char* partOfSpeech;
    const char* lookUp;
    const char* findReplace;
    const char* replaceAll;
    const char* cancel;
};

// Lays out the controls under the ids by which the dialog later finds them. The translation label
// is a placeholder: OnInitDialog swaps it for a caption field of the target language.
void BuildTemplate(QWidget& dialog, const Texts& texts) {
    using D = AltWordDialog;
    auto* layout = new QHBoxLayout(&dialog);
    auto* left = new QVBoxLayout;
    auto* fields = new QGridLayout;
    const std::pair<const char*, int> rows[] = {{texts.sourceWord, D::IDC_SOURCE_WORD},
                                                {texts.translation, D::IDC_TRANSLATION},
                                                {texts.partOfSpeech, D::IDC_PART_OF_SPEECH}};
    int row = 0;
    for (const auto& [label, id] : rows) {
        fields->addWidget(new QLabel(QString::fromUtf8(label), &dialog), row, 0);
        auto* value = MakeControl<QLabel>(&dialog, id, QString());
        // A word that looks like markup, such as <b>, is shown as it is written.
        value->setTextFormat(Qt::PlainText);
        value->setMinimumWidth(240);
        fields->addWidget(value, row++, 1);
    }
    left->addLayout(fields);
    auto* list = new ListBox_Led(false, &dialog);
    SetDlgCtrlID(list, D::IDC_ALTERNATES);
    list->setMinimumSize(320, 180);
    left->addWidget(list, 1);
    layout->addLayout(left, 1);
    QVBoxLayout* buttons = MakeButtonColumn(dialog, {{IDOK, "OK"},
                                                     {IDCANCEL, texts.cancel},
                                                     {D::IDC_LOOK_UP_ENTRY, texts.lookUp},
                                                     {D::IDC_FIND_REPLACE, texts.findReplace},
                                                     {D::IDC_REPLACE_ALL, texts.replaceAll}});
    buttons->addStretch(1);
    layout->addLayout(buttons);
}

void RegisterTemplates() {
    // The static's initialiser runs once, so later dialogs find the template already registered.
    static const bool registered = [] {
        const Texts english{"Alternate Word", "Source word:",  "Translation:", "POS:",
                            "&Look Up Entry", "&Find/Replace", "Replace &All", "Cancel"};
        const Texts japanese{"別訳語",       "原語：",         "訳語：",     "品詞：",
                             "辞書引き(&L)", "検索／置換(&F)", "全置換(&A)", "キャンセル"};
        RegisterBilingualTemplate(AltWordDialog::kTemplateId, english, japanese, &BuildTemplate);
        return true;
    }();
    (void)registered;
}

constexpr std::string_view kFileUrlPrefix = "file:///";

} // namespace

// The base class needs the template when it is constructed, before any member exists, so the
// registration sits in its argument: the comma runs it first and then yields the resource name.
// The view is the one in the active frame at this moment, and it may be null.
AltWordDialog::AltWordDialog(TranslatorAssistantDoc& document, const ViewSelection& selection)
    : TemplateDialog((RegisterTemplates(), ResourceName(kTemplateId, GetUILanguage()))),
      fDocument(document),
      fFeatures(std::make_unique<IFeaturesSupportedHelperCache>(document.GetEngine().get())),
      fView(document.FindViewInActiveFrame()), fSelection(selection) {}

AltWordDialog::~AltWordDialog() = default;

// Takes over the list. If this is never called, the dialog opens with no lines and the two replace
// commands return without doing anything.
void AltWordDialog::SetQuery(const AltWordEntry& query, AlternatesList list) {
    fQuery = query;
    fAlternates.emplace(std::move(list));
}

bool AltWordDialog::OnInitDialog() {
    // The list has its width before its lines are fitted to it.
    adjustSize();
    // Lays the controls out now rather than at the next event, because FillList measures the
    // list's inner width.
    if (layout())
        layout()->activate();
    fList = dynamic_cast<ListBox_Led*>(GetDlgItem(IDC_ALTERNATES));
    const std::u16string target = fDocument.GetTrgLanguage();
    if (fList) {
        LOGFONTA font = GetFontPrefW(target, true);
        // Font heights are negative here, so the larger number is the smaller font: -20 becomes
        // -17, while -12 stays as it is.
        font.lfHeight = std::max(font.lfHeight, kTallestListFont);
        fList->SetFont(font, true);
        connect(fList, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
        connect(fList, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
    }
    // Has to come before FillList, which writes the query's translation into this field.
    fTranslationField = ReplaceWithCaptionField(*this, IDC_TRANSLATION, target);
    // Read before FillList, whose last step sets the replace buttons by this flag.
    fCanInflect = fFeatures->IsSupported(std::string_view("InflectOtherWordFromAlternateWord"));
    FillList();
    if (auto* ok = qobject_cast<QPushButton*>(GetDlgItem(IDOK)))
        ok->setDefault(true);
    if (fList)
        fList->setFocus();
    // The focus is already placed on the list; by the usual dialog convention false leaves it
    // there.
    return false;
}

// The entry's id is first mapped through the engine's preferences, using a record in which nothing
// but the id is filled in. An id with no name gives an empty string, and the line then shows no
// braces.
std::string AltWordDialog::DictionaryNameOf(const AltWordEntry& entry) {
    ComPtr<IDispatch> options = fDocument.GetEnginePreferences();
    DictionaryNameIDMappingWithPrefsObj mapping(fDocument.GetDictionaryNames(), options.get());
    const WordAlignmentRecord mapped =
        mapping.MapRecord(WordAlignmentRecord({}, {}, uint32_t(entry.dictID), 0, 0, 0));
    std::string name;
    if (!fDocument.GetDictionaryNames().FindByID(int32_t(mapped.GetDictID()), &name))
        return {};
    // Asked with the name as stored; the prefix comes off afterwards.
    if (IsSystemDictionaryFile(options.get(), name))
        return {};
    if (name.starts_with(kFileUrlPrefix))
        name.erase(0, kFileUrlPrefix.size());
    return name;
}

void AltWordDialog::FillList() {
    fEntries.clear();
    fIndexes.clear();
    if (fAlternates) {
        // A failure to get the list as a whole empties both vectors, whereas a failure of one
        // alternative below skips just that one.
        try {
            const std::vector<AltWordEntry> all = fAlternates->GetAll();
            for (size_t i = 0; i < all.size(); ++i) {
                try {
                    AltWordEntry chosen = fAlternates->Choose(fQuery, LONG(i), false);
                    // Skipped alternatives make rows and engine indexes differ. If the second of
                    // three is empty, fIndexes holds 0 and 2, and row 1 stands for alternative 2.
                    if (chosen.translation.empty())
                        continue;
                    // The flag comes from the full list, replacing whatever Choose put there.
                    chosen.flag = all[i].flag;
                    fEntries.push_back(std::move(chosen));
                    fIndexes.push_back(int32_t(i));
                } catch (...) {
                    // An alternative the engine cannot give is not listed.
                }
            }
        } catch (...) {
            fEntries.clear();
            fIndexes.clear();
        }
    }
    if (fList) {
        // Read before the content is reset, which would lose it.
        const int remembered = fList->GetCurSel();
        fList->ResetContent();
        const int clientWidth = fList->contentsRect().width();
        for (const AltWordEntry& entry : fEntries) {
            std::u16string text = entry.translation;
            // The source word is added when the alternative belongs to a different one than was
            // asked about.
            if (entry.sourceWord != fQuery.sourceWord)
                text += u" (" + entry.sourceWord + u")";
            std::string name = DictionaryNameOf(entry);
            auto lineWith = [&text](const std::string& dictionary) {
                return dictionary.empty() ? text
                                          : text + u" {" + MultiByteToWide(dictionary) + u"}";
            };
            std::u16string line = lineWith(name);
            const int lineWidth = GetTextWidth(fList, line);
            // Only the dictionary name gives way when a line is too wide. With a list 300 wide, a
            // line of 340 and a name of 90, the name is fitted into 90 - 40 = 50. If nothing would
            // be left for the name, the line stays whole.
            if (!name.empty() && lineWidth > clientWidth) {
                const int room = GetTextWidth(fList, name) - (lineWidth - clientWidth);
                if (room > 0)
                    line = lineWith(FitTextToWindow(fList, name, room));
            }
            fList->InsertString(-1, line);
        }
        // Goes back to the earlier row if it still exists, otherwise to the first. An empty list
        // keeps no selection, which disables the buttons.
        if (fList->GetCount() > 0 && fList->GetCurSel() == -1)
            fList->SetCurSel(remembered >= 0 && remembered < fList->GetCount() ? remembered : 0);
    }
    SetStaticTextWide(GetDlgItem(IDC_SOURCE_WORD), fQuery.sourceWord);
    if (fTranslationField)
        fTranslationField->SetText(fQuery.translation);
    if (QWidget* pos = GetDlgItem(IDC_PART_OF_SPEECH))
        SetWindowText(pos, QStringFromAnsi(GetPartOfSpeechDisplayName(fDocument.GetEngine().get(),
                                                                      fQuery.srcPartOfSpeech)));
    UpdateButtons();
}

bool AltWordDialog::IsLineSelected() const {
    // FillList adds to fIndexes and fEntries together, so this one check makes the row valid for
    // both. It is also false before the list exists.
    return fList && fList->GetCurSel() >= 0 && size_t(fList->GetCurSel()) < fIndexes.size();
}

std::u16string AltWordDialog::SelectedTranslation() const {
    return IsLineSelected() ? fEntries[size_t(fList->GetCurSel())].translation : std::u16string();
}

void AltWordDialog::UpdateButtons() {
    const bool selected = IsLineSelected();
    auto enable = [this](int id, bool on) {
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(on);
    };
    enable(IDOK, selected);
    // Look-up depends on the document and not on inflection, so it can be available while both
    // replace buttons are grey.
    enable(IDC_LOOK_UP_ENTRY, selected && fDocument.CanLookUp());
    enable(IDC_FIND_REPLACE, selected && fCanInflect);
    enable(IDC_REPLACE_ALL, selected && fCanInflect);
}

// A double click comes here without passing through the OK button, so the selection is checked
// again. The dialog closes even when nothing is replaced.
void AltWordDialog::OnOK() {
    if (IsLineSelected())
        fDocument.ReplaceWithAlternate(fIndexes[size_t(fList->GetCurSel())], fSelection);
    EndDialog(IDOK);
}

bool AltWordDialog::OnCommand(int id) {
    switch (id) {
    case IDC_LOOK_UP_ENTRY:
        OnLookUpEntry();
        return true;
    case IDC_FIND_REPLACE:
        OnFindReplace();
        return true;
    case IDC_REPLACE_ALL:
        OnReplaceAll();
        return true;
    default:
        return TemplateDialog::OnCommand(id);
    }
}

void AltWordDialog::OnLookUpEntry() {
    std::string dictionary;
    fDocument.GetDictionaryNames().FindByID(fQuery.dictID, &dictionary);
    // With no line selected the query's own translation is used. The texts are also kept in the
    // member for GetLookUpEntry.
    fLookUpEntry = {fQuery.sourceWord,
                    IsLineSelected() ? SelectedTranslation() : fQuery.translation,
                    MultiByteToWide(dictionary),
                    GetEnginePartOfSpeechName(fDocument.GetEngine().get(), fQuery.srcPartOfSpeech)};
    TranslatorAssistantDoc::NewLookupResultEntry(fLookUpEntry.word, fLookUpEntry.translation,
                                                 fLookUpEntry.dictionary,
                                                 fLookUpEntry.partOfSpeech);
}

void AltWordDialog::OnFindReplace() {
    if (!fAlternates)
        return;
    // An index of -1 tells the next dialog that no line was chosen. It is given this dialog's
    // alternatives and query, which stay alive because its modal loop runs inside this call.
    AltWordFindReplaceDialog next(fDocument, fView, *fAlternates, fQuery,
                                  IsLineSelected() ? fIndexes[size_t(fList->GetCurSel())] : -1,
                                  SourcePositionOfSelection(fDocument, fView));
    EndDialog(IDOK);
    next.DoModal();
}

void AltWordDialog::OnReplaceAll() {
    // The question comes first, so a refusal leaves this dialog open with its selection.
    if (!fAlternates || !AskReplaceAll(fQuery.sourceWord, SelectedTranslation()))
        return;
    EndDialog(IDOK);
    AltWordFindReplaceDialog all(fDocument, fView, *fAlternates, fQuery,
                                 IsLineSelected() ? fIndexes[size_t(fList->GetCurSel())] : -1,
                                 SourcePositionOfSelection(fDocument, fView));
    // This dialog object is never shown; it is made for its replacing code alone.
    all.ReplaceAll(u"");
}
