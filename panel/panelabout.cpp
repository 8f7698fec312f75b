/*
 * Completes the about box's text with the application version, centres it and ends it with IDOK on
 * a left click.
 */
#include "panel/panelabout.h"

#include "panel/panelresources.h"
#include "panel/paneltexts.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

PanelAboutDlg::PanelAboutDlg(QWidget* parent)
    : TemplateDialog(PanelTemplateName(IDD_ABOUTBOX), parent) {}

bool PanelAboutDlg::OnInitDialog() {
    if (QWidget* text = GetDlgItem(IDC_ABOUT_TEXT))
        SetWindowText(text, GetWindowText(text) + QStringLiteral(" (") +
                                QCoreApplication::applicationVersion() + QLatin1Char(')'));
    // The longer text may need more room, so the size is settled before the frame is measured for
    // centring.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place = frameGeometry();
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }
    return true;
}

void PanelAboutDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        EndDialog(IDOK);
}
