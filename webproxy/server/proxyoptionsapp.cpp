/*
 * Opens the options dialog as the program's main window and frees it once it finishes; a later
 * start looks for that window, first in this process and then by the instance tag.
 */
#include "webproxy/server/proxyoptionsapp.h"

#include "platform/ui/windowops.h"
#include "webproxy/server/proxyoptionsdialog.h"

ProxyOptionsApp::ProxyOptionsApp(int& argc, char** argv) : AppBase(argc, argv) {}

bool ProxyOptionsApp::InitApplicationInstance() {
    // Create builds the window from these templates, so they are registered first.
    ProxyOptionsDialog::RegisterTemplates();
    auto* window = new ProxyOptionsDialog;
    if (!window->Create()) {
        delete window;
        return false;
    }
    // OK and Cancel hide the window; the program ends with it.
    QObject::connect(window, &QDialog::finished, window, &QObject::deleteLater);
    SetMainWindow(window);
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

HWND ProxyOptionsApp::FindRunningInstanceWindow() {
    if (QWidget* window = MainWindow())
        return HwndOf(window);
    return FindWindowWithUserData(GetInstanceTag());
}
