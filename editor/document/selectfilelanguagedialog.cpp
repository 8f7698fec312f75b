/*
 * Builds and runs the dialog that asks for a file's language. The constructor registers one
 * template for each interface language and picks the matching one; OnInitDialog then fills the
 * controls that BuildTemplate made, finding them by their IDs. The choice lives in `selected`,
 * which the list reads once at the start and writes on each change.
 */
#include "editor/document/selectfilelanguagedialog.h"

#include "editor/document/filelanguages.h"

#include "framework/localizedtext.h"
#include "framework/textfitting.h"
#include "framework/uilanguage.h"
#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kFileNameWidth = 320;

struct Texts {
    const char* caption;
    const char* prompt;
};

void BuildTemplate(QWidget& dialog, const Texts& texts) {
    auto* layout = new QVBoxLayout(&dialog);
    auto* name = MakeControl<QLabel>(&dialog, SelectFileLanguageDialog::IDC_FILE_NAME, QString());
    name->setFixedWidth(kFileNameWidth);
    // Without this QLabel may take a file name that looks like markup for rich text.
    name->setTextFormat(Qt::PlainText);
    layout->addWidget(name);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QString::fromUtf8(texts.prompt), &dialog));
    auto* combo = new QComboBox(&dialog);
    SetDlgCtrlID(combo, SelectFileLanguageDialog::IDC_LANGUAGE);
    row->addWidget(combo, 1);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = MakeControl<QPushButton>(&dialog, IDOK, "OK");
    ok->setDefault(true);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
}

void RegisterTemplates() {
    // The static initializer runs once, however many dialogs are made.
    static const bool registered = [] {
        const Texts english{"Select Language", "Select Language"};
        const Texts japanese{"言語の選択", "言語を選択してください"};
        for (int language : {0, 1}) {
            const Texts& texts = language == 0 ? english : japanese;
            // The lambda captures its own copy of the Texts, since `english` and `japanese` end
            // with this function while the template stays registered. The literals they point to
            // live on.
            RegisterDialogTemplate(ResourceName(SelectFileLanguageDialog::kTemplateId, language),
                                   {QString::fromUtf8(texts.caption),
                                    [texts](QWidget& dialog) { BuildTemplate(dialog, texts); }});
        }
        return true;
    }();
    (void)registered;
}

} // namespace

// The comma operator registers the templates before the base class is given the name of one.
SelectFileLanguageDialog::SelectFileLanguageDialog(std::string fileName, QWidget* parent)
    : TemplateDialog((RegisterTemplates(), ResourceName(kTemplateId, GetUILanguage())), parent),
      fileName_(std::move(fileName)), languages_(FileLanguages()) {}

SelectFileLanguageDialog::~SelectFileLanguageDialog() = default;

std::string SelectFileLanguageDialog::LanguageOfItem(int32_t item) const {
    return item >= 0 && size_t(item) < languages_.size() ? languages_[size_t(item)] : "Japanese";
}

// Call it before the dialog opens: OnInitDialog reads `selected` once, and a later call would not
// move the list. An unknown language leaves the selection as it was.
void SelectFileLanguageDialog::Preselect(const std::string& language) {
    if (const int32_t index = FileLanguageIndex(languages_, language); index >= 0)
        selected = index;
}

bool SelectFileLanguageDialog::OnInitDialog() {
    if (QWidget* name = GetDlgItem(IDC_FILE_NAME)) {
        const QString path = QFile::decodeName(fileName_.c_str());
        SetWindowText(name,
                      QStringFromAnsi(AbbreviatePathToWidth(name, AnsiFromQString(path), -1)));
    }
    languageList_ = qobject_cast<QComboBox*>(GetDlgItem(IDC_LANGUAGE));
    if (languageList_) {
        for (const std::string& language : languages_)
            languageList_->addItem(QStringFromAnsi(FileLanguageDisplayName(language)));
        // Connected only after this: adding the first item already makes it current, and the
        // signal would overwrite a preselected index with 0.
        languageList_->setCurrentIndex(selected);
        connect(languageList_, &QComboBox::currentIndexChanged, this,
                [this](int index) { selected = index; });
    }
    return true;
}
