/*
 * Starts, runs and ends the editor's process. InitApplicationInstance registers the resources and
 * the document type, lets the COM start act on the command line and installs the applet hooks;
 * then it either stops there, for a start by COM, or makes the window and carries out the shell
 * command. createMainWindow serves both that path and ShowForClient, so a program started by COM
 * has no document manager or frame until a client asks for the window. ExitApplicationInstance
 * takes back the hooks and handlers set on the way.
 */
#include "editor/ui/translatorassistantapp.h"

#include "editor/document/cpdfimporter.h"
#include "editor/document/translatorassistantdoc.h"
#include "editor/ui/appprefsdlg.h"
#include "editor/ui/caboutdlg.h"
#include "editor/ui/editorcommandids.h"
#include "editor/ui/editorexceptionreport.h"
#include "editor/ui/editornames.h"
#include "editor/ui/editorresources.h"
#include "editor/ui/filedialog_setcodepage.h"
#include "editor/ui/heapreuse.h"
#include "editor/ui/mainframe.h"
#include "editor/ui/mydoctemplate.h"
#include "editor/ui/opendocumentlookup.h"
#include "editor/ui/sentencepropertieswindow.h"
#include "editor/ui/translationassistantapplication.h"
#include "editor/ui/translatorassistantview.h"
#include "editor/ui/vrtadocmanager.h"
#include "engine/standinenginesetup.h"
#include "framework/comserverstart.h"
#include "framework/documenttype.h"
#include "framework/errorloggingwindow.h"
#include "framework/sharedsettingsopener.h"
#include "framework/uilanguage.h"
#include "framework/unicodemenu.h"
#include "platform/led/commandnames.h"
#include "platform/ui/dialogcontrols.h"
#include "platform/ui/mdichildwnd.h"
#include "platform/ui/procedurewindows.h"
#include "platform/ui/qtext.h"
#include "platform/ui/view.h"
#include "platform/ui/viewprinting.h"
#include "platform/ui/windowmessage.h"

namespace {

constexpr UINT kIdleTimerPeriod = 3000;
constexpr int kDocumentIcon = 129;
// Register the document type without asking when started with "RegServer".
constexpr int kRegisterMode = 3;

} // namespace

TranslatorAssistantApp::TranslatorAssistantApp(int& argc, char** argv) : AppBase(argc, argv) {
    KeepFreedMemoryForReuse();
    ApplicationMade();
    SetIdleTimer(true, kIdleTimerPeriod);
    CommandMap& commands = Commands();
    commands.OnCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    commands.OnCommand(ID_APP_OPTIONS, [this] { OnAppOptions(); });
    commands.OnCommand(ID_SHARED_OPTIONS, [this] { OnSharedOptions(); });
    commands.OnCommand(ID_HELP, [this] { WinHelp(); });
    commands.OnCommand(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(MainWindow()); });
    // docManager_ is null until createMainWindow has run; New and Open then do nothing.
    commands.OnCommand(ID_FILE_NEW, [this] {
        if (docManager_)
            docManager_->OnFileNew();
    });
    commands.OnCommand(ID_FILE_OPEN, [this] {
        if (docManager_)
            docManager_->OnFileOpen();
    });
    commands.OnCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST,
                            [this](UINT id) { OnOpenRecentFile(id); });
}

TranslatorAssistantApp::~TranslatorAssistantApp() {
    EndWarmUp();
    // Freed in the body, while the other members and both bases are still whole; left to itself it
    // would go after makeView_.
    docManager_.reset();
}

// Null when the running application is of another class, as the cast is checked at run time.
TranslatorAssistantApp* TranslatorAssistantApp::Get() {
    return dynamic_cast<TranslatorAssistantApp*>(UiApplication::Instance());
}

