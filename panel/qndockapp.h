#pragma once
// The operation panel's program: one panel per session (the named mutexes
// "QnDockShow", held while a start is decided, and "QnDock", held while the
// panel runs); a second start asks the running panel to show itself. With
// "Startup" the panel starts in the notification area only; started by COM
// it makes its window on the first Command.

#include "framework/appbase.h"
#include "framework/appcommodule.h"
#include "framework/applicationinfo.h"
#include "platform/desktop/namedmutex.h"
#include "platform/ui/commandlineinfo.h"

#include <memory>

class CMainFrame;

class QnDockApp : public AppBase {
public:
    QnDockApp(int& argc, char** argv);
    ~QnDockApp() override;

    bool InitApplicationInstance() override;
    void WinHelp(DWORD data = 0, UINT command = 0) override;

    // Makes the panel window when there is none; shows it unless `hidden`.
    // False when the panel cannot start.
    bool EnsurePanelWindow(bool hidden);

private:
    // Asks the running panel to show itself.
    static void showRunningPanel();

    AppComModule module_;
    CCommandLineInfo commandLine_;
    std::unique_ptr<NamedMutex> deciding_;
    std::unique_ptr<NamedMutex> running_;
    bool userControl_ = false;
};

class QnDockAppInfo : public ApplicationInfo {
public:
    std::string GetAppName() const override { return "QnDock"; }
    std::string GetRegistryAppName() const override { return "QnDock"; }
    std::string GetAlertTitle() const override { return {}; }
};
