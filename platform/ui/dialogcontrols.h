#pragma once
// Controls of dialogs by id, and their texts and check states, as the
// dialog functions of the platform give them.

#include "platform/win/wintypes.h"

#include <QString>

class QWidget;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDHELP = 9;

constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;

void SetDlgCtrlID(QWidget* control, int id);
// 0 for a control without an id.
int GetDlgCtrlID(const QWidget* control);
// The nearest control below the dialog with that id, or null; controls of a
// dialog inside it (a sheet's page) are not the dialog's own.
QWidget* GetDlgItem(const QWidget* dialog, int id);

// Dialogs built from templates are marked so.
void MarkAsDialog(QWidget* dialog);
bool IsDialog(const QWidget* widget);

// A control's text (label, button, edit field, group box) or a window's title.
QString GetWindowText(const QWidget* window);
void SetWindowText(QWidget* window, const QString& text);

UINT IsDlgButtonChecked(const QWidget* dialog, int id);
BOOL CheckDlgButton(QWidget* dialog, int id, UINT check);

// A control of type T (a QLabel, QPushButton, QCheckBox ...) with its id.
template <class T> T* MakeControl(QWidget* parent, int id, const QString& text) {
    auto* control = new T(text, parent);
    SetDlgCtrlID(control, id);
    return control;
}
