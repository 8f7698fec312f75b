#pragma once
// The typing translation program: a COM local server with one window.
// Started by the user it shows its window, pinned; started at log-on
// ("Startup") it stays hidden and waits for its hot key; started by COM it
// makes nothing until a client asks. A second start shows the running
// window and ends.

#include "framework/appbase.h"
#include "framework/appcommodule.h"
#include "platform/ui/commandlineinfo.h"

class VOVUrezoApp : public AppBase {
public:
    VOVUrezoApp(int& argc, char** argv);

    bool InitApplicationInstance() override;
    HWND FindRunningInstanceWindow() override;
    bool ActivateRunningInstance(HWND window) override;
    void WinHelp(DWORD data = 0, UINT command = 0) override;

private:
    AppComModule module_;
};

// The class library's command line with "Startup" (any case).
class MyCommandLineInfo : public CCommandLineInfo {
public:
    void ParseParam(const std::string& parameter, bool flag, bool last) override;
    bool startup = false;
};
