/*
 * Turns COM calls into work on the one MainWindow that all objects of this class share through
 * MainWindow::Get(). Getters look that window up and make none. Setters go through window(), which
 * makes a window but no frame, so that a client can set options or a parent first. Showing,
 * selecting and Command go through shownWindow(), which adds a frame where none exists. Each
 * object also holds module locks for its lifetime, and the destructor uses the remaining count to
 * decide whether the window goes too.
 */
#include "quickwindow/snapraapplication.h"

#include "platform/com/combstr.h"
#include "quickwindow/mainwindow.h"
#include "quickwindow/snapraapp.h"
#include "windowparts/runappprefile.h"

namespace {

// Names the log-on start entry both when SetResident looks for it and when it changes it, so the
// two have to use the same key.
constexpr char kProgramKey[] = "QnSnapra";
constexpr char kStartupArguments[] = " /Startup";

} // namespace

SnapraApplication::SnapraApplication(bool makeWindow)
    : TranslationWindowApplication(u"QnSnapra.Application",
                                   u"The quick translation window could not do that.") {
    // The test keeps the program to one window: a further object made with `makeWindow` uses the
    // existing one. No frame is created here; that waits for shownWindow() or put_ParentWindow.
    if (makeWindow && !MainWindow::Get()) {
        auto* window = new MainWindow(this, true);
        if (UiApplication* app = UiApplication::Instance())
            app->SetMainWindow(window);
    }
    // The destructor gives back exactly these two locks. Change both places together, or the count
    // it tests before deleting the window no longer comes out right.
    AfxOleLockApp();
    AfxOleLockApp();
}

SnapraApplication::~SnapraApplication() {
    AfxOleUnlockApp();
    AfxOleUnlockApp();
    // The count is read after this object's own two unlocks, so only other holders still show in
    // it. With a single object and no other locks it goes from 2 to 0 and the window is deleted;
    // with two objects it goes from 4 to 2 and the window stays.
    AppComModule* module = AppComModule::Current();
    MainWindow* window = MainWindow::Get();
    if (!window)
        return;
    // A window that outlives this object must not keep a pointer to it. A window that belongs to
    // another object keeps its link.
    if (window->GetApplication() == this)
        window->SetApplication(nullptr);
    // deleteLater leaves the deletion to the event loop, so the window is not destroyed under a
    // call of its own that may have led here.
    if (!module || module->GetLockCount() == 0)
        window->deleteLater();
}

MainWindow& SnapraApplication::window() {
    if (MainWindow* existing = MainWindow::Get())
        return *existing;
    auto* made = new MainWindow(this, false);
    if (UiApplication* app = UiApplication::Instance())
        app->SetMainWindow(made);
    return *made;
}

MainWindow& SnapraApplication::shownWindow() {
    MainWindow& main = window();
    // An existing frame is kept, including one that put_ParentWindow placed in a client's window.
    // The tag goes on the window handle, so it follows directly after the frame is made.
    if (!main.HasFrameWindow()) {
        main.CreateFrameWindow(nullptr);
        SnapraApp::TagMainWindow(HwndOf(&main));
    }
    return main;
}

// The result is set to 0 before the work starts, so the caller gets a defined value both without a
// window and when the getter throws. The flag is normalised to exactly 0 or 1.
template <class Getter> HRESULT SnapraApplication::getBool(LONG* out, Getter getter) {
    if (!out)
        return E_POINTER;
    *out = 0;
    return call([&] {
        if (MainWindow* main = MainWindow::Get())
            *out = getter(*main) ? 1 : 0;
    });
}

// detach() hands the string over to the caller, who frees it, as COM requires for a returned BSTR.
// Without a window the result is made from an empty text.
template <class Getter> HRESULT SnapraApplication::getText(BSTR* out, Getter getter) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return call([&] {
        MainWindow* main = MainWindow::Get();
        *out = ComBstr(main ? getter(*main) : std::u16string()).detach();
    });
}

template <class Getter> HRESULT SnapraApplication::getLong(LONG* out, Getter getter) {
    if (!out)
        return E_POINTER;
    *out = 0;
    return call([&] {
        if (MainWindow* main = MainWindow::Get())
            *out = getter(*main);
    });
}

// Any nonzero value counts as true, so -1, the automation True, works like 1. With `apply` the
// display settings are applied after the setter has run, so they include the new value.
template <class Setter> HRESULT SnapraApplication::putBool(LONG value, Setter setter, bool apply) {
    return call([&] {
        MainWindow& main = window();
        setter(main, value != 0);
        if (apply)
            main.ApplyDisplaySettings();
    });
}

