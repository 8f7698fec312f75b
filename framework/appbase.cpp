/*
 * Runs the life of a windowed program: start-up, idle work, message pumping, help and exit.
 * InitInstance looks for a running instance, prepares translations and COM, then lets the derived
 * program start itself before the profile is set. Idle tasks sit in a list guarded by a critical
 * section, and OnIdle reaches them once the platform's own idle work is done. Kicks and the idle
 * timer post messages that bring idle processing round again. Exceptions from idle work and event
 * handlers are reported, while those of the start just end it.
 */
#include "framework/appbase.h"

#include "framework/alerts.h"
#include "framework/applicationinfo.h"
#include "framework/deferredfreeing.h"
#include "framework/localizedtext.h"
#include "framework/reportstandardexception.h"
#include "framework/uilanguage.h"
#include "platform/desktop/ownedwindowstacking.h"
#include "platform/ui/shell.h"
#include "platform/ui/timers.h"
#include "platform/ui/toolkittranslations.h"
#include "platform/ui/windowmessage.h"
#include "platform/ui/windowops.h"
#include "platform/win/directories.h"
#include "platform/win/module.h"
#include "platform/win/registeredmessage.h"

#include <algorithm>
#include <stdexcept>
#include <strings.h>

namespace {

constexpr size_t kReservedIdleTasks = 100;
constexpr int kRecentFiles = 10;
constexpr UINT kFolderBuffer = 4096;

ApplicationInfo& programInfo() {
    ApplicationInfo* info = ApplicationInfo::Get();
    if (!info)
        throw std::logic_error("the program has no application information");
    return *info;
}

// Each tick wakes the user-interface thread with a message that does
// nothing itself: its arrival runs idle processing again.
void idleTimerProc(HWND, UINT, UINT_PTR, DWORD) {
    static const UINT bogus = RegisterWindowMessageA("bogus");
    PostThreadMessage(UiApplication::MainThreadId(), bogus, 0, 0);
}

// An earlier kick already due stands.
void startKickTimer(QTimer& timer, UINT milliseconds) {
    // With 5 ms left, a request for 20 ms changes nothing; with 20 ms left, a request for 5 ms
    // restarts the timer at 5.
    if (!timer.isActive() || timer.remainingTime() > int(milliseconds))
        timer.start(int(milliseconds));
}

class IdleLock {
public:
    explicit IdleLock(CRITICAL_SECTION& section) : section_(section) {
        EnterCriticalSection(&section_);
    }
    ~IdleLock() { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION& section_;
};

// Qt's name of the UI language.
QString toolkitLanguage(LONG language) {
    switch (language) {
    case kUILanguageJapanese:
        return QStringLiteral("ja");
    case kUILanguageSpanish:
        return QStringLiteral("es");
    default:
        return QStringLiteral("en");
    }
}

} // namespace

AppBase::AppBase(int& argc, char** argv) : UiApplication(argc, argv) {
    KeepOwnedWindowsAbove();
    idleTasks_.reserve(kReservedIdleTasks);
    InitializeCriticalSection(&idleSection_);
    // Single shot: one request gives one kick, and isActive turns false once it has fired, so the
    // next request starts afresh.
    kickTimer_.setSingleShot(true);
    QObject::connect(&kickTimer_, &QTimer::timeout, [] { PostKickIdle(); });
    resultsKickTimer_.setSingleShot(true);
    // A few milliseconds late would cost a worker its lead.
    resultsKickTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&resultsKickTimer_, &QTimer::timeout, [] { PostKickIdleForResults(); });
}

AppBase::~AppBase() {
    DeferredFreeing::AppEnds(this);
    // The timer belongs to the thread, not to this object, and would go on ticking. The period
    // plays no part when switching off.
    SetIdleTimer(false, 3000);
    DeleteCriticalSection(&idleSection_);
}

AppBase* AppBase::Instance() {
    return dynamic_cast<AppBase*>(UiApplication::Instance());
}

