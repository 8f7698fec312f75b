/*
 * Walks the document for occurrences of one source word and swaps their translations for a chosen
 * alternative. Find Next turns the view's selection into an absolute source offset; FindFrom
 * searches the sentences from there and leaves a hit in fFoundPosition. ReplaceFound maps that
 * position back to its sentence, lets fAlternates rewrite copies of the translation and records,
 * and hands them to the document. Each replacement clears the position to -1, so a search has to
 * succeed before the next one. ReplaceAll alternates the two, moving forward through the source
 * text.
 */
#include "editor/document/altwordfindreplacedialog.h"

#include "editor/document/altworddialogparts.h"
#include "editor/document/altwordquery.h"
#include "editor/document/translatorassistantdoc.h"
#include "editor/document/translatorassistantviewinterface.h"
#include "framework/edittext_led_ime.h"
#include "framework/uilanguage.h"
#include "framework/wordrecordsearch.h"
#include "platform/ui/beep.h"
#include "platform/ui/resources.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Filled by position in RegisterTemplates, and every field has the same type, so a changed order
// here compiles and puts the wrong text on a control. The build function captures a copy of the
// pointers, so the strings must live as long as the template; literals do.
struct Texts {
    const char* caption;
    const char* findNext;
    const char* replace;
    const char* replaceAll;
    const char* cancel;
    const char* findSource;
    const char* translatedAs;
    const char* anyTranslation;
    const char* changeTo;
    const char* stopAtEnd;
};

// Puts the word grid and the check box on the left and the buttons on the right. Controls that
// depend on the query are created empty and get their text in OnInitDialog, because the template
// is registered once and serves every query.
void BuildTemplate(QWidget& dialog, const Texts& texts) {
    using D = AltWordFindReplaceDialog;
    auto* layout = new QHBoxLayout(&dialog);
    auto* left = new QVBoxLayout;
    auto* grid = new QGridLayout;
    auto label = [&dialog](const char* text) {
        return new QLabel(QString::fromUtf8(text), &dialog);
    };
    grid->addWidget(label(texts.findSource), 0, 0);
    auto* word = MakeControl<QLabel>(&dialog, D::IDC_SOURCE_WORD, QString());
    // Without this QLabel guesses the format, and a source word that looks like markup would be
    // rendered instead of shown.
    word->setTextFormat(Qt::PlainText);
    grid->addWidget(word, 0, 1);
    grid->addWidget(label(texts.translatedAs), 1, 0);
    auto* radios = new QHBoxLayout;
    // Key() reads only this first radio button; whatever the other one says, an unchecked first
    // button means any translation.
    radios->addWidget(MakeControl<QRadioButton>(&dialog, D::IDC_SAME_TRANSLATION, QString()));
    radios->addWidget(MakeControl<QRadioButton>(&dialog, D::IDC_ANY_TRANSLATION,
                                                QString::fromUtf8(texts.anyTranslation)));
    grid->addLayout(radios, 1, 1);
    grid->addWidget(label(texts.changeTo), 2, 0);
    // Only holds the place: OnInitDialog swaps this label for a caption field in the target
    // language's font.
    auto* changeTo = MakeControl<QLabel>(&dialog, D::IDC_CHANGE_TO, QString());
    changeTo->setMinimumWidth(240);
    grid->addWidget(changeTo, 2, 1);
    left->addLayout(grid);
    left->addWidget(
        MakeControl<QCheckBox>(&dialog, D::IDC_STOP_AT_END, QString::fromUtf8(texts.stopAtEnd)));
    layout->addLayout(left, 1);
    // IDCANCEL is not handled in OnCommand here; it goes on to TemplateDialog.
    QVBoxLayout* buttons = MakeButtonColumn(dialog, {{D::IDC_FIND_NEXT, texts.findNext},
                                                     {D::IDC_REPLACE, texts.replace},
                                                     {D::IDC_REPLACE_ALL, texts.replaceAll},
                                                     {IDCANCEL, texts.cancel}});
    layout->addLayout(buttons);
}

void RegisterTemplates() {
    // The static's initializer runs once per process, so the constructor can call this each time
    // without registering the templates again.
    static const bool registered = [] {
        const Texts english{"Find/Replace Alternate Word",
                            "&Find Next",
                            "&Replace",
                            "Replace &All",
                            "Cancel",
                            "Find source:",
                            "Translated as:",
                            "Any Translation",
                            "Change to:",
                            "Stop at End of Document"};
        const Texts japanese{"検索／置換", "次を検索(&F)",  "置換(&R)", "全置換(&A)",
                             "キャンセル", "原語：",        "訳語：",   "訳語に関係なく",
                             "変更：",     "文書の最後まで"};
        RegisterBilingualTemplate(AltWordFindReplaceDialog::kTemplateId, english, japanese,
                                  &BuildTemplate);
        return true;
    }();
    (void)registered;
}