HRESULT SnapraApplication::show() {
    return put_WindowVisible(1);
}

HRESULT SnapraApplication::SetSourceText(BSTR text) {
    return put_SourceText(text);
}

HRESULT SnapraApplication::GetTranslatedText(BSTR* text) {
    return get_TranslatedText(text);
}

HRESULT SnapraApplication::Select() {
    return call([&] { shownWindow().BringToFront(); });
}

HRESULT SnapraApplication::get_WindowVisible(LONG* visible) {
    if (!visible)
        return E_POINTER;
    // No window, a window without a frame and a hidden window all answer 0, and asking never makes
    // a window.
    MainWindow* main = MainWindow::Get();
    *visible = main && main->HasFrameWindow() && main->isVisible() ? 1 : 0;
    return S_OK;
}

HRESULT SnapraApplication::put_WindowVisible(LONG visible) {
    return call([&] {
        // Only showing may make the window and its frame. Hiding when there is no window does
        // nothing and succeeds.
        if (visible)
            shownWindow().show();
        else if (MainWindow* main = MainWindow::Get())
            main->hide();
    });
}

HRESULT SnapraApplication::get_WindowTitle(BSTR* title) {
    return getText(title, [](MainWindow& main) { return WideOfAnsi(main.GetWindowTitle()); });
}

HRESULT SnapraApplication::get_SourceText(BSTR* text) {
    return getText(text, [](MainWindow& main) { return main.GetSourceText(); });
}

HRESULT SnapraApplication::get_TranslatedText(BSTR* text) {
    return getText(text, [](MainWindow& main) { return main.GetTranslatedText(); });
}

HRESULT SnapraApplication::get_ClipboardObserverMode(LONG* observing) {
    return getBool(observing, [](MainWindow& main) { return main.GetSrcFromClipboard(); });
}

HRESULT SnapraApplication::put_ClipboardObserverMode(LONG observing) {
    return putBool(
        observing, [](MainWindow& main, bool on) { main.SetSrcFromClipboard(on); }, true);
}

HRESULT SnapraApplication::get_StatusBarShown(LONG* shown) {
    return getBool(shown, [](MainWindow& main) { return main.GetShowStatusBar(); });
}

HRESULT SnapraApplication::put_StatusBarShown(LONG shown) {
    return putBool(
        shown, [](MainWindow& main, bool on) { main.SetShowStatusBar(on); }, true);
}

HRESULT SnapraApplication::get_ParentWindow(LONG* parent) {
    if (!parent)
        return E_POINTER;
    MainWindow* main = MainWindow::Get();
    *parent = main && main->HasFrameWindow() ? HwndToLong(main->GetParentHandle()) : 0;
    return S_OK;
}

HRESULT SnapraApplication::put_ParentWindow(LONG parent) {
    return call([&] {
        // Uses window() and not shownWindow(), which would first give a new window a frame without
        // a parent. The frame made here is tagged like the one in shownWindow().
        MainWindow& main = window();
        main.CreateFrameWindow(HwndFromLong(parent));
        SnapraApp::TagMainWindow(HwndOf(&main));
    });
}

HRESULT SnapraApplication::get_ShowTranslationPaneOnly(LONG* only) {
    return getBool(only, [](MainWindow& main) { return main.GetTranslationPaneOnly(); });
}

HRESULT SnapraApplication::put_ShowTranslationPaneOnly(LONG only) {
    return putBool(
        only, [](MainWindow& main, bool on) { main.SetTranslationPaneOnly(on); }, true);
}

HRESULT SnapraApplication::get_AllowUserSrcInput(LONG* allowed) {
    // The window stores the opposite flag, so both directions negate it: putting 1 calls
    // SetSourceInputLocked(false), and reading then gives !false, that is 1. Without a window the
    // answer is still 0, as the negation is not reached.
    return getBool(allowed, [](MainWindow& main) { return !main.GetSourceInputLocked(); });
}

HRESULT SnapraApplication::put_AllowUserSrcInput(LONG allowed) {
    return putBool(
        allowed, [](MainWindow& main, bool on) { main.SetSourceInputLocked(!on); }, true);
}

HRESULT SnapraApplication::get_ShowMenuBar(LONG* shown) {
    return getBool(shown, [](MainWindow& main) { return main.GetShowMenuBar(); });
}

HRESULT SnapraApplication::put_ShowMenuBar(LONG shown) {
    return putBool(
        shown, [](MainWindow& main, bool on) { main.SetShowMenuBar(on); }, true);
}

