/*
 * Lays out a program's about box and, when the dialog starts, adds the application's version to
 * the name shown. The two halves meet at the IDC_PROGRAM_NAME label, which BuildAboutBox makes and
 * OnInitDialog looks up.
 */
#include "framework/programaboutbox.h"

#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

bool ProgramAboutBox::OnInitDialog() {
    const QString version = QCoreApplication::applicationVersion();
    QWidget* name = GetDlgItem(IDC_PROGRAM_NAME);
    // A label "Name" and version 1.2 give "Name (1.2)"; without a version the name stays as it is,
    // with no empty brackets.
    if (name && !version.isEmpty())
        SetWindowText(name,
                      GetWindowText(name) + QStringLiteral(" (") + version + QLatin1Char(')'));
    return true;
}

void BuildAboutBox(QWidget& dialog, int iconId, const QString& program, const QString& notice) {
    auto* grid = new QGridLayout(&dialog);
    auto* icon = new QLabel(&dialog);
    icon->setPixmap(LoadIconResource(iconId).pixmap(32, 32));
    // The icon spans both rows, beside the name and the notice below it.
    grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(MakeControl<QLabel>(&dialog, ProgramAboutBox::IDC_PROGRAM_NAME, program), 0, 1);
    if (!notice.isEmpty())
        grid->addWidget(new QLabel(notice, &dialog), 1, 1);
    auto* ok = MakeControl<QPushButton>(&dialog, IDOK, QStringLiteral("OK"));
    ok->setDefault(true);
    grid->addWidget(ok, 0, 2, Qt::AlignTop);
}