bool TranslatorAssistantApp::InitApplicationInstance() {
    try {
        RegisterEditorResources();
        RegisterDocumentType("QnTwinEdit.Document", DocumentTypeDisplayName(), ".twk",
                             kDocumentIcon, kRegisterMode);
        // A second editor the user starts, with a workspace to open, gets a
        // window of its own while the first one serves the clients.
        if (!HandleCommandLine(module_, TranslatorAssistantObjectMap(), commandLine_,
                               TranslatorAssistantRegistration(), WhenServedElsewhere::RunBeside))
            return false;
        // Has to come before the return for COM starts below: there the show hook is what leads to
        // a window.
        TranslationAssistantApplication::SetAppletHooks(
            {[this] { return ShowForClient(); },
             [this] { return MainWindow() ? HwndOf(MainWindow()) : nullptr; },
             [this] {
                 // Queued, so the client's Quit returns before the window closes. Qt drops the
                 // call if the frame is gone by the time it is due.
                 if (MainFrame* frame = GetMainFrame())
                     QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
             }});
        if (commandLine_.m_bRunEmbedded || commandLine_.m_bRunAutomated)
            return true;
        if (!createMainWindow())
            return false;
    } catch (...) {
        return false;
    }
    bool processed = false;
    try {
        // A workspace named on the command line may take a while to open:
        // the window shows first, with the share done in its title.
        if (commandLine_.m_nShellCommand == CCommandLineInfo::FileOpen)
            GetMainFrame()->BringToFront();
        processed = processShellCommand();
    } catch (...) {
        ReportEditorException();
        // An exception while opening is shown and counts as processed, so the user keeps the
        // window. A null document from OpenDocumentFile is different: it leaves this false and the
        // start fails.
        processed = true;
    }
    if (!processed)
        return false;
    try {
        GetMainFrame()->BringToFront();
    } catch (...) {
        return false;
    }
    return true;
}

bool TranslatorAssistantApp::ShowForClient() {
    try {
        // Only the call that makes the window opens a new document and takes the lock. Later calls
        // find the frame and just bring it forward, so three calls in a row add one lock, not
        // three.
        if (!GetMainFrame()) {
            if (!createMainWindow())
                return false;
            docManager_->OnFileNew();
            // The user has the editor now: it stays when the client lets go.
            AfxOleLockApp();
        }
        GetMainFrame()->BringToFront();
        return true;
    } catch (...) {
        ReportEditorException();
        return false;
    }
}

bool TranslatorAssistantApp::createMainWindow() {
    EnsureTranslationEngineRegistered();

    docManager_ = std::make_unique<VrTADocManager>();
    // Copied, so makeView_ still holds the factory should the window be made again. Without a
    // factory the documents open in the editor's ordinary view.
    std::function<View*()> makeView = makeView_;
    if (!makeView)
        makeView = [] { return new TranslatorAssistantView; };
    docManager_->AddDocTemplate(std::make_unique<MyDocTemplate>(std::move(makeView)));
    SetCommandNames(GetUILanguage() == kUILanguageJapanese ? JapaneseCommandNames()
                                                           : EnglishCommandNames());
    AppPrefsDlg::RegisterTemplates();
    FileDialog_SetCodePage::RegisterTemplates();
    CAboutDlg::RegisterTemplate();

    auto* frame = new MainFrame;
    // The frame becomes the main window only once it has loaded, so a failed one can be deleted
    // here with nothing set to point to it.
    if (!frame->LoadFrame(IDR_MAINFRAME)) {
        delete frame;
        return false;
    }
    SetMainWindow(frame);
    frame->DragAcceptFiles();
    SetEditorWindows(frame);
    // The frame is looked up at each click instead of being captured, so the handler holds no
    // pointer that could outlive it; without a frame no menu opens.
    TranslatorAssistantView::SetContextMenuHandler([](int x, int y) {
        if (MainFrame* main = MainFrame::Get())
            main->ShowContextMenu(x, y);
    });
    GetErrorLoggingWindow();
    StartPdfImporter();
    return true;
}

// Tells whether the start may go on: New needs a main window, Open needs its document, and the
// rest ask for nothing.
bool TranslatorAssistantApp::processShellCommand() {
    switch (commandLine_.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        docManager_->OnFileNew();
        return MainWindow() != nullptr;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(commandLine_.m_strFileName) != nullptr;
    case CCommandLineInfo::FileNothing:
        return true;
    }
    return true;
}

