/*
 * Starts the program and decides what the user sees. Registration switches are dealt with first,
 * then the general command line, and a start on behalf of an automation client ends there without
 * opening a window. An ordinary start creates the application object, applies the stored
 * preferences and shows the window if they call for it. The remaining methods find a running
 * window by a tag in its user data and bring it forward.
 */
#include "quickwindow/snapraapp.h"

#include "engine/standinenginesetup.h"
#include "framework/apptemplatecommandline.h"
#include "framework/comserverstart.h"
#include "platform/com/hresultexception.h"
#include "platform/ui/windowops.h"
#include "quickwindow/mainwindow.h"
#include "quickwindow/snapraapplication.h"
#include "quickwindow/snaprapreffile.h"
#include "quickwindow/snaprareg.h"

#include <strings.h>

namespace {

constexpr UINT kIdleTimerPeriod = 3000;

// Drops at most one leading slash or dash and ignores case, so "/startup", "-Startup" and
// "STARTUP" all match.
bool isStartup(const std::string& parameter) {
    std::string name = parameter;
    if (!name.empty() && (name.front() == '/' || name.front() == '-'))
        name.erase(0, 1);
    return strcasecmp(name.c_str(), "Startup") == 0;
}

} // namespace

void MyCommandLineInfo::ParseParam(const std::string& parameter, bool flag, bool last) {
    if (isStartup(parameter)) {
        startup = true;
        // The base class never gets to see this parameter.
        return;
    }
    CCommandLineInfo::ParseParam(parameter, flag, last);
}

SnapraApp::SnapraApp(int& argc, char** argv) : AppBase(argc, argv) {
    // The event loop must outlive a closed window, since the program can go on as a resident or
    // for its clients.
    setQuitOnLastWindowClosed(false);
}

bool SnapraApp::InitApplicationInstance() {
    try {
        const AppTemplateCommandLine switches;
        // Unregistering wins when both switches are given.
        if (switches.HasSwitch("UnregServer"))
            UnregisterSnapraComponents();
        else if (switches.HasSwitch("RegServer"))
            RegisterSnapraComponents();
        MyCommandLineInfo commandLine;
        if (!HandleCommandLine(module_, SnapraObjectMap(), commandLine, SnapraRegistration()))
            return false;
        EnsureTranslationEngineRegistered();
        if (commandLine.m_bRunEmbedded || commandLine.m_bRunAutomated)
            return true;
        // Nobody holds the object until its window shows (or it becomes resident).
        auto* application = new SnapraApplication(true);
        ThrowIfFailed(application->put_ParentWindow(0));
        bool show = true;
        SnapraPrefFile prefs;
        // At startup the window shows only if both the hot key and the task bar icon are off. The
        // icon counts as on when its setting is absent, so the window then stays hidden.
        if (commandLine.startup)
            show = !prefs.GetBoolOr("UseHotKey", false) && !prefs.GetBoolOr("TaskBarIcon", true);
        if (prefs.GetLongOr("ResidentCommand", 0) != 0)
            application->SetResident(true, false, true);
        if (show)
            application->Select();
        SetIdleTimer(true, kIdleTimerPeriod);
        return true;
    } catch (...) {
        return false;
    }
}

HWND SnapraApp::FindRunningInstanceWindow() {
    // A window of this process is preferred; the search by tag finds only windows that
    // TagMainWindow has marked.
    if (::MainWindow* window = ::MainWindow::Get(); window && window->HasFrameWindow())
        return HwndOf(window);
    return FindWindowWithUserData(GetInstanceTag());
}

bool SnapraApp::ActivateRunningInstance(HWND window) {
    // Showing it normally also restores a minimized window, which coming to the foreground alone
    // would not do.
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    return false;
}

void SnapraApp::TagMainWindow(HWND window) {
    if (AppBase* app = AppBase::Instance(); app && window)
        SetWindowLongPtrA(window, GWLP_USERDATA, app->GetInstanceTag());
}

void SnapraApp::WinHelp(DWORD, UINT) {
    ShowProgramHelp();
}
