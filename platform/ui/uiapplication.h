#pragma once
// The application object of a program with windows, in the manner of the
// class library's application: InitInstance, the message loop, ExitInstance;
// idle processing whenever the loop has nothing else to do; one main window.
//
// Idle processing: every message that arrives (input, window messages such
// as WM_KICKIDLE, posted thread messages) starts it again with count 0; it
// then calls OnIdle with a rising count, one call per turn of the loop, for
// as long as OnIdle asks for more. Nothing runs while a modal dialog is open
// (the dialog's own loop keeps no idle tasks), and what happens inside OnIdle
// does not start it again. A WM_KICKIDLE for results (kKickIdleForResults)
// starts it at count 1, leaving the commands as count 0 last set them, unless
// that was long enough ago for the user to see the difference; then a pass
// at count 0 follows once it is, so the commands catch up without a message.

#include "platform/ui/commands.h"
#include "platform/ui/hwnd.h"
#include "platform/ui/profile.h"
#include "platform/ui/recentfilelist.h"
#include "platform/win/wintypes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>

class Document;

class UiApplication : public QApplication, public CommandTarget {
public:
    UiApplication(int& argc, char** argv);
    ~UiApplication() override;

    static UiApplication* Instance();
    // The thread the application was made on, as GetCurrentThreadId gives it.
    static DWORD MainThreadId();

    // InitInstance; when it succeeds, the message loop; then ExitInstance,
    // whose result is the program's exit code. A failed start destroys the
    // main window.
    int Run();

    virtual bool InitInstance();
    // The base writes the recent-file list back and gives the exit code of
    // the loop (PostQuitMessage).
    virtual int ExitInstance();
    // The base updates the items of every window with a command route at
    // count 0 and asks for one more call; later counts ask for none.
    virtual bool OnIdle(LONG count);
    // Whether idle passes are still to run: work handed to the idle time
    // is done when they are not.
    bool IdlePending() const { return idlePending_; }
    // Idle processing runs again, as after a message.
    void KickIdle() { restartIdle(true); }
    // Delivers one event; the place where a program catches what handlers
    // throw. A platform exception (IsPlatformDocumentException) that a
    // window's handler lets out goes to ProcessWndProcException first.
    virtual bool PumpMessage(QObject* receiver, QEvent* event);
    // Called inside the catch block of a platform exception that a window's
    // handler of `message` (WM_COMMAND for a command, WM_PAINT for a paint)
    // let out; what the handler answers. The base drops a failed paint,
    // which would fail again at every repaint, and passes anything else on.
    virtual LRESULT ProcessWndProcException(UINT message);
    // Opens a file as a document through the document manager; null when
    // there is none or the file was not opened.
    virtual Document* OpenDocumentFile(const std::string& path);
    // Shows AfxMessageBox's box, captioned with the application's name; the
    // id of the button pressed. The help id is not used.
    virtual int DoMessageBox(const std::string& text, UINT type, UINT helpId);

    // The main window belongs to the application; its destruction ends the loop.
    QWidget* MainWindow() const { return mainWindow_; }
    void SetMainWindow(QWidget* window);
    // The main window's handle, readable from any thread; null without one.
    static HWND MainWindowHandle();
    // Posts WM_KICKIDLE with `kind` (0 or kKickIdleForResults) to the main
    // window unless one of that kind is still on its way: one brings idle
    // processing back as well as many. Any thread; nothing without a main window.
    static void PostKickIdle(WPARAM kind);

    // The profile lives under Software\<key>\<profile name>; the profile
    // name starts as the application's name.
    void SetRegistryKey(const std::string& key);
    AppProfile& Profile() { return profile_; }
    // Reads the recent-file list of that many places (none for 0).
    void LoadStdProfileSettings(int recentFiles);
    // Null until LoadStdProfileSettings made one.
    RecentFileList* RecentFiles() { return recentFiles_.get(); }

protected:
    bool notify(QObject* receiver, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool isMessage(const QEvent* event) const;
    void restartIdle(bool commandsMayChange);
    void runIdlePass();

    QPointer<QWidget> mainWindow_;
    QMetaObject::Connection mainWindowGone_;
    QTimer idlePass_;
    // Brings the commands up to date once a results kick left them behind.
    QTimer commandsCatchUp_;
    bool idlePending_ = false;
    bool inIdle_ = false;
    LONG idleCount_ = 0;
    QElapsedTimer sinceCommandUpdate_;
    int loopExitCode_ = 0;
    AppProfile profile_;
    std::unique_ptr<RecentFileList> recentFiles_;
};
