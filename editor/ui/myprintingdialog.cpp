/*
 * Shows the progress of a print job in a window that does not block its caller. The constructor
 * picks the template's name by the UI language and sees that the templates are registered; Create
 * then builds the controls, fills them and shows the window. SetPage writes to a control that
 * Create builds, so Create must come first. The port line is worked out apart, by the static
 * PortLine, and reaches Create as finished text.
 */
#include "editor/ui/myprintingdialog.h"

#include "framework/uilanguage.h"
#include "platform/ui/resources.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {

bool Japanese() {
    return GetUILanguage() == kUILanguageJapanese;
}

} // namespace

MyPrintingDialog::MyPrintingDialog(QWidget* parent)
    : TemplateDialog(ResourceName(kTemplateId, GetUILanguage()), parent) {
    // The base class has already taken the name, but the controls are not built from the template
    // until Create, so registering now is early enough.
    RegisterTemplates();
}

void MyPrintingDialog::RegisterTemplates() {
    // The loop below registers both languages, so the English one answers for both.
    if (FindDialogTemplate(ResourceName(kTemplateId, kUILanguageEnglish)) != nullptr) {
        return;
    }
    for (LONG language : {kUILanguageEnglish, kUILanguageJapanese}) {
        const bool japanese = language == kUILanguageJapanese;
        // The builder runs after this loop has ended, so it holds the language flag by value.
        RegisterDialogTemplate(
            ResourceName(kTemplateId, language),
            {QString(), [japanese](QWidget& dialog) {
                 auto* column = new QVBoxLayout(&dialog);
                 column->addWidget(
                     new QLabel(japanese ? QString::fromUtf8("印刷中") : QStringLiteral("Printing"),
                                &dialog),
                     0, Qt::AlignHCenter);
                 for (int id : {IDC_DOCUMENT, IDC_PRINTER, IDC_PORT, IDC_PAGE}) {
                     column->addWidget(MakeControl<QLabel>(&dialog, id, QString()), 0,
                                       Qt::AlignHCenter);
                 }
                 column->addWidget(MakeControl<QPushButton>(&dialog, IDCANCEL,
                                                            japanese
                                                                ? QString::fromUtf8("キャンセル")
                                                                : QStringLiteral("Cancel")),
                                   0, Qt::AlignHCenter);
             }});
    }
}

void MyPrintingDialog::Create(const QString& title, const QString& printer, const QString& portLine,
                              QWidget* over) {
    BuildFromTemplate(*this, TemplateName(), [this](int id) { OnCommand(id); });
    setWindowTitle(QCoreApplication::applicationName());
    SetWindowText(GetDlgItem(IDC_DOCUMENT), title);
    SetWindowText(GetDlgItem(IDC_PRINTER), printer);
    SetWindowText(GetDlgItem(IDC_PORT), portLine);
    adjustSize();
    const QRect area = over != nullptr       ? over->geometry()
                       : screen() != nullptr ? screen()->availableGeometry()
                                             : QRect();
    // With neither a window nor a screen the rectangle is invalid and the dialog is not moved.
    if (area.isValid()) {
        move(area.center() - rect().center());
    }
    if (over != nullptr && over->windowHandle() != nullptr) {
        // Asking for the id creates the native window; before that, windowHandle() can be null for
        // a dialog not yet shown.
        winId();
        windowHandle()->setTransientParent(over->windowHandle());
    }
    show();
}

void MyPrintingDialog::SetPage(unsigned page) {
    const QString text = Japanese() ? QString::fromUtf8("%1 ページ") : QStringLiteral("Page %1");
    SetWindowText(GetDlgItem(IDC_PAGE), text.arg(page));
}

QString MyPrintingDialog::PortLine(const QString& port, const QString& outputFile) {
    // A file name wins over the port: "lp0" with "/tmp/out.pdf" gives "to /tmp/out.pdf".
    if (!outputFile.isEmpty()) {
        return (Japanese() ? QString::fromUtf8("%1 へ") : QStringLiteral("to %1")).arg(outputFile);
    }
    return (Japanese() ? QString::fromUtf8("%1 を使用") : QStringLiteral("on %1")).arg(port);
}