bool AppBase::InitInstance() {
    try {
        if (HWND running = FindRunningInstanceWindow()) {
            // The base version always returns false; an override that returns true lets this start
            // go on beside the other instance.
            if (!ActivateRunningInstance(running))
                return false;
        }
        // The language was settled by the program's main (SettleUILanguage).
        UseToolkitTranslations(toolkitLanguage(GetUILanguage()));
        if (!StartOle())
            return false;
        InstallMessageFilter();
        if (!InitApplicationInstance())
            return false;
        // The program's own start has already run by now, so InitApplicationInstance can't rely on
        // the profile or the recent files set up here.
        SetRegistryKey("Varnel\\Quorin");
        Profile().SetProfileName(programInfo().GetRegistryAppName());
        LoadStdProfileSettings(kRecentFiles);
        setCurrentDirectoryIfSystem();
        // The same search as at the top, but now it should yield this program's own window. A null
        // result leaves nothing tagged.
        if (HWND own = FindRunningInstanceWindow())
            SetWindowLongPtrA(own, GWLP_USERDATA, GetInstanceTag());
        return true;
    } catch (...) {
        return false;
    }
}

void AppBase::setCurrentDirectoryIfSystem() {
    char current[MAX_PATH];
    char system[MAX_PATH];
    DWORD currentLength = GetCurrentDirectoryA(MAX_PATH, current);
    UINT systemLength = GetSystemDirectoryA(system, MAX_PATH);
    // A length of MAX_PATH or more means the buffer was too small and holds no usable path, so the
    // folder is left as it is.
    if (currentLength == 0 || currentLength >= MAX_PATH || systemLength == 0 ||
        systemLength >= MAX_PATH)
        return;
    char documents[MAX_PATH];
    if (SHGetSpecialFolderPathA(nullptr, documents, CSIDL_PERSONAL, FALSE) &&
        strcasecmp(current, system) == 0)
        SetCurrentDirectoryA(documents);
}

LONG AppBase::GetInstanceTag() {
    std::string name = programInfo().GetAppName();
    uint32_t sum = 0;
    for (size_t i = 0; i < name.size() && name[i] != '\0'; ++i) {
        // Sign extension makes bytes above 0x7f negative: 0xff adds -1, not 255.
        auto byte = uint32_t(int32_t(static_cast<signed char>(name[i])));
        // The shift starts again at 0 after 32 characters, and unsigned arithmetic wraps instead
        // of overflowing. "AB" gives 65 + (66 << 1) = 197.
        sum += byte << (i % 32);
    }
    // The remainder keeps the sign of the sum, so a tag can be negative.
    return int32_t(sum) % 2147483647;
}

bool AppBase::ActivateRunningInstance(HWND window) {
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
    return false;
}

int AppBase::ExitInstance() {
    SuspendClassObjects();
    int own = ExitApplicationInstance();
    int platform = UiApplication::ExitInstance();
    // What closed documents left is freed before the program ends.
    DeferredFreeing::FinishAll();
    // Both exits have run whatever the first one returned; their two codes are folded into 0 or 1.
    return own != 0 || platform != 0 ? 1 : 0;
}

bool AppBase::OnIdle(LONG count) {
    try {
        if (UiApplication::OnIdle(count))
            return true;
        return RunIdleTasks();
    } catch (...) {
        ReportStandardException();
        return true;
    }
}

bool AppBase::PumpMessage(QObject* receiver, QEvent* event) {
    try {
        return UiApplication::PumpMessage(receiver, event);
    } catch (...) {
        ReportStandardException();
        return true;
    }
}

bool AppBase::RunIdleTasks() {
    // The lock is held while the tasks work, so another thread's AddIdleTask waits until the whole
    // round is over.
    IdleLock lock(idleSection_);
    bool more = false;
    // The call stands before the || so that a task already asking for more doesn't stop the later
    // ones from running.
    for (Idler* task : idleTasks_)
        more = task->DoIdleWork() || more;
    return more;
}

