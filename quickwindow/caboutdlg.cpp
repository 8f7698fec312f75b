#include "quickwindow/caboutdlg.h"

#include "platform/ui/resources.h"
#include "quickwindow/snaprainfo.h"
#include "quickwindow/snapraresources.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

void registerTemplate() {
    RegisterDialogTemplate(
        std::to_string(CAboutDlg::kDialog),
        {QString::fromUtf8("バージョン情報"), [](QWidget& dialog) {
             auto* grid = new QGridLayout(&dialog);
             auto* icon = new QLabel(&dialog);
             icon->setPixmap(LoadIconResource(kBigIcon).pixmap(32, 32));
             grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
             grid->addWidget(MakeControl<QLabel>(&dialog, CAboutDlg::kNameControl,
                                                 QString::fromLatin1(kSnapraDisplayName)),
                             0, 1);
             grid->addWidget(new QLabel(QStringLiteral("Translates what you type, paste or "
                                                       "drop, as you go."),
                                        &dialog),
                             1, 1);
             auto* ok = MakeControl<QPushButton>(&dialog, IDOK, QStringLiteral("OK"));
             ok->setDefault(true);
             grid->addWidget(ok, 0, 2, Qt::AlignTop);
         }});
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : TemplateDialog(std::to_string(kDialog), parent) {
    registerTemplate();
}

bool CAboutDlg::OnInitDialog() {
    const QString version = QCoreApplication::applicationVersion();
    QWidget* name = GetDlgItem(kNameControl);
    if (name && !version.isEmpty())
        SetWindowText(name,
                      GetWindowText(name) + QStringLiteral(" (") + version + QLatin1Char(')'));
    return true;
}