int TranslatorAssistantApp::ExitApplicationInstance() {
    // The hooks hold this object, so they go first: a client that calls during the exit gets a
    // failure or 0 instead of reaching windows being taken down.
    TranslationAssistantApplication::SetAppletHooks({});
    SetEditorWindows(nullptr);
    TranslatorAssistantView::SetContextMenuHandler(nullptr);
    SentencePropertiesWindow::Destroy();
    EndPdfImporter();
    return 0;
}

bool TranslatorAssistantApp::PumpMessage(QObject* receiver, QEvent* event) {
    try {
        return UiApplication::PumpMessage(receiver, event);
    } catch (...) {
        // The exception stops here because Qt does not support throwing through its event
        // dispatch; true counts the failed event as handled.
        ReportEditorException();
        return true;
    }
}

bool TranslatorAssistantApp::OnIdle(LONG count) {
    // Before a turn's work, which may write into the heap's newest room.
    AdviseLargePagesForNewHeapRoom();
    try {
        return AppBase::OnIdle(count);
    } catch (...) {
        ReportEditorException();
        return false;
    }
}

LRESULT TranslatorAssistantApp::ProcessWndProcException(UINT message) {
    // A message box for a failed paint could uncover the window and bring on the same paint again,
    // so these two stay with the base.
    if (message == WM_CREATE || message == WM_PAINT)
        return AppBase::ProcessWndProcException(message);
    return ReportEditorWndProcException(message);
}

Document* TranslatorAssistantApp::OpenDocumentFile(const std::string& path) {
    TranslatorAssistantDoc* document = FindOpenDocument(path);
    if (!document)
        return AppBase::OpenDocumentFile(path);
    // With several windows on the document the first view's comes forward; with none the document
    // is still returned, which tells callers such as OnOpenRecentFile that the path is open.
    if (!document->GetViews().empty()) {
        if (MDIChildWnd* frame = document->GetViews().front()->GetParentFrame())
            frame->ActivateFrame();
    }
    return document;
}

int TranslatorAssistantApp::DoMessageBox(const std::string& text, UINT type, UINT helpId) {
    // The application name is changed for as long as the box is up and put back on both ways out.
    // It belongs to the whole process, so other code that reads it meanwhile sees the display name
    // too.
    const QString saved = applicationName();
    setApplicationName(QStringFromAnsi(ProgramDisplayName()));
    try {
        const int answer = AppBase::DoMessageBox(text, type, helpId);
        setApplicationName(saved);
        return answer;
    } catch (...) {
        setApplicationName(saved);
        throw;
    }
}

void TranslatorAssistantApp::WinHelp(DWORD data, UINT) {
    ShowHelpNamedLikeProgram(data);
}

MainFrame* TranslatorAssistantApp::GetMainFrame() const {
    return dynamic_cast<MainFrame*>(MainWindow());
}

void TranslatorAssistantApp::OnAppAbout() {
    CAboutDlg about(MainWindow());
    about.DoModal();
}

void TranslatorAssistantApp::OnAppOptions() {
    AppPrefsDlg sheet(MainWindow());
    // Any answer but OK leaves the open documents' views alone.
    if (sheet.DoModal() != IDOK)
        return;
    for (TranslatorAssistantDoc* document : TranslatorAssistantDoc::AllDocuments())
        document->RefreshAllViews();
}

void TranslatorAssistantApp::OnSharedOptions() {
    OpenSharedSettings();
}

void TranslatorAssistantApp::OnOpenRecentFile(UINT id) {
    RecentFileList* recent = RecentFiles();
    // ID_FILE_MRU_FILE1 gives 0, the id after it 1. The subtraction is unsigned, so an id below
    // the range would wrap to a huge index and fail the size test as well.
    const size_t index = id - ID_FILE_MRU_FILE1;
    if (!recent || index >= recent->Files().size())
        return;
    // A copy, as opening a file may change the list and with it the string a reference would name.
    // An entry that does not open is dropped.
    const std::string path = recent->Files()[index];
    if (!OpenDocumentFile(path))
        recent->Remove(int(index));
}

std::string TAAppInfo::GetAppName() const {
    return ProgramDisplayName();
}

// Fixed, unlike the display name, so it stays the same in every UI language.
std::string TAAppInfo::GetRegistryAppName() const {
    return "QnTwinEdit";
}