void AppBase::AddIdleTask(Idler* task) {
    IdleLock lock(idleSection_);
    idleTasks_.push_back(task);
}

void AppBase::RemoveIdleTask(Idler* task) {
    IdleLock lock(idleSection_);
    auto found = std::find(idleTasks_.begin(), idleTasks_.end(), task);
    if (found != idleTasks_.end())
        idleTasks_.erase(found);
}

void AppBase::RemoveAllIdleTasks() {
    IdleLock lock(idleSection_);
    idleTasks_.clear();
}

void AppBase::SetIdleTimer(bool on, UINT period) {
    // Switching on a running timer keeps its old period; to change the period, switch it off
    // first.
    if (on == (idleTimer_ != 0))
        return;
    if (on) {
        idleTimer_ = SetTimer(nullptr, 0, period, idleTimerProc);
    } else {
        KillTimer(nullptr, idleTimer_);
        idleTimer_ = 0;
    }
}

void AppBase::PostKickIdle() {
    UiApplication::PostKickIdle(0);
}

void AppBase::PostKickIdleForResults() {
    UiApplication::PostKickIdle(kKickIdleForResults);
}

void AppBase::PostKickIdleAfter(UINT milliseconds) {
    if (AppBase* app = Instance())
        startKickTimer(app->kickTimer_, milliseconds);
}

void AppBase::PostKickIdleForResultsAfter(UINT milliseconds) {
    if (AppBase* app = Instance())
        startKickTimer(app->resultsKickTimer_, milliseconds);
}

std::string AppBase::GetProgramFolder() {
    char path[kFolderBuffer];
    if (GetModuleFileNameA(nullptr, path, kFolderBuffer) == 0)
        return {};
    std::string folder(path);
    // The + 1 keeps the slash: "/opt/q/prog" gives "/opt/q/". Without a slash rfind gives npos,
    // npos + 1 is 0 and the result is empty.
    return folder.substr(0, folder.rfind('/') + 1);
}

std::string AppBase::GetProgramBase() {
    char path[kFolderBuffer] = {};
    if (GetModuleFileNameA(nullptr, path, kFolderBuffer) == 0)
        return {};
    std::string program = path;
    const size_t slash = program.rfind('/');
    const size_t dot = program.rfind('.');
    // A dot counts only behind the last slash: "/opt/q.d/prog" stays whole, while
    // "/opt/q/prog.bin" loses ".bin".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        program.erase(dot);
    return program;
}

std::string AppBase::GetHelpFileName(const std::string& folder) {
    switch (GetUILanguage()) {
    case kUILanguageEnglish:
        return folder + "Help_E";
    case kUILanguageJapanese:
        return folder + "Help_J";
    default:
        return folder;
    }
}

void AppBase::WinHelp(DWORD, UINT) {
    ShowHelp(GetHelpFileName(GetProgramFolder()), 0);
}

void AppBase::ShowHelpNamedLikeProgram(DWORD data) {
    const std::string program = GetProgramBase();
    if (!program.empty())
        ShowHelp(program, data);
}

void AppBase::ShowHelp(const std::string& base, DWORD) {
    std::string helpFile = base + ".chm";
    // ShellExecute reports success by a value above 32; anything else falls through to the next
    // form of help.
    if (ShellExecuteA(nullptr, "open", helpFile.c_str(), nullptr, nullptr, SW_SHOWNORMAL) > 32)
        return;
    std::string index = base + "/index.htm";
    if (ShellExecuteA(nullptr, "open", index.c_str(), nullptr, nullptr, SW_SHOWNORMAL) > 32)
        return;
    std::string text = ByUILanguage(
        "The help file '%s' cannot be shown: it is not installed, or no program is installed to "
        "show it.",
        "ヘルプファイル '%s' を表示できません。インストールされていないか、表示するプログラムがあり"
        "ません。");
    ShowAlert(304, FillFormat(text, {helpFile}));
}
