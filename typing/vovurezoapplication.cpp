/*
 * Carries out the COM object's calls on the program's single MainWindow. Members that need the
 * window go through window(), which makes the window object or its frame when either is missing,
 * while get_WindowVisible only looks. The string getters do their work inside call() after
 * checking the caller's pointer. Each object holds a module lock from construction to destruction,
 * and the window's life is tied to the object that made it.
 */
#include "typing/vovurezoapplication.h"

#include "platform/ui/uiapplication.h"

namespace {

MainWindow* makeWindow(VOVUrezoApplication* application) {
    auto* window = new MainWindow(application);
    // Without a running UI application the window is still made, but registered nowhere.
    if (UiApplication* app = UiApplication::Instance())
        app->SetMainWindow(window);
    return window;
}

} // namespace

VOVUrezoApplication::VOVUrezoApplication(bool makeWindowObject)
    : TranslationWindowApplication(u"QnKeyra.Application",
                                   u"The typing window could not do that.") {
    // Only the window object is made here, and an existing one is kept; the frame follows in
    // window() or RecreateWindow.
    if (makeWindowObject && !MainWindow::Get())
        makeWindow(this);
    AfxOleLockApp();
}

VOVUrezoApplication::~VOVUrezoApplication() {
    // The unlock comes first so that the lock count read below no longer includes this object. The
    // window goes only if it belongs to this object and no other lock remains, or there is no
    // module. deleteLater leaves the deletion to the event loop, so code of the window still on
    // the stack can finish.
    AfxOleUnlockApp();
    MainWindow* main = MainWindow::Get();
    AppComModule* module = AppComModule::Current();
    if (main && main->GetApplication() == this && (!module || module->GetLockCount() == 0))
        main->deleteLater();
}

MainWindow& VOVUrezoApplication::window() {
    MainWindow* main = MainWindow::Get();
    if (!main)
        main = makeWindow(this);
    // A window object can exist with no frame, so both are checked separately.
    if (!main->HasFrameWindow())
        main->CreateFrameWindow(nullptr);
    return *main;
}

void VOVUrezoApplication::RecreateWindow(HWND parent) {
    window().CreateFrameWindow(parent);
}

// Shared by the numeric getters. The value is worked out before the pointer is checked, so
// WindowRectX(nullptr) still makes the window before it answers E_POINTER.
template <class Value> HRESULT VOVUrezoApplication::get(Value* out, Value value) {
    if (!out)
        return E_POINTER;
    *out = value;
    return S_OK;
}

HRESULT VOVUrezoApplication::Select() {
    return call([&] { window().Select(); });
}

HRESULT VOVUrezoApplication::get_WindowVisible(LONG* visible) {
    // Goes past window() on purpose: asking about visibility must not create a window. With none,
    // or no frame, the answer is 0.
    MainWindow* main = MainWindow::Get();
    return get(visible, LONG(main && main->HasFrameWindow() && main->isVisible() ? 1 : 0));
}

HRESULT VOVUrezoApplication::put_WindowVisible(LONG visible) {
    return call([&] { window().setVisible(visible != 0); });
}

HRESULT VOVUrezoApplication::get_WindowTitle(BSTR* title) {
    // Checked before call(), so a null pointer does not make a window. detach() hands the string
    // to the caller, who must free it.
    if (!title)
        return E_POINTER;
    return call([&] { *title = ComBstr(WideOfAnsi(window().GetWindowTitle())).detach(); });
}

HRESULT VOVUrezoApplication::get_SourceText(BSTR* text) {
    if (!text)
        return E_POINTER;
    return call([&] { *text = ComBstr(window().GetSourceText()).detach(); });
}

HRESULT VOVUrezoApplication::get_TranslatedText(BSTR* text) {
    if (!text)
        return E_POINTER;
    return call([&] { *text = ComBstr(window().GetTranslatedText()).detach(); });
}

HRESULT VOVUrezoApplication::get_HelpFilePath(BSTR* path) {
    if (!path)
        return E_POINTER;
    return call([&] { *path = ComBstr(WideOfAnsi(window().GetHelpFilePath())).detach(); });
}

HRESULT VOVUrezoApplication::WindowRectX(LONG* x) {
    return get(x, LONG(window().GetWindowRectangle().left));
}

HRESULT VOVUrezoApplication::WindowRectY(LONG* y) {
    return get(y, LONG(window().GetWindowRectangle().top));
}

HRESULT VOVUrezoApplication::WindowRectWidth(LONG* width) {
    const RECT place = window().GetWindowRectangle();
    // A rectangle from left 100 to right 500 is 400 wide.
    return get(width, LONG(place.right - place.left));
}

HRESULT VOVUrezoApplication::WindowRectHeight(LONG* height) {
    const RECT place = window().GetWindowRectangle();
    return get(height, LONG(place.bottom - place.top));
}

HRESULT VOVUrezoApplication::Command(LONG, BSTR, BSTR enginePair) {
    try {
        MainWindow& main = window();
        // An empty pair leaves the window's current pair in place. The pair is set before Select,
        // so the window comes up already using it.
        if (const std::string pair = AnsiOfBstr(enginePair); !pair.empty())
            main.SetLanguagePair(pair);
        main.Select();
    } catch (...) {
        // Command never fails toward the panel.
    }
    return S_OK;
}

ObjectMap KeyraObjectMap() {
    return {ObjectMapEntryFor<VOVUrezoApplication>(KeyraServerClass())};
}

ServerRegistration KeyraRegistration() {
    return {APPID_Keyra, u"QnKeyra", LIBID_KeyraLib, u"QnKeyra Type Library"};
}
