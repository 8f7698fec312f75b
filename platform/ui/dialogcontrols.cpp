/*
 * Gives plain Qt widgets the dialog functions of the platform: ids, lookup by id, texts and check
 * states. Ids and the dialog mark are kept as dynamic properties on the widgets, so no widget
 * class of its own is needed. The check state functions find their button through the id lookup,
 * which stops at widgets marked as dialogs; ids and marks must therefore be set before a lookup.
 */
#include "platform/ui/dialogcontrols.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <deque>

namespace {
constexpr const char* kControlIdProperty = "dlgCtrlId";
constexpr const char* kDialogProperty = "isDialog";
} // namespace

void SetDlgCtrlID(QWidget* control, int id) {
    control->setProperty(kControlIdProperty, id);
}

int GetDlgCtrlID(const QWidget* control) {
    // A property that was never set is an invalid QVariant, which toInt turns into 0.
    return control->property(kControlIdProperty).toInt();
}

QWidget* GetDlgItem(const QWidget* dialog, int id) {
    // Nearest first, and not into dialogs inside the dialog (the pages of a
    // sheet), whose controls are theirs.
    std::deque<const QObject*> pending{dialog};
    // Taking from the front and adding at the back searches level by level: a direct child with
    // the id wins over one inside a group box, whatever their order.
    while (!pending.empty()) {
        const QObject* parent = pending.front();
        pending.pop_front();
        for (QObject* child : parent->children()) {
            // Layouts and other plain objects are children too; this check is what makes the
            // static cast below valid.
            if (!child->isWidgetType())
                continue;
            auto* control = static_cast<QWidget*>(child);
            // Compared before the dialog test, so a nested dialog can itself be found by its id
            // although its controls are not searched.
            if (GetDlgCtrlID(control) == id)
                return control;
            if (!IsDialog(control))
                pending.push_back(control);
        }
    }
    return nullptr;
}

void MarkAsDialog(QWidget* dialog) {
    dialog->setProperty(kDialogProperty, true);
}

bool IsDialog(const QWidget* widget) {
    return widget->property(kDialogProperty).toBool();
}

// The window must not be null, since the last line uses it unchecked. The tested classes do not
// derive from each other, so the order of the tests does not matter.
QString GetWindowText(const QWidget* window) {
    if (auto* label = qobject_cast<const QLabel*>(window))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(window))
        return button->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(window))
        return edit->text();
    if (auto* group = qobject_cast<const QGroupBox*>(window))
        return group->title();
    return window->windowTitle();
}

// Chooses by the same classes as GetWindowText, so each text is written where that function reads
// it.
void SetWindowText(QWidget* window, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(window))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(window))
        button->setText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(window))
        edit->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(window))
        group->setTitle(text);
    else
        window->setWindowTitle(text);
}

UINT IsDlgButtonChecked(const QWidget* dialog, int id) {
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(dialog, id));
    // A missing control and one that is no button both leave the pointer null and count as
    // unchecked.
    return button && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

BOOL CheckDlgButton(QWidget* dialog, int id, UINT check) {
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(dialog, id));
    if (!button)
        return FALSE;
    // Any value other than BST_CHECKED clears the button.
    button->setChecked(check == BST_CHECKED);
    return TRUE;
}