HRESULT SnapraApplication::get_ShowContextMenu(LONG* shown) {
    return getBool(shown, [](MainWindow& main) { return main.GetShowContextMenu(); });
}

HRESULT SnapraApplication::put_ShowContextMenu(LONG shown) {
    return putBool(
        shown, [](MainWindow& main, bool on) { main.SetShowContextMenu(on); }, true);
}

HRESULT SnapraApplication::get_ApplicationWindowFloats(LONG* floats) {
    return getBool(floats, [](MainWindow& main) { return main.GetAppFloats(); });
}

HRESULT SnapraApplication::put_ApplicationWindowFloats(LONG floats) {
    return putBool(
        floats, [](MainWindow& main, bool on) { main.SetAppFloats(on); }, true);
}

HRESULT SnapraApplication::get_ShowSysMenu(LONG* shown) {
    return getBool(shown, [](MainWindow& main) { return main.GetShowSysMenu(); });
}

HRESULT SnapraApplication::put_ShowSysMenu(LONG shown) {
    // Passes false for `apply`, unlike the other putBool callers here: the flag is set without a
    // call to ApplyDisplaySettings.
    return putBool(
        shown, [](MainWindow& main, bool on) { main.SetShowSysMenu(on); }, false);
}

HRESULT SnapraApplication::get_HelpFilePath(BSTR* path) {
    return getText(path, [](MainWindow& main) { return WideOfAnsi(main.GetHelpFilePath()); });
}

HRESULT SnapraApplication::get_WindowRectX(LONG* x) {
    return getLong(x, [](MainWindow& main) { return main.GetWindowRectangle().left; });
}

HRESULT SnapraApplication::get_WindowRectY(LONG* y) {
    return getLong(y, [](MainWindow& main) { return main.GetWindowRectangle().top; });
}

HRESULT SnapraApplication::get_WindowRectWidth(LONG* width) {
    return getLong(width, [](MainWindow& main) {
        // One rectangle is fetched for both edges, so they belong together: left 100 and right 740
        // give a width of 640.
        const RECT r = main.GetWindowRectangle();
        return r.right - r.left;
    });
}

HRESULT SnapraApplication::get_WindowRectHeight(LONG* height) {
    return getLong(height, [](MainWindow& main) {
        const RECT r = main.GetWindowRectangle();
        return r.bottom - r.top;
    });
}

// The command number is ignored. Exceptions end here instead of in call(), so the caller gets S_OK
// whatever happens.
HRESULT SnapraApplication::Command(LONG, BSTR text, BSTR enginePair) {
    try {
        // This has to come before shownWindow(), which would make a missing window with false, the
        // form meant for an embedding client, and not as the program's own.
        if (!MainWindow::Get()) {
            auto* made = new MainWindow(this, true);
            if (UiApplication* app = UiApplication::Instance())
                app->SetMainWindow(made);
        }
        MainWindow& main = shownWindow();
        // The pair and the text are set before TranslateAtOnce so that it works with both. An
        // empty pair leaves the current one.
        if (const std::string pair = AnsiOfBstr(enginePair); !pair.empty())
            main.SetLanguagePair(pair);
        // SysStringLen gives 0 for a null BSTR too, so null and empty text both keep the present
        // source.
        if (SysStringLen(text) > 0)
            main.SetSourceText(TextOfBstr(text));
        main.BringToFront();
        main.TranslateAtOnce();
    } catch (...) {
        // The window reports what failed with the engine itself.
    }
    return S_OK;
}

void SnapraApplication::SetResident(bool resident, bool onlyWhenChanged, bool updateStartList) {
    // Compares with the stored start entry, not with `resident_`. When they agree, the method
    // leaves before it touches the entry or the reference count.
    if (onlyWhenChanged && resident == RunEntryExists(kProgramKey))
        return;
    if (updateStartList)
        SetRunEntry(kProgramKey, kStartupArguments, resident);
    // Keeps the self-reference to one at most: a second call with true adds none, and a call with
    // false releases only what an earlier true added.
    if (resident == resident_)
        return;
    // Stored before Release(), which can drop the last reference and destroy the object. Nothing
    // may touch a member after that call.
    resident_ = resident;
    if (resident)
        AddRef();
    else
        Release();
}

ObjectMap SnapraObjectMap() {
    return {ObjectMapEntryFor<SnapraApplication>(SnapraServerClass())};
}

// The application and library ids are the ones SnapraServerClass() puts into the class entry, so
// both registrations refer to the same identity.
ServerRegistration SnapraRegistration() {
    return {APPID_Snapra, u"QnSnapra", LIBID_SnapraLib, u"QnSnapra Type Library"};
}
