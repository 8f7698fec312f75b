/*
 * Builds dialogs from registered templates and sends their button clicks through one command
 * function. DoModal calls Create, which makes the controls and then calls OnCreate and
 * OnInitDialog, before Qt's modal loop starts. OK and Cancel pass from OnCommand through OnOK or
 * OnCancel to EndDialog.
 */
#include "platform/ui/templatedialog.h"

#include "platform/ui/resources.h"

#include <QAbstractButton>

bool BuildFromTemplate(QWidget& widget, const std::string& templateName,
                       std::function<void(int)> onCommand) {
    const DialogTemplate* dialog = FindDialogTemplate(templateName);
    if (!dialog)
        return false;
    MarkAsDialog(&widget);
    widget.setWindowTitle(dialog->caption);
    dialog->build(widget);
    for (QAbstractButton* button : widget.findChildren<QAbstractButton*>()) {
        // A button whose id is 0 counts as having none and sends no command.
        if (int id = GetDlgCtrlID(button))
            QObject::connect(button, &QAbstractButton::clicked, &widget,
                             [onCommand, id] { onCommand(id); });
    }
    return true;
}

TemplateDialog::TemplateDialog(std::string templateName, QWidget* parent)
    : QDialog(parent), templateName_(std::move(templateName)) {}

int TemplateDialog::DoModal() {
    if (!Create())
        return -1;
    return exec();
}

bool TemplateDialog::Create() {
    if (!BuildFromTemplate(*this, templateName_, [this](int id) { OnCommand(id); }))
        return false;
    OnCreate();
    OnInitDialog();
    return true;
}

void TemplateDialog::EndDialog(int result) {
    // This must be done(), not accept() or reject(): those are overridden to call OnCommand, which
    // would lead back here without end.
    done(result);
}

bool TemplateDialog::OnCommand(int id) {
    if (id == IDOK) {
        OnOK();
        return true;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}
