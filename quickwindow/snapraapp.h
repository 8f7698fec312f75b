#pragma once
// The quick translation program: a COM local server with one window. Started
// by the user it shows its window; started at log-on ("Startup") it stays
// hidden while the hot key or the tray icon can bring it; started by COM it
// shows nothing until a client asks. A second start shows the running
// window and ends.

#include "framework/appbase.h"
#include "framework/appcommodule.h"
#include "platform/ui/commandlineinfo.h"

class SnapraApp : public AppBase {
public:
    SnapraApp(int& argc, char** argv);

    bool InitApplicationInstance() override;
    HWND FindRunningInstanceWindow() override;
    // Shows the running window normally, even when it was hidden.
    bool ActivateRunningInstance(HWND window) override;
    // The help file named like the program with the extension "chm".
    void WinHelp(DWORD data = 0, UINT command = 0) override;

    // Marks the window as the program's for a second start to find.
    static void TagMainWindow(HWND window);

private:
    AppComModule module_;
};

// The class library's command line with "Startup" (any case, with or
// without a leading slash or dash).
class MyCommandLineInfo : public CCommandLineInfo {
public:
    void ParseParam(const std::string& parameter, bool flag, bool last) override;
    bool startup = false;
};
