#include "settings/caboutdlg.h"

#include "framework/uilanguage.h"
#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"
#include "settings/settingsnames.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kIconId = 100;

void buildAbout(QWidget& dialog) {
    auto* grid = new QGridLayout(&dialog);
    auto* icon = new QLabel(&dialog);
    icon->setPixmap(LoadIconResource(kIconId).pixmap(32, 32));
    grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(MakeControl<QLabel>(&dialog, CAboutDlg::IDC_PROGRAM_NAME,
                                        QStringFromAnsi(SettingsDisplayName())),
                    0, 1);
    auto* ok = MakeControl<QPushButton>(&dialog, IDOK, QStringLiteral("OK"));
    ok->setDefault(true);
    grid->addWidget(ok, 0, 2, Qt::AlignTop);
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent)
    : TemplateDialog(ResourceName(kTemplateId, GetUILanguage()), parent) {}

void CAboutDlg::RegisterTemplates() {
    RegisterDialogTemplate(ResourceName(kTemplateId, kUILanguageEnglish),
                           {QStringLiteral("About Shared Options"), buildAbout});
    RegisterDialogTemplate(ResourceName(kTemplateId, kUILanguageJapanese),
                           {QString::fromUtf8("バージョン情報"), buildAbout});
}

bool CAboutDlg::OnInitDialog() {
    const QString version = QCoreApplication::applicationVersion();
    QWidget* name = GetDlgItem(IDC_PROGRAM_NAME);
    if (name && !version.isEmpty())
        SetWindowText(name,
                      GetWindowText(name) + QStringLiteral(" (") + version + QLatin1Char(')'));
    return true;
}
