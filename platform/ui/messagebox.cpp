/*
 * Shows a modal Qt message box built from Windows-style type bits and answers with a Windows
 * button id. The low four bits of the type choose the buttons and the next four the icon.
 * AfxMessageBox hands the request to the application object when there is one; otherwise
 * ShowMessageBox builds the box itself, runs it and translates the clicked button back to its id.
 */
#include "platform/ui/messagebox.h"

#include "platform/ui/dialogcontrols.h"
#include "platform/ui/qtext.h"
#include "platform/ui/uiapplication.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <map>
#include <utility>
#include <vector>

namespace {

// The mask leaves only the icon bits: MB_YESNO | MB_ICONQUESTION is 0x24, which gives 0x20 and so
// Question.
QMessageBox::Icon IconOf(UINT type) {
    switch (type & 0xF0) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Pairs each Qt button with the id to answer, in the order they are added. A button type not
// listed gets a lone OK.
std::vector<std::pair<QMessageBox::StandardButton, int>> ButtonsOf(UINT type) {
    switch (type & 0xF) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNOCANCEL:
        return {
            {QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

} // namespace

int ShowMessageBox(const std::string& text, UINT type, const std::string& caption) {
    UiApplication* app = UiApplication::Instance();
    QMessageBox box(IconOf(type), QStringFromAnsi(caption), QStringFromAnsi(text),
                    QMessageBox::NoButton, app ? app->MainWindow() : nullptr);
    // Qt gives its text label this object name; if the lookup finds nothing, the box still works
    // but its text has no control id.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        SetDlgCtrlID(label, kMessageBoxTextId);
    std::map<QAbstractButton*, int> ids;
    for (auto [standard, id] : ButtonsOf(type)) {
        QPushButton* button = box.addButton(standard);
        SetDlgCtrlID(button, id);
        ids[button] = id;
    }
    const bool cancels = (type & 0xF) != MB_YESNO;
    box.exec();
    // clickedButton() is null when no button ended the box. Null is never a key here, so the
    // lookup fails and the fallback id is used.
    auto pressed = ids.find(box.clickedButton());
    if (pressed != ids.end())
        return pressed->second;
    return cancels ? IDCANCEL : IDNO;
}

int AfxMessageBox(const std::string& text, UINT type, UINT helpId) {
    if (UiApplication* app = UiApplication::Instance())
        return app->DoMessageBox(text, type, helpId);
    // The plain box has no use for helpId, and its caption is empty.
    return ShowMessageBox(text, type, {});
}
