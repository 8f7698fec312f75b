/*
 * Supplies what the alternate-word dialog needs around its list: a button column, a caption field
 * in place of a static, the question before a replace-all, and the source position of the current
 * selection. The controls are made under numeric ids, so callers find them again with GetDlgItem.
 * The alert is registered on first use and then shown by its number, with the word and its new
 * translation filled in for ^0 and ^1.
 */
#include "editor/document/altworddialogparts.h"

#include "editor/document/translatorassistantdoc.h"
#include "editor/document/translatorassistantviewinterface.h"
#include "framework/alertdlgs.h"
#include "framework/alerts.h"
#include "framework/edittext_led_ime.h"
#include "framework/lineends.h"
#include "framework/textconversions.h"
#include "framework/wordrecordsearch.h"
#include "platform/led/textfont.h"
#include "platform/ui/dialogcontrols.h"
#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kReplaceAllAlert = 110;

struct AlertTexts {
    const char* caption;
    const char* question;
    const char* explanation;
    const char* replace;
    const char* cancel;
};

// Builds the warning with its icon beside two paragraphs. The question still contains ^0 and ^1 at
// this point, because the template is made once and the words differ from one showing to the next.
void BuildAlert(QWidget& dialog, const AlertTexts& texts) {
    auto* layout = new QVBoxLayout(&dialog);
    auto* message = new QHBoxLayout;
    auto* icon = MakeControl<QLabel>(&dialog, IDC_ALERT_ICON, QString());
    icon->setPixmap(dialog.style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    message->addWidget(icon);
    auto* column = new QVBoxLayout;
    for (const char* text : {texts.question, texts.explanation}) {
        // This compares pointers, not text. It works because the loop runs over the very pointers
        // in texts, and it gives the alert's text id to the question and 0 to the explanation.
        auto* label = MakeControl<QLabel>(&dialog, text == texts.question ? IDC_ALERT_TEXT : 0,
                                          QString::fromUtf8(text));
        label->setWordWrap(true);
        label->setMinimumWidth(360);
        label->setTextFormat(Qt::PlainText);
        column->addWidget(label);
    }
    message->addLayout(column, 1);
    layout->addLayout(message);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* replace = MakeControl<QPushButton>(&dialog, IDOK, QString::fromUtf8(texts.replace));
    // Enter therefore confirms the replacement.
    replace->setDefault(true);
    buttons->addWidget(replace);
    buttons->addWidget(
        MakeControl<QPushButton>(&dialog, IDCANCEL, QString::fromUtf8(texts.cancel)));
    layout->addLayout(buttons);
}

void RegisterReplaceAllAlert() {
    static const bool registered = [] {
        const AlertTexts english{
            "Verify Replacement", "Replace all translations of '^0' with '^1'?",
            "Only translated sentences that have not been edited in the affected source or "
            "translation text and do not use the source text as part of a larger idiom will be "
            "changed.\n\nThis change is not undoable.",
            "&Replace", "Cancel"};
        const AlertTexts japanese{
            "置換の確認", "“^0”の訳語をすべて“^1”に置き換えますか？",
            "翻訳されている文の中で、原文も訳文も直接編集されていないもの、あるいは同じ語句でも"
            "他のイディオムの一部になっていないものが置換の対象になります。\n\n"
            "この置換は「元に戻す」ことはできません。",
            "置換(&R)", "キャンセル"};
        RegisterBilingualTemplate(kReplaceAllAlert, english, japanese, &BuildAlert);
        return true;
    }();
    (void)registered;
}

} // namespace

// The buttons belong to the dialog, but the column has no parent yet, so the caller must add it to
// a layout.
QVBoxLayout* MakeButtonColumn(QWidget& dialog,
                              std::initializer_list<std::pair<int, const char*>> buttons) {
    auto* column = new QVBoxLayout;
    for (const auto& [id, text] : buttons) {
        auto* button = MakeControl<QPushButton>(&dialog, id, QString::fromUtf8(text));
        // Otherwise Qt would let a button in the column become the default as it takes the focus,
        // and Enter would no longer mean the button chosen by setDefault.
        button->setAutoDefault(false);
        column->addWidget(button);
    }
    return column;
}

