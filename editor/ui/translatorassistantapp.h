#pragma once
// The bilingual editor's application object: its start (COM server
// switches, document type, document manager and template, main frame, error
// window, the file named on the command line), its exit, the editor's
// exception report around the message loop and idle processing, opening a
// document that is already open, help, message boxes, and the commands the
// application answers (About, the options, New, Open, recent files, Help).

#include "editor/ui/startwarmup.h"
#include "framework/appbase.h"
#include "framework/appcommodule.h"
#include "framework/applicationinfo.h"
#include "platform/ui/commandlineinfo.h"

#include <functional>
#include <memory>

class MainFrame;
class View;
class VrTADocManager;

// StartWarmUp comes first, so that its thread starts before the application
// object is made.
class TranslatorAssistantApp : private StartWarmUp, public AppBase {
public:
    class MyDocTemplate;

    TranslatorAssistantApp(int& argc, char** argv);
    ~TranslatorAssistantApp() override;

    static TranslatorAssistantApp* Get();

    bool InitApplicationInstance() override;
    int ExitApplicationInstance() override;
    // The plain pump inside the editor's report: a failure is shown and the
    // loop goes on.
    bool PumpMessage(QObject* receiver, QEvent* event) override;
    // The base's idle work inside the editor's report; after a failure no
    // more idle time is asked for.
    bool OnIdle(LONG count) override;
    // Creation and paint failures as the platform handles them; any other
    // is shown and the program goes on.
    LRESULT ProcessWndProcException(UINT message) override;
    // A document whose file is the same file (symbolic links and ".."
    // resolved) is activated instead of being read again.
    Document* OpenDocumentFile(const std::string& path) override;
    // Captioned with the program's name in the UI language.
    int DoMessageBox(const std::string& text, UINT type, UINT helpId) override;
    // The help file named like the program file with the extension "chm".
    void WinHelp(DWORD data = 0, UINT command = 0) override;

    // What the template's document windows show (the views of the editor);
    // set before InitApplicationInstance.
    void SetViewFactory(std::function<View*()> makeView) { makeView_ = std::move(makeView); }
    MainFrame* GetMainFrame() const;
    AppComModule& Module() { return module_; }

    void OnAppAbout();
    void OnAppOptions();
    void OnSharedOptions();
    void OnOpenRecentFile(UINT id);

    // Shows the editor in front for a client of its COM object, making its
    // window first in a program started by COM.
    bool ShowForClient();

private:
    bool processShellCommand();
    // The document manager, the main frame and the windows beside it.
    bool createMainWindow();

    AppComModule module_;
    CCommandLineInfo commandLine_;
    std::unique_ptr<VrTADocManager> docManager_;
    std::function<View*()> makeView_;
};

// The editor's application information.
class TAAppInfo : public ApplicationInfo {
public:
    // The program's name in the UI language.
    std::string GetAppName() const override;
    // "QnTwinEdit".
    std::string GetRegistryAppName() const override;
    // None: alerts show the program's name.
    std::string GetAlertTitle() const override { return {}; }
};
