/*
 * Runs the start of the panel program and owns its window's creation. A start takes two mutexes in
 * a fixed order, handles the command line, then makes the window at once or, when COM started it,
 * leaves that to the callback given to CVeskPanel. Both paths end in EnsurePanelWindow, so the
 * frame is made in one place.
 */
#include "panel/qndockapp.h"

#include "framework/apptemplatecommandline.h"
#include "framework/comserverstart.h"
#include "panel/cmainframe.h"
#include "panel/cveskpanel.h"
#include "panel/panelresources.h"
#include "platform/com/activation.h"

QnDockApp::QnDockApp(int& argc, char** argv) : AppBase(argc, argv) {
    // The callback captures this object, so the destructor has to clear it.
    CVeskPanel::SetShowPanel([this] { return EnsurePanelWindow(false); });
}

QnDockApp::~QnDockApp() {
    CVeskPanel::SetShowPanel(nullptr);
}

bool QnDockApp::InitApplicationInstance() {
    RegisterPanelResources();
    const AppTemplateCommandLine switches;
    // Registering is done whether a panel runs or not.
    const bool registering = switches.HasSwitch("RegServer") || switches.HasSwitch("UnregServer");
    if (!registering) {
        deciding_ = NamedMutex::Acquire("QnDockShow");
        if (!deciding_)
            return false;
        running_ = NamedMutex::Acquire("QnDock");
        if (!running_) {
            showRunningPanel();
            return false;
        }
    }
    if (!HandleCommandLine(module_, PanelObjectMap(), commandLine_, PanelRegistration()))
        return false;
    SetRegistryKey("Varnel\\Quorin");
    if (!commandLine_.m_bRunEmbedded && !commandLine_.m_bRunAutomated &&
        !EnsurePanelWindow(switches.HasSwitch("Startup")))
        return false;
    // Released only now, so that a later start finds the outcome settled and can ask the running
    // panel.
    deciding_.reset();
    // running_ is null after a registering start, so HandleCommandLine must have returned false
    // for those switches.
    running_->KeepUntilExit();
    return true;
}

void QnDockApp::showRunningPanel() {
    ComPtr<IVeskPanel> panel;
    if (SUCCEEDED(CoCreateInstance(CLSID_CVeskPanel, nullptr, CLSCTX_LOCAL_SERVER,
                                   IidOf<IVeskPanel>, panel.putVoid())) &&
        panel)
        panel->Command(0, nullptr, nullptr);
}

bool QnDockApp::EnsurePanelWindow(bool hidden) {
    auto* frame = CMainFrame::Get();
    if (!frame) {
        frame = new CMainFrame;
        if (!frame->Create()) {
            delete frame;
            return false;
        }
        SetMainWindow(frame);
    }
    if (!hidden)
        frame->ShowPanel();
    // A client's Command puts the user in control: the panel stays when the
    // client lets go.
    if (!userControl_ && (commandLine_.m_bRunEmbedded || commandLine_.m_bRunAutomated)) {
        // Set before locking so that repeated Commands take one lock, not one each.
        userControl_ = true;
        AfxOleLockApp();
    }
    return true;
}

void QnDockApp::WinHelp(DWORD data, UINT) {
    ShowHelpNamedLikeProgram(data);
}
