#pragma once
// The application object every program with a window derives from: the
// start-up order the programs share, the idle tasks with their wake-up
// timer, help, and the exit sequence. The program names itself through its
// ApplicationInfo and supplies its own start in InitApplicationInstance.

#include "framework/idleowner.h"
#include "platform/ui/uiapplication.h"
#include "platform/win/sync.h"

#include <string>
#include <vector>

class AppBase : public UiApplication, public IdleOwner {
public:
    AppBase(int& argc, char** argv);
    ~AppBase() override;

    // The program's application object, or null.
    static AppBase* Instance();

    // Finds a running instance, settles the UI language from the shared
    // preferences, starts OLE, hands over to InitApplicationInstance, sets
    // the profile and recent files, leaves the system folder, tags the main
    // window. Any failure ends the start (false) without a message.
    bool InitInstance() override;
    // Suspends the class objects, then the program's exit, then the
    // platform's: 1 when either of the two gave nonzero.
    int ExitInstance() override;
    // The platform's idle work first, then the idle tasks; a failure is
    // reported and asks for more.
    bool OnIdle(LONG count) override;
    // A failure of a handler is reported and the pump goes on.
    bool PumpMessage(QObject* receiver, QEvent* event) override;
    // Help for the program: its help file in the UI language.
    virtual void WinHelp(DWORD data = 0, UINT command = 0);

    // The program's own start-up (frames, documents, its COM server start).
    virtual bool InitApplicationInstance() = 0;
    virtual int ExitApplicationInstance() { return 0; }
    // The program file's folder, ending with '/'.
    virtual std::string GetProgramFolder();
    // The program file's path without its extension; empty when it cannot
    // be had.
    std::string GetProgramBase();
    // folder + "Help_E" or "Help_J" by the UI language.
    virtual std::string GetHelpFileName(const std::string& folder);
    // Before the main window exists: the main window of another running
    // instance, found by its instance tag; afterwards: the program's own main
    // window. The base finds none, so any number of instances run.
    virtual HWND FindRunningInstanceWindow() { return nullptr; }
    // A number below 0x7fffffff made from GetAppName.
    virtual LONG GetInstanceTag();
    // Restores and raises the window; false, so that this start ends.
    virtual bool ActivateRunningInstance(HWND window);
    // Replaces the thread's COM message filter by a MyOleMessageFilter.
    virtual void InstallMessageFilter();

    class MyOleMessageFilter;

    bool RunIdleTasks() override;
    void AddIdleTask(Idler* task) override;
    void RemoveIdleTask(Idler* task) override;
    void RemoveAllIdleTasks() override;

    // The timer that wakes idle processing every period while the user does
    // nothing; changes only when the state does.
    void SetIdleTimer(bool on, UINT period);
    // Opens base + ".chm", else base + "/index.htm", with the desktop's viewer;
    // when neither opens, an alert says so. `data` (a topic) is not used.
    void ShowHelp(const std::string& base, DWORD data);
    // ShowHelp of the program file's path without its extension.
    void ShowHelpNamedLikeProgram(DWORD data);
    // Makes idle processing run soon: posts WM_KICKIDLE to the main window
    // unless one is still on its way. From any thread, while a main window
    // exists.
    static void PostKickIdle();
    // The same for a background worker's results, which change no command
    // (kKickIdleForResults).
    static void PostKickIdleForResults();
    // The same once `milliseconds` have passed (or earlier, when an earlier
    // kick is already due). User-interface thread.
    static void PostKickIdleAfter(UINT milliseconds);
    // PostKickIdleForResults once `milliseconds` have passed (or earlier, as
    // above). User-interface thread.
    static void PostKickIdleForResultsAfter(UINT milliseconds);

protected:
    // The COM steps of start and exit: joining COM in a single-threaded
    // apartment on the user-interface thread (false ends the start), and
    // suspending the class objects.
    virtual bool StartOle();
    virtual void SuspendClassObjects();

private:
    void setCurrentDirectoryIfSystem();

    std::vector<Idler*> idleTasks_;
    CRITICAL_SECTION idleSection_;
    UINT_PTR idleTimer_ = 0;
    QTimer kickTimer_;
    QTimer resultsKickTimer_;
};
