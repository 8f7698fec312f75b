/*
 * Fills an alert's placeholders as the dialog initialises, sizes and centres it, and picks its
 * owner window. The base class initialises first, then the arguments go into the control texts,
 * and the changed size calls for a second centring. RetitleAlertDlg runs that whole step before it
 * fills the caption.
 */
#include "framework/alertdlgs.h"

#include "platform/ui/qtext.h"
#include "platform/ui/uiapplication.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

QString replaceFirst(QString text, QLatin1String placeholder, const QString& by) {
    qsizetype at = text.indexOf(placeholder);
    if (at >= 0)
        text.replace(at, placeholder.size(), by);
    return text;
}

} // namespace

QWidget* AlertOwner(HWND owner) {
    if (owner)
        return WidgetOf(owner);
    UiApplication* app = UiApplication::Instance();
    QWidget* main = app ? app->MainWindow() : nullptr;
    // A hidden main window counts as no owner, and so does a missing application object.
    return main && main->isVisible() ? main : nullptr;
}

AlertDlgs::AlertDlgs(std::string templateName, QWidget* owner, std::string argument0,
                     std::string argument1)
    : AlertDlgs(std::move(templateName), owner, QStringFromAnsi(argument0),
                QStringFromAnsi(argument1)) {}

AlertDlgs::AlertDlgs(std::string templateName, QWidget* owner, QString argument0, QString argument1)
    : TemplateDialog(std::move(templateName), owner), argument0_(std::move(argument0)),
      argument1_(std::move(argument1)) {}

void AlertDlgs::OnCreate() {
    centreOnDesktop();
}

void AlertDlgs::centreOnDesktop() {
    // The size must be settled first, because rect() supplies the extent to be centred. On a
    // 1920x1080 screen at the origin the centre is (959, 539), so a 400x200 dialog moves to (760,
    // 440).
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = rect();
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }
}

bool AlertDlgs::OnInitDialog() {
    TemplateDialog::OnInitDialog();
    for (QWidget* control : findChildren<QWidget*>()) {
        // Widgets with the id 0 keep their text, placeholders included.
        if (GetDlgCtrlID(control) == 0)
            continue;
        QString text = GetWindowText(control);
        if (text.isEmpty())
            continue;
        text = replaceFirst(text, QLatin1String("^0"), argument0_);
        // This searches text that already holds argument 0, so a "^1" brought in by that argument
        // can be the one filled.
        text = replaceFirst(text, QLatin1String("^1"), argument1_);
        SetWindowText(control, text);
    }
    // The dialog grows with its texts: centre it again.
    centreOnDesktop();
    return true;
}

bool AlertDlgs::OnCommand(int id) {
    if (id == IDNO) {
        EndDialog(IDNO);
        return true;
    }
    return TemplateDialog::OnCommand(id);
}

RetitleAlertDlg::RetitleAlertDlg(std::string templateName, QWidget* owner,
                                 std::string captionArgument, QString argument0, QString argument1)
    : AlertDlgs(std::move(templateName), owner, std::move(argument0), std::move(argument1)),
      captionArgument_(std::move(captionArgument)) {}

bool RetitleAlertDlg::OnInitDialog() {
    AlertDlgs::OnInitDialog();
    setWindowTitle(
        replaceFirst(windowTitle(), QLatin1String("%s"), QStringFromAnsi(captionArgument_)));
    return true;
}
