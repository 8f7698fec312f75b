/*
 * Decides what a start of the program does: register, serve COM, or make the window.
 * InitApplicationInstance first lets the command line be handled, then makes sure the translation
 * engine is registered, and makes the application object only when COM did not start the program.
 * A second start finds the first one's window and brings it forward.
 */
#include "typing/vovurezoapp.h"

#include "engine/standinenginesetup.h"
#include "framework/apptemplatecommandline.h"
#include "framework/comserverstart.h"
#include "platform/ui/windowops.h"
#include "typing/keyrareg.h"
#include "typing/mainwindow.h"
#include "typing/vovurezoapplication.h"
#include "typing/vovurezopreffile.h"

#include <strings.h>

void MyCommandLineInfo::ParseParam(const std::string& parameter, bool flag, bool last) {
    // Handled here and not passed on, so the base class does not see the switch.
    if (strcasecmp(parameter.c_str(), "Startup") == 0) {
        startup = true;
        return;
    }
    CCommandLineInfo::ParseParam(parameter, flag, last);
}

VOVUrezoApp::VOVUrezoApp(int& argc, char** argv) : AppBase(argc, argv) {
    // A closed or hidden window must not end the program; its lifetime hangs on the module's lock
    // count instead.
    setQuitOnLastWindowClosed(false);
}

bool VOVUrezoApp::InitApplicationInstance() {
    try {
        // The registration stores the panel button's icon.
        if (AppTemplateCommandLine().HasSwitch("RegServer"))
            RegisterKeyraIcon();
        MyCommandLineInfo commandLine;
        if (!HandleCommandLine(module_, KeyraObjectMap(), commandLine, KeyraRegistration()))
            return false;
        EnsureTranslationEngineRegistered();
        // A COM start makes no object or window here; the class map given to HandleCommandLine
        // serves the clients.
        if (commandLine.m_bRunEmbedded || commandLine.m_bRunAutomated)
            return true;
        auto* application = new VOVUrezoApplication(true);
        application->RecreateWindow(nullptr);
        if (!commandLine.startup) {
            ::MainWindow::Get()->Prefs().SetLong("WindowPinned", 1);
            application->Select();
        }
        // The application object (and the window's reference to it) keeps
        // the program, not the user's start: closing a window that is not
        // resident gives that reference back and so ends the program.
        module_.Unlock();
        return true;
    } catch (...) {
        // No exception leaves this function; a failure while starting is reported as false.
        return false;
    }
}

HWND VOVUrezoApp::FindRunningInstanceWindow() {
    // A window in this process is preferred; otherwise the search goes by the instance tag kept in
    // the window's user data.
    if (::MainWindow* window = ::MainWindow::Get(); window && window->HasFrameWindow())
        return HwndOf(window);
    return FindWindowWithUserData(GetInstanceTag());
}

bool VOVUrezoApp::ActivateRunningInstance(HWND window) {
    // Written to the stored preferences, since the window may belong to another process whose
    // MainWindow cannot be reached from here.
    VOVUrezoPrefFile().SetLong("WindowPinned", 1);
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    return false;
}

void VOVUrezoApp::WinHelp(DWORD, UINT) {
    ShowHelpNamedLikeProgram(0);
}
