// The typing window's notification icon with its menu, its saved place, and
// the resident option that starts the program at log-on.

#include "typing/mainwindow.h"

#include "framework/storedwindowplace.h"
#include "framework/uilanguage.h"
#include "platform/desktop/windowplacement.h"
#include "platform/ui/resources.h"
#include "typing/keyraresources.h"
#include "typing/vovurezoinfo.h"
#include "windowparts/runappprefile.h"
#include "windowparts/trayicons.h"

#include <QCursor>
#include <QScreen>
#include <QTimer>

namespace {

constexpr char kProgramKey[] = "QnKeyra";
constexpr char kStartupArguments[] = " /Startup";
constexpr LONG kSavedPlace = 400;
constexpr int kSavedWidth = 100;
constexpr int kSavedHeight = 50;

} // namespace

void MainWindow::addTrayIcon() {
    AddTrayIcon(
        this, kTrayIconId, [this](UINT mouseMessage) { OnTrayNotify(mouseMessage); },
        LoadIconResource(kKeyraSmallIcon), kKeyraDisplayName);
}

void MainWindow::OnTrayNotify(UINT mouseMessage) {
    // Clicks do nothing while the settings sheet is up, before the frame exists, or while the
    // window is disabled, as it is under the engine's options editor.
    if (fDialogOpen || !fFrameCreated || !isEnabled())
        return;
    if (mouseMessage != kTrayLeftButtonDown && mouseMessage != kTrayRightButtonDown)
        return;
    // A hidden window is placed before it is shown, so it does not jump. A pinned one stays where
    // it was.
    if (!isVisible()) {
        if (!IsPinned())
            RestoreSavedPosition();
        showNormal();
    }
    Select();
    // The command is sent from the event loop, after this notification has returned.
    if (mouseMessage == kTrayRightButtonDown)
        QTimer::singleShot(0, this, [this] { Router().SendCommand(ID_TRAY_MENU); });
}

void MainWindow::ShowTrayMenu() {
    // Tested again here, since the state may have changed between the click and the command.
    if (fDialogOpen || !fFrameCreated || !isEnabled())
        return;
    ShowMenuResource(kTrayMenu, QCursor::pos());
}

void MainWindow::RestoreSavedPosition() {
    // The top decides whether there is a saved place at all: without it the frame is centred on
    // the screen and the other values are not read.
    const std::optional<LONG> top = ReadWindowCoordinate(fPrefs, "MainWindowTop");
    if (!top) {
        if (QScreen* screen = this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
        return;
    }
    // Left and width have defaults of their own. With only a top of 120 stored, the window goes to
    // (400, 120) at 100 by 50; the height is never read.
    const LONG left = ReadWindowCoordinate(fPrefs, "MainWindowLeft").value_or(kSavedPlace);
    const LONG width = ReadWindowExtent(fPrefs, "MainWindowWidth").value_or(kSavedWidth);
    resize(int(width), kSavedHeight);
    PlaceFrameOnScreen(*this, QPoint(int(left), int(*top)));
}

void MainWindow::ToggleResident() {
    // The preference and the log-on entry are both written from this one value, so they agree.
    const bool resident = !IsResident();
    fPrefs.SetLong("Resident", resident ? 1 : 0);
    SetRunEntry(kProgramKey, kStartupArguments, resident);
}
