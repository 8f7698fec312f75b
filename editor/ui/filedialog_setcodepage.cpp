/*
 * Builds name filters that ignore letter case and an open dialog with a language list below the
 * file list. The templates have to be registered before a dialog is made, because the constructor
 * builds its extra row from the one for the current UI language. A change in the list reaches the
 * dialog as a WM_COMMAND to the extra row, caught by the event filter. A pick by the user and a
 * guess made from the file path both end in the same chosen index, and after a pick guesses are
 * ignored.
 */
#include "editor/ui/filedialog_setcodepage.h"

#include "framework/controlnotification.h"
#include "framework/uilanguage.h"
#include "platform/ui/dialogcontrols.h"
#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"
#include "platform/ui/templatedialog.h"
#include "platform/ui/windowmessage.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kMaxLanguageBoxWidth = 250;
constexpr int kLanguageBoxHeight = 24;

// "*.twk" as "*.[tT][wW][kK]"; "*.*" as every file.
QString caseInsensitivePattern(const QString& pattern) {
    // As a glob "*.*" would miss names without a dot.
    if (pattern == QStringLiteral("*.*"))
        return QStringLiteral("*");
    QString glob;
    for (QChar c : pattern) {
        // Digits, signs and letters without case, such as kanji, are copied as they are.
        if (c.isLetter() && c.toLower() != c.toUpper())
            glob += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else
            glob += c;
    }
    return glob;
}

} // namespace

void GiveFileDialogButtonIds(QFileDialog& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    if (!buttons)
        return;
    // Other roles, such as help, keep the id they have.
    for (QAbstractButton* button : buttons->buttons()) {
        const QDialogButtonBox::ButtonRole role = buttons->buttonRole(button);
        if (role == QDialogButtonBox::AcceptRole)
            SetDlgCtrlID(button, IDOK);
        else if (role == QDialogButtonBox::RejectRole)
            SetDlgCtrlID(button, IDCANCEL);
    }
}

QString FileDialogFilter(const QString& label, const std::string& patterns) {
    QStringList globs;
    for (const QString& pattern :
         QString::fromStdString(patterns).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        globs << caseInsensitivePattern(pattern);
    // "Text" with "*.txt;*.twk" gives "Text (*.[tT][xX][tT] *.[tT][wW][kK])".
    // HideNameFilterDetails, set by both dialogs, keeps the bracketed part out of sight.
    return label + QStringLiteral(" (") + globs.join(QLatin1Char(' ')) + QLatin1Char(')');
}

FileDialog_SetCodePage::FileDialog_SetCodePage(const std::vector<std::string>& languages,
                                               QWidget* parent)
    : FileDialog(parent), languages_(languages) {
    setOption(QFileDialog::HideNameFilterDetails);
    GiveFileDialogButtonIds(*this);
    extra_ = new QWidget(this);
    // If the template cannot be built, languageBox_ stays null and the chosen index stays 0.
    if (BuildFromTemplate(*extra_, ResourceName(kTemplateId, GetUILanguage()), [](int) {})) {
        // A new last row across the whole width of Qt's own grid.
        if (auto* grid = qobject_cast<QGridLayout*>(layout()))
            grid->addWidget(extra_, grid->rowCount(), 0, 1, grid->columnCount());
        extra_->installEventFilter(this);
        OnInitDialog();
    }
}

bool FileDialog_SetCodePage::OnInitDialog() {
    // Looked up before the list is created, because both carry the same id.
    QWidget* placeholder = GetDlgItem(extra_, IDC_LANGUAGE);
    languageBox_ = new ComboBox_Led;
    languageBox_->Create(CBS_DROPDOWNLIST, QRect(0, 0, 100, kLanguageBoxHeight), extra_,
                         IDC_LANGUAGE);
    if (placeholder) {
        // The list takes the placeholder's position, between the label and the stretch.
        // replaceWidget() does not delete the old widget, so that follows.
        if (QLayout* row = extra_->layout())
            row->replaceWidget(placeholder, languageBox_);
        delete placeholder;
    }
    for (const std::string& language : languages_)
        languageBox_->AddString(language);
    // The Japanese label takes the list's font so that both look alike.
    if (GetUILanguage() == kUILanguageJapanese) {
        if (QWidget* label = GetDlgItem(extra_, IDC_LANGUAGE_LABEL))
            label->setFont(languageBox_->GetField()->font());
    }
    languageBox_->SetCurSel(0);
    const QSize ideal = languageBox_->GetIdealSize(kMaxLanguageBoxWidth);
    // At most 250 wide and at least 24 high: an ideal size of 300 by 20 becomes 250 by 24.
    languageBox_->setFixedSize(std::min(ideal.width(), kMaxLanguageBoxWidth),
                               std::max(ideal.height(), kLanguageBoxHeight));
    return true;
}

void FileDialog_SetCodePage::OnLanguageChanged() {
    chosenLanguage_ = languageBox_ ? languageBox_->GetCurSel() : 0;
    // From here on currentChanged no longer alters the choice.
    userChoseLanguage_ = true;
}

void FileDialog_SetCodePage::SetLanguageGuess(std::function<int(const std::string& path)> guess) {
    guess_ = std::move(guess);
    connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) {
        if (userChoseLanguage_ || !guess_ || !languageBox_)
            return;
        // The guess gets the path as bytes in the file system's encoding.
        const int index = guess_(QFile::encodeName(path).toStdString());
        // A negative result leaves the list alone, so a language guessed for an earlier file
        // stays.
        if (index >= 0) {
            languageBox_->SetCurSel(index);
            // Set directly, because OnLanguageChanged() would count the guess as the user's pick
            // and stop later guesses.
            chosenLanguage_ = index;
        }
    });
}

bool FileDialog_SetCodePage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == extra_ && event->type() == WindowMessageEvent::Type()) {
        const auto& message = static_cast<const WindowMessageEvent&>(*event);
        // The low word of wParam is the control's id, the high word its notification code.
        if (message.message() == WM_COMMAND && LOWORD(DWORD(message.wParam())) == IDC_LANGUAGE &&
            HIWORD(DWORD(message.wParam())) == CBN_SELCHANGE) {
            OnLanguageChanged();
            return true;
        }
    }
    return FileDialog::eventFilter(watched, event);
}

void FileDialog_SetCodePage::RegisterTemplates() {
    for (int language : {kUILanguageEnglish, kUILanguageJapanese}) {
        const bool japanese = language == kUILanguageJapanese;
        // The builder runs later, when a dialog is made, so it captures `japanese` by value.
        RegisterDialogTemplate(
            ResourceName(kTemplateId, language),
            {QString(), [japanese](QWidget& extra) {
                 auto* row = new QHBoxLayout(&extra);
                 row->setContentsMargins(0, 0, 0, 0);
                 row->addWidget(MakeControl<QLabel>(&extra, IDC_LANGUAGE_LABEL,
                                                    japanese ? QString::fromUtf8("言語：")
                                                             : QStringLiteral("Language:")));
                 // An empty widget that holds the place and the id until OnInitDialog() puts the
                 // list there.
                 auto* list = new QWidget(&extra);
                 SetDlgCtrlID(list, IDC_LANGUAGE);
                 row->addWidget(list);
                 row->addStretch();
             }});
    }
}
