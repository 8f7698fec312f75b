#pragma once
// The settings editor program: a COM local server of one class,
// QnSettingsDesk.Application. Started by COM it waits for calls; started by
// itself (once at a time) it opens the sheet as a client would, and ends
// when the sheet hides.

#include "framework/appbase.h"
#include "framework/appcommodule.h"
#include "framework/applicationinfo.h"

class CommonPreferencesEditorApp : public AppBase {
public:
    CommonPreferencesEditorApp(int& argc, char** argv);

    bool InitApplicationInstance() override;
    // The help file named like the program file with the extension "chm".
    void WinHelp(DWORD data = 0, UINT command = 0) override;

private:
    AppComModule module_;
};

// The settings editor's application information: "QnSettingsDesk", the
// framework's English and Japanese reports, no alert title of its own.
class CommonPreferencesEditorInfo : public ApplicationInfo {
public:
    std::string GetAppName() const override { return "QnSettingsDesk"; }
    std::string GetRegistryAppName() const override { return "QnSettingsDesk"; }
    std::string GetAlertTitle() const override { return {}; }
};

// The operation panel's entry of the editor, made and removed with the
// program's registration: HKEY_LOCAL_MACHINE\Software\Varnel\Quorin\Component
// \QnSettingsDesk.Application\Info0.
void RegisterPanelComponent();
void UnregisterPanelComponent();