// A sentence's records in the order of the search: by the start of their
// first source range, the longer first at equal starts.
WordRecords InSearchOrder(WordRecords records) {
    // The length is widened and negated to put longer ranges first: ranges (2, 5) and (2, 3) get
    // the keys (2, -5) and (2, -3), and the first sorts lower. A record without a source range
    // sorts by a default range, as front() on an empty list is undefined.
    auto key = [](const WordAlignmentRecord& record) {
        const WordRange range = record.srcRanges.empty() ? WordRange{} : record.srcRanges.front();
        return std::pair<uint32_t, int64_t>(range.Start, -int64_t(range.Length));
    };
    // Stable, so records with equal start and length keep the sentence's order and repeated
    // searches meet them in the same order.
    std::stable_sort(records.begin(), records.end(),
                     [&key](const auto& a, const auto& b) { return key(a) < key(b); });
    return records;
}

} // namespace

// The comma expression registers the templates before the base class receives the resource name.
// The document and the view are borrowed and must outlive the dialog; the view may be null, and
// then hits are found but not shown.
AltWordFindReplaceDialog::AltWordFindReplaceDialog(TranslatorAssistantDoc& document,
                                                   TranslatorAssistantViewInterface* view,
                                                   AlternatesList alternates, AltWordEntry query,
                                                   int32_t alternative, int32_t foundPosition)
    : TemplateDialog((RegisterTemplates(), ResourceName(kTemplateId, GetUILanguage()))),
      fDocument(document), fView(view), fAlternates(std::move(alternates)),
      fQuery(std::move(query)), fAlternative(alternative), fFoundPosition(foundPosition) {}

AltWordFindReplaceDialog::~AltWordFindReplaceDialog() = default;

// Starts with any translation checked. The constructor may already have brought a found position,
// in which case Replace is enabled before any search.
bool AltWordFindReplaceDialog::OnInitDialog() {
    SetStaticTextWide(GetDlgItem(IDC_SOURCE_WORD), fQuery.sourceWord);
    SetStaticTextWide(GetDlgItem(IDC_SAME_TRANSLATION), fQuery.translation);
    CheckDlgButton(this, IDC_ANY_TRANSLATION, BST_CHECKED);
    fChangeTo = ReplaceWithCaptionField(*this, IDC_CHANGE_TO, fDocument.GetTrgLanguage());
    if (fChangeTo)
        fChangeTo->SetText(AlternativeTranslation());
    EnableReplace();
    return true;
}

bool AltWordFindReplaceDialog::OnCommand(int id) {
    switch (id) {
    case IDC_FIND_NEXT:
        OnFindNext();
        return true;
    case IDC_REPLACE:
        OnReplace();
        return true;
    case IDC_REPLACE_ALL:
        OnReplaceAll();
        return true;
    default:
        return TemplateDialog::OnCommand(id);
    }
}

// FindFrom looks only at whether the key is empty; the comparison itself is made by fAlternates.
std::u16string AltWordFindReplaceDialog::Key() const {
    return IsDlgButtonChecked(this, IDC_SAME_TRANSLATION) == BST_CHECKED ? fQuery.translation
                                                                         : std::u16string();
}

// An index outside the list gives an empty text. The sign is tested before the cast to an unsigned
// type.
std::u16string AltWordFindReplaceDialog::AlternativeTranslation() {
    if (fAlternative < 0 || ULONG(fAlternative) >= fAlternates.GetCount())
        return {};
    return fAlternates.GetItem(ULONG(fAlternative)).translation;
}

void AltWordFindReplaceDialog::EnableReplace() {
    if (QWidget* replace = GetDlgItem(IDC_REPLACE))
        replace->setEnabled(fFoundPosition != -1);
}

