#include "editor/ui/caboutdlg.h"

#include "editor/ui/editorcommandids.h"
#include "editor/ui/editornames.h"
#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

CAboutDlg::CAboutDlg(QWidget* parent) : TemplateDialog(std::to_string(kTemplateId), parent) {}

bool CAboutDlg::OnInitDialog() {
    const QString version = QCoreApplication::applicationVersion();
    QWidget* name = GetDlgItem(IDC_PROGRAM_NAME);
    if (name && !version.isEmpty())
        SetWindowText(name,
                      GetWindowText(name) + QStringLiteral(" (") + version + QLatin1Char(')'));
    return true;
}

void CAboutDlg::RegisterTemplate() {
    const QString program = QStringFromAnsi(ProgramDisplayName());
    RegisterDialogTemplate(
        std::to_string(kTemplateId),
        {QStringLiteral("About ") + program, [program](QWidget& dialog) {
             auto* grid = new QGridLayout(&dialog);
             auto* icon = new QLabel(&dialog);
             icon->setPixmap(LoadIconResource(IDR_MAINFRAME).pixmap(32, 32));
             grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
             grid->addWidget(MakeControl<QLabel>(&dialog, IDC_PROGRAM_NAME, program), 0, 1);
             grid->addWidget(
                 new QLabel(QStringLiteral("A bilingual editor for machine translation."), &dialog),
                 1, 1);
             auto* ok = MakeControl<QPushButton>(&dialog, 1, QStringLiteral("OK"));
             ok->setDefault(true);
             grid->addWidget(ok, 0, 2, Qt::AlignTop);
         }});
}