// Gives null when there is no control with this id, so callers check the result. Otherwise the new
// field takes over the id, the place and the minimum width of the old control.
EditText_Led_Caption* ReplaceWithCaptionField(QWidget& dialog, int id,
                                              const std::u16string& language) {
    QWidget* placeholder = GetDlgItem(&dialog, id);
    if (!placeholder)
        return nullptr;
    QWidget* parent = placeholder->parentWidget();
    auto* field = new EditText_Led_Caption(parent);
    SetDlgCtrlID(field, id);
    field->SetLanguage(language);
    // One line high, as wide as the static was.
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height follows the language's own font: one 16 pixels high gives a field of 24.
    field->setFixedHeight(QFontMetrics(MakeQFont(field->MakeFontForLanguage(language))).height() +
                          8);
    field->setMinimumWidth(placeholder->minimumWidth());
    // The placeholder may sit in a nested layout, as it does in the alternate-word dialog's grid,
    // so the search goes down through them. Where no layout holds it, the field takes its
    // rectangle instead.
    if (QLayout* layout = parent->layout();
        !layout || !layout->replaceWidget(placeholder, field, Qt::FindChildrenRecursively))
        field->setGeometry(placeholder->geometry());
    // Deleted after its width and rectangle have been read; from here on the id belongs to the
    // field alone.
    delete placeholder;
    // A child added to a parent that is already visible stays hidden until it is shown.
    field->show();
    return field;
}

// Accepts null, so the result of GetDlgItem can be passed straight in.
void SetStaticTextWide(QWidget* control, const std::u16string& text) {
    if (control)
        SetWindowText(control, QStringFromAnsi(WideToMultiByte(MakeCrLfLineEnds(text))));
}

// The order of the arguments matters: bank and 銀行 ask whether to replace all translations of
// 'bank' with '銀行'. Any answer but OK counts as no.
bool AskReplaceAll(const std::u16string& word, const std::u16string& translation) {
    RegisterReplaceAllAlert();
    return ShowAlert(kReplaceAllAlert, WideToMultiByte(word), WideToMultiByte(translation)) == IDOK;
}

int32_t SourcePositionOfSelection(TranslatorAssistantDoc& document,
                                  TranslatorAssistantViewInterface* view) {
    const ViewSelection selection = view ? view->GetSelection() : ViewSelection{};
    SentenceDatabase& database = document.GetSentenceDatabase();
    // With no usable sentence the position is 0, the start of the text.
    if (selection.kind == ViewSelection::kNone || selection.sentence < 0 ||
        selection.sentence >= database.GetSentenceCount())
        return 0;
    const SentenceInfo& sentence = database.GetSentence(selection.sentence);
    int32_t position = int32_t(sentence.GetSrcStart());
    // When other than one item is selected, or the offset is negative, the start of the sentence
    // is the answer.
    if (selection.count != 1 || selection.from < 0)
        return position;
    // Source offsets count from the sentence, so a start of 120 and an offset of 7 give 127.
    if (selection.kind == ViewSelection::kSource)
        return position + selection.from;
    // An offset in the translation has no direct counterpart in the source, so the word record at
    // or before it supplies one. If its first source range starts at 15 in a sentence starting at
    // 120, the result is 135. With no record, or one without source ranges, the sentence start
    // stands.
    const WordRecords records = sentence.GetWordRecords();
    const auto record = FindWordRecordAtOrBefore(records, size_t(selection.from), false);
    if (record != records.end() && !record->srcRanges.empty())
        position += int32_t(record->srcRanges.front().Start);
    return position;
}