// Begins inside the sentence that holds the offset and takes every later sentence from its start.
// With a sentence starting at 100, offset 104 searches from character 4, and a word found at 6
// sets fFoundPosition to 106. A failed search leaves fFoundPosition as it was.
bool AltWordFindReplaceDialog::FindFrom(bool wrap, int32_t offset, const std::u16string& key) {
    SentenceDatabase& database = fDocument.GetSentenceDatabase();
    const int32_t count = database.GetSentenceCount();
    int32_t index = database.FindSentenceAtSrcOffset(size_t(std::max(offset, 0)));
    // No sentence at the offset counts as being past the last one, so the loop goes straight to
    // the wrap or gives up.
    if (index < 0 || index >= count)
        index = count;
    size_t within = index < count ? size_t(offset) - database.GetSentence(index).GetSrcStart() : 0;
    bool wrapped = false;
    for (;;) {
        if (index >= count) {
            // The second arrival at the end stops the loop; without the flag a wrapping search for
            // a missing word would never return.
            if (!wrap || wrapped)
                return false;
            wrapped = true;
            index = 0;
            within = 0;
            // Wrapping in a document without sentences must not reach GetSentence(0).
            if (count == 0)
                return false;
        }
        const SentenceInfo& sentence = database.GetSentence(index);
        const WordRecords records = InSearchOrder(sentence.GetWordRecords());
        // The helper only picks the starting record; those after it are visited one by one, so
        // each is checked for a source range before front() is used.
        for (auto record = FindSingleRangeRecordFrom(records, within); record != records.end();
             ++record) {
            if (record->srcRanges.empty() ||
                !fAlternates.MatchesQuery(BuildAltWordQuery(*record, sentence), key.empty(), false))
                continue;
            const WordRange word = record->srcRanges.front();
            if (fView)
                fView->SelectSrcRange(index, int32_t(word.Start), int32_t(word.Start + word.Length),
                                      true);
            fFoundPosition = int32_t(sentence.GetSrcStart() + word.Start);
            return true;
        }
        ++index;
        within = 0;
    }
}

// After a hit the view has the word selected, so the search goes on from the selection's end:
// sentence start 100 and selection 4 to 9 give 109. A selection of another kind restarts at its
// sentence's beginning, and no selection at 0.
void AltWordFindReplaceDialog::OnFindNext() {
    const bool wrap = IsDlgButtonChecked(this, IDC_STOP_AT_END) != BST_CHECKED;
    int32_t offset = 0;
    const ViewSelection selection = fView ? fView->GetSelection() : ViewSelection{};
    SentenceDatabase& database = fDocument.GetSentenceDatabase();
    if (selection.kind != ViewSelection::kNone && selection.sentence >= 0 &&
        selection.sentence < database.GetSentenceCount()) {
        offset = int32_t(database.GetSentence(selection.sentence).GetSrcStart());
        if (selection.kind == ViewSelection::kSource && selection.count == 1 && selection.from >= 0)
            offset += std::max(selection.to, 0);
    }
    if (!FindFrom(wrap, offset, Key()))
        MessageBeep(0);
    EnableReplace();
}

void AltWordFindReplaceDialog::OnReplace() {
    ReplaceFound(true);
}

void AltWordFindReplaceDialog::ReplaceFound(bool newUndoStep) {
    SentenceDatabase& database = fDocument.GetSentenceDatabase();
    const int32_t index = database.FindSentenceAtSrcOffset(size_t(std::max(fFoundPosition, 0)));
    if (fFoundPosition < 0 || index < 0 || index >= database.GetSentenceCount())
        return;
    const SentenceInfo& sentence = database.GetSentence(index);
    WordRecords records = sentence.GetWordRecords();
    // Works on a copy of the records; the offset is made relative to the sentence, as the record
    // ranges are.
    const auto record =
        FindWordRecordAtOrBefore(records, size_t(fFoundPosition) - sentence.GetSrcStart(), true);
    if (record == records.end() || record->srcRanges.empty())
        return;
    // Copied before the records are passed on, since its start is needed again after the
    // replacement.
    const WordRange word = record->srcRanges.front();
    const std::u16string source = sentence.GetSrcText();
    std::u16string translation = sentence.GetTrgText();
    fAlternates.ReplaceInTranslation(source, word.Start, word.Start + word.Length, records,
                                     translation, fAlternative, true);
    // The new word names its dictionary by the document's numbering, as
    // every other word of the document does.
    fDocument.TakeReplacedTranslation(index, translation, records, word.Start, newUndoStep);
    fDocument.ResetSelection();
    // The position is used up; Replace stays disabled until another search finds a word.
    fFoundPosition = -1;
    EnableReplace();
}

void AltWordFindReplaceDialog::OnReplaceAll() {
    if (AskReplaceAll(fQuery.sourceWord, AlternativeTranslation())) {
        ReplaceAll(Key());
        EndDialog(IDOK);
    }
    EnableReplace();
}

void AltWordFindReplaceDialog::ReplaceAll(const std::u16string& key) {
    // One pass to the end: a replaced word still matches a search for any
    // translation, so going round again would replace it again.
    int32_t position = 0;
    // All of them are undone together.
    bool first = true;
    while (FindFrom(false, position, key)) {
        // Read before ReplaceFound, which resets fFoundPosition. A hit at 106 with a
        // five-character source word continues at 111; source offsets are used because only the
        // translation is rewritten.
        const int32_t next = fFoundPosition + int32_t(fQuery.sourceWord.size());
        ReplaceFound(first);
        first = false;
        // With an empty source word the position might not advance, and the loop would find the
        // same place for ever.
        if (next <= position)
            break;
        position = next;
    }
}
