#include "quickwindow/sourceoptionspage.h"

#include "framework/checkboxpref.h"
#include "platform/ui/resources.h"
#include "quickwindow/optionpagelayout.h"
#include "quickwindow/snaprapreffile.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace {

struct Captions {
    const char* title;
    const char* fromClipboard;
    const char* autoTranslate;
    const char* bringToFront;
    const char* pause;
};

constexpr Captions kCaptions[] = {
    {"Source", "Source text automatically comes from the &clipboard",
     "Automatically &translate source text on the fly",
     "&Bring Snapra window to front when translating clipboard",
     "ms without typing before translation starts (500 - 5000 ms)"},
    {"入力", "クリップボードの内容を自動的に原文ウィンドウに入力する(&C)",
     "入力されたテキストを自動的に翻訳開始する(&T)",
     "クリップボード翻訳時にクイック翻訳ウィンドウを前面に表示する(&B)",
     "msの間入力がなければ翻訳を開始する（500～5000ms）"},
    {"Texto de origen", "Texto de origen viene automáticamente del &portapapeles",
     "&Traducir automáticamente el texto de origen al escribir",
     "T&raer la ventana ZtSnapra al frente al traducir el portapapeles",
     "ms sin escribir antes de empezar a traducir (500 - 5000 ms)"}};

} // namespace

void SourceOptionsPage::RegisterTemplates() {
    for (int language = 0; language < 3; ++language) {
        const Captions& text = kCaptions[language];
        // The Japanese form stands the bring-to-front box under the
        // clipboard box it depends on.
        const bool japanese = language == 1;
        RegisterDialogTemplate(
            ResourceName(kTemplateId, language),
            {QString::fromUtf8(text.title), [text, japanese](QWidget& page) {
                 auto t = [](const char* caption) { return QString::fromUtf8(caption); };
                 const OptionRow clipboard{IDC_FROM_CLIPBOARD, t(text.fromClipboard), false};
                 const OptionRow automatic{IDC_AUTO_TRANSLATE, t(text.autoTranslate), false};
                 const OptionRow front{IDC_BRING_TO_FRONT, t(text.bringToFront), japanese};
                 QGridLayout* grid =
                     LayOutCheckBoxes(page, japanese ? std::vector{clipboard, front, automatic}
                                                     : std::vector{clipboard, automatic, front});
                 auto* line = new QHBoxLayout;
                 auto* pause = MakeControl<QLineEdit>(&page, IDC_PAUSE, QString());
                 pause->setValidator(new QRegularExpressionValidator(
                     QRegularExpression(QStringLiteral("[0-9]{0,9}")), pause));
                 pause->setFixedWidth(pause->fontMetrics().averageCharWidth() * 8);
                 line->addWidget(pause);
                 line->addWidget(MakeControl<QLabel>(&page, IDC_PAUSE_TEXT, t(text.pause)), 1);
                 const int row = grid->rowCount();
                 grid->addLayout(line, row, 1, 1, 2);
                 grid->setRowStretch(row + 1, 1);
             }});
    }
}

long SourceOptionsPage::PauseOfText(const QString& text) {
    bool ok = false;
    const long long number = text.trimmed().toLongLong(&ok);
    return long(std::clamp<long long>(ok ? number : 0, kShortestPause, kLongestPause));
}

void SourceOptionsPage::LoadFromPrefs() {
    SnapraPrefFile prefs;
    LoadCheckBoxFromPref(this, prefs, "SrcFromClipboard", IDC_FROM_CLIPBOARD, false, false);
    LoadCheckBoxFromPref(this, prefs, "AutoTranslate", IDC_AUTO_TRANSLATE, true, false);
    LoadCheckBoxFromPref(this, prefs, "BringAppToFrontWhenXlateCompletes", IDC_BRING_TO_FRONT, true,
                         false);
    if (!fPause) {
        fPause = dynamic_cast<QLineEdit*>(GetDlgItem(IDC_PAUSE));
        if (fPause)
            fPause->setText(QString::number(prefs.GetTypingPause()));
    }
    if (!fPauseText)
        fPauseText = GetDlgItem(IDC_PAUSE_TEXT);
}

void SourceOptionsPage::SaveToPrefs() {
    SnapraPrefFile prefs;
    SaveCheckBoxToPref(this, prefs, "SrcFromClipboard", IDC_FROM_CLIPBOARD);
    SaveCheckBoxToPref(this, prefs, "BringAppToFrontWhenXlateCompletes", IDC_BRING_TO_FRONT);
    SaveCheckBoxToPref(this, prefs, "AutoTranslate", IDC_AUTO_TRANSLATE);
    if (fPause)
        prefs.SetLong("TickCount", PauseOfText(fPause->text()));
}

void SourceOptionsPage::UpdateControlStates() {
    PropertyPageBase::UpdateControlStates();
    if (QWidget* front = GetDlgItem(IDC_BRING_TO_FRONT))
        front->setEnabled(IsDlgButtonChecked(this, IDC_FROM_CLIPBOARD) == BST_CHECKED);
    const bool automatic = IsDlgButtonChecked(this, IDC_AUTO_TRANSLATE) == BST_CHECKED;
    for (QWidget* control : {static_cast<QWidget*>(fPause), fPauseText})
        if (control)
            control->setEnabled(automatic);
}

bool SourceOptionsPage::OnCommand(int id) {
    if (id != IDC_FROM_CLIPBOARD && id != IDC_AUTO_TRANSLATE)
        return false;
    UpdateControlStates();
    return true;
}
