/*
 * Builds the preferences sheet and moves its check boxes to and from the preference file.
 * RegisterTemplates stores a builder for each page and language, and this has to happen before a
 * sheet is shown. A page then fills its boxes from the file when it loads and writes them back
 * when it saves. Control ids are the link between the two halves: the id a template gives a box is
 * the one the page uses to load and save it.
 */
#include "editor/ui/appprefsdlg.h"

#include "editor/document/translatorassistantpreffile.h"
#include "editor/ui/editorcommandids.h"
#include "editor/ui/editornames.h"
#include "framework/checkboxpref.h"
#include "framework/uilanguage.h"
#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace {

// Loading and saving share these names; changing one would leave values already stored under the
// old name unread.
constexpr const char* kScrollToTranslation = "ScrollActiveViewToShowCurXlate";
constexpr const char* kPrintHeader = "PrintHeaderWhenPrinting";

struct BoxText {
    int id;
    const char* english;
    const char* japanese;
};

void registerPage(int templateId, const char* englishTitle, const char* japaneseTitle,
                  std::vector<BoxText> boxes) {
    // Each language gets a template of its own under its own resource name, so the choice of
    // language is made when a page is looked up, not here.
    for (int language : {kUILanguageEnglish, kUILanguageJapanese}) {
        const bool japanese = language == kUILanguageJapanese;
        RegisterDialogTemplate(
            ResourceName(templateId, language),
            {QString::fromUtf8(japanese ? japaneseTitle : englishTitle),
             [boxes, japanese](QWidget& page) {
                 auto* layout = new QVBoxLayout(&page);
                 for (const BoxText& box : boxes) {
                     layout->addWidget(MakeControl<QCheckBox>(
                         &page, box.id, QString::fromUtf8(japanese ? box.japanese : box.english)));
                 }
                 // Takes up the spare height below the last box, keeping the boxes together at the
                 // top.
                 layout->addStretch();
             }});
    }
}

// The program's name comes first in Japanese and last in English, so the caption is joined
// separately for each. The name is ANSI text and the literal beside it UTF-8, hence the two
// conversions.
QString sheetCaption() {
    if (GetUILanguage() == kUILanguageJapanese)
        return QStringFromAnsi(ProgramDisplayName(kUILanguageJapanese)) +
               QString::fromUtf8("の環境設定");
    return QStringLiteral("Settings for ") +
           QStringFromAnsi(ProgramDisplayName(kUILanguageEnglish));
}

} // namespace

// Each id must also appear in the Alerts template in RegisterTemplates. Loading and saving go by
// id, so the order here does not decide where a box stands on the page.
const AlertsOptionsPage::Box AlertsOptionsPage::kBoxes[6] = {
    {1101, "AskBeforeAllowTranslateToOverwritePrecious"},
    {1104, "FindWordNotFoundAlertNotification"},
    {1105, "AskBeforeChangeSrcWhenTrgPrecious"},
    {1106, "AskBeforeRecheckSentEndsOnLangPairChange"},
    {1108, "AskBeforeAllowUnlockSentenceToSetEnd"},
    {1109, "AskBeforeRemoveSentenceEndToRescan"},
};

GeneralPanelOptionsPage::GeneralPanelOptionsPage() : PropertyPageBase(kTemplateId) {}

void GeneralPanelOptionsPage::LoadFromPrefs() {
    TranslatorAssistantPrefFile prefs;
    // The last argument is the state shown while the value is unset: scrolling starts off, the
    // header on. The save below has no need of it.
    LoadCheckBoxFromPref(this, prefs, kScrollToTranslation, IDC_SCROLL_TO_TRANSLATION, false);
    LoadCheckBoxFromPref(this, prefs, kPrintHeader, IDC_PRINT_HEADER, true);
}

void GeneralPanelOptionsPage::SaveToPrefs() {
    TranslatorAssistantPrefFile prefs;
    SaveCheckBoxToPref(this, prefs, kScrollToTranslation, IDC_SCROLL_TO_TRANSLATION);
    SaveCheckBoxToPref(this, prefs, kPrintHeader, IDC_PRINT_HEADER);
}

// The language is read when the page is constructed, so a later change of UI language shows only
// in a new sheet.
AlertsOptionsPage::AlertsOptionsPage() : PropertyPage(ResourceName(kTemplateId, GetUILanguage())) {}

bool AlertsOptionsPage::OnInitDialog() {
    PropertyPage::OnInitDialog();
    TranslatorAssistantPrefFile prefs;
    // An alert with no stored value counts as switched on.
    for (const Box& box : kBoxes)
        LoadCheckBoxFromPref(this, prefs, box.valueName, box.id, true);
    return true;
}

void AlertsOptionsPage::OnOK() {
    TranslatorAssistantPrefFile prefs;
    // Boxes are written only on OK, before the base class handles it; Cancel does not come through
    // here.
    for (const Box& box : kBoxes)
        SaveCheckBoxToPref(this, prefs, box.valueName, box.id);
    PropertyPage::OnOK();
}

AppPrefsDlg::AppPrefsDlg(QWidget* parent)
    : PropertySheetBase(sheetCaption(), parent, 0, IDR_MAINFRAME),
      general_(new GeneralPanelOptionsPage), alerts_(new AlertsOptionsPage) {
    // The order of these calls is the order of the pages, General being page 0.
    AddPage(general_);
    AddPage(alerts_);
}

AppPrefsDlg::~AppPrefsDlg() = default;

void AppPrefsDlg::RegisterTemplates() {
    registerPage(
        GeneralPanelOptionsPage::kTemplateId, "General", "一般",
        {{GeneralPanelOptionsPage::IDC_SCROLL_TO_TRANSLATION,
          "Scro&ll active view to show current translation",
          "翻訳処理中の文を表示するようにスクロールする(&L)"},
         {GeneralPanelOptionsPage::IDC_PRINT_HEADER, "Print &Header", "印刷ヘッダーを付ける(&H)"}});
    // The ids repeat those in kBoxes and have to change together with them. The order of this list
    // is the order of the boxes from top to bottom.
    registerPage(AlertsOptionsPage::kTemplateId, "Alerts", "警告表示",
                 {{1101, "Ask before allowing translations to overwrite &postedited text",
                   "訳文編集後、再翻訳するときに確認メッセージを表示する(&P)"},
                  {1105, "Ask before allowing &source to be edited with postedited translation",
                   "訳文編集後、原文を編集するときに確認のメッセージを表示する(&S)"},
                  {1104, "Show alert when the &Find command fails",
                   "文字列の検索コマンドで、検索文字列が見つからなければ警告する(&F)"},
                  {1106, "Ask before &rechecking sentence ends when the language changes",
                   "翻訳言語ペアが変わったとき、文末再判定の前に確認メッセージを表示(&R)"},
                  {1108, "Ask before unlocking sentence to set manual sentence &end",
                   "文末指定及び文末解除のための文のアンロックは確認メッセージを表示(&E)"},
                  {1109, "Ask before removing &manual sentence end to rescan",
                   "文末指定及び文末解除を無効にする前に確認メッセージを表示(&M)"}});
}
