#include "typing/vovurezoapplication.h"

#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"
#include "platform/ui/appcommands.h"
#include "platform/ui/uiapplication.h"
#include "platform/ui/windowmessage.h"
#include "platform/ui/windowops.h"
#include "platform/win/codepage.h"
#include "typing/keyrareg.h"
#include "typing/mainwindow.h"

namespace {

std::u16string textOf(BSTR text) {
    return text ? std::u16string(text, SysStringLen(text)) : std::u16string();
}

// Texts that cross as the ANSI code page.
std::string ansiOf(BSTR text) {
    std::string ansi;
    WideToMultiByteString(CP_ACP, 0, textOf(text), ansi);
    return ansi;
}

BSTR bstrOfAnsi(const std::string& text) {
    std::u16string wide;
    MultiByteToWideString(CP_ACP, 0, text, wide);
    return ComBstr(wide).detach();
}

MainWindow* makeWindow(VOVUrezoApplication* application) {
    auto* window = new MainWindow(application);
    if (UiApplication* app = UiApplication::Instance())
        app->SetMainWindow(window);
    return window;
}

} // namespace

VOVUrezoApplication::VOVUrezoApplication(bool makeWindowObject) {
    if (makeWindowObject && !MainWindow::Get())
        makeWindow(this);
    AfxOleLockApp();
}

VOVUrezoApplication::~VOVUrezoApplication() {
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
    if (!main->HasFrameWindow())
        main->CreateFrameWindow(nullptr);
    return *main;
}

void VOVUrezoApplication::RecreateWindow(HWND parent) {
    window().CreateFrameWindow(parent);
}

template <class Work> HRESULT VOVUrezoApplication::call(Work work) {
    try {
        work();
        return S_OK;
    } catch (const HResultException& e) {
        SetThreadErrorInfo(IidOf<IKeyraApplication>, u"QnKeyra.Application",
                           u"The typing window could not do that.");
        return e.hr();
    } catch (...) {
        SetThreadErrorInfo(IidOf<IKeyraApplication>, u"QnKeyra.Application",
                           u"The typing window could not do that.");
        return E_FAIL;
    }
}

template <class Value> HRESULT VOVUrezoApplication::get(Value* out, Value value) {
    if (!out)
        return E_POINTER;
    *out = value;
    return S_OK;
}

HRESULT VOVUrezoApplication::GetEngineEtc(IDispatch** engine, IDispatch** prefs,
                                          IDispatch** engineSpec) {
    if (!engine || !prefs || !engineSpec)
        return E_POINTER;
    *engine = *prefs = *engineSpec = nullptr;
    return call([&] {
        MainWindow& main = window();
        ComPtr<IDispatch> started = main.GetTranslationEngine();
        ComPtr<IDispatch> options = main.GetEnginePreferences();
        ComPtr<IDispatch> description = main.GetEngineInfo();
        *engine = started.detach();
        *prefs = options.detach();
        *engineSpec = description.detach();
    });
}

HRESULT VOVUrezoApplication::SetEngineEtc(IDispatch* engine, IDispatch* prefs,
                                          IDispatch* engineSpec) {
    return call([&] { window().ReplaceSuiteObjects(engine, prefs, engineSpec); });
}

HRESULT VOVUrezoApplication::Select() {
    return call([&] { window().Select(); });
}

HRESULT VOVUrezoApplication::get_WindowVisible(LONG* visible) {
    MainWindow* main = MainWindow::Get();
    return get(visible, LONG(main && main->HasFrameWindow() && main->isVisible() ? 1 : 0));
}

HRESULT VOVUrezoApplication::put_WindowVisible(LONG visible) {
    return call([&] { window().setVisible(visible != 0); });
}

HRESULT VOVUrezoApplication::get_WindowTitle(BSTR* title) {
    if (!title)
        return E_POINTER;
    return call([&] { *title = bstrOfAnsi(window().GetWindowTitle()); });
}

HRESULT VOVUrezoApplication::put_WindowTitle(BSTR title) {
    return call([&] { window().SetWindowTitle(ansiOf(title)); });
}

HRESULT VOVUrezoApplication::get_SourceText(BSTR* text) {
    if (!text)
        return E_POINTER;
    return call([&] { *text = ComBstr(window().GetSourceText()).detach(); });
}

HRESULT VOVUrezoApplication::put_SourceText(BSTR text) {
    return call([&] { window().SetSourceText(textOf(text)); });
}

HRESULT VOVUrezoApplication::get_TranslatedText(BSTR* text) {
    if (!text)
        return E_POINTER;
    return call([&] { *text = ComBstr(window().GetTranslatedText()).detach(); });
}

HRESULT VOVUrezoApplication::get_HelpFilePath(BSTR* path) {
    if (!path)
        return E_POINTER;
    return call([&] { *path = bstrOfAnsi(window().GetHelpFilePath()); });
}

HRESULT VOVUrezoApplication::put_HelpFilePath(BSTR path) {
    return call([&] { window().SetHelpFilePath(ansiOf(path)); });
}

HRESULT VOVUrezoApplication::WindowRectX(LONG* x) {
    return get(x, LONG(window().GetWindowRectangle().left));
}

HRESULT VOVUrezoApplication::WindowRectY(LONG* y) {
    return get(y, LONG(window().GetWindowRectangle().top));
}

HRESULT VOVUrezoApplication::WindowRectWidth(LONG* width) {
    const RECT place = window().GetWindowRectangle();
    return get(width, LONG(place.right - place.left));
}

HRESULT VOVUrezoApplication::WindowRectHeight(LONG* height) {
    const RECT place = window().GetWindowRectangle();
    return get(height, LONG(place.bottom - place.top));
}

HRESULT VOVUrezoApplication::SetWindowRect(LONG x, LONG y, LONG width, LONG height) {
    return call([&] { window().SetWindowRectangle({x, y, x + width, y + height}); });
}

HRESULT VOVUrezoApplication::Command(LONG, BSTR, BSTR enginePair) {
    try {
        MainWindow& main = window();
        if (const std::string pair = ansiOf(enginePair); !pair.empty())
            main.SetLanguagePair(pair);
        main.Select();
    } catch (...) {
        // Command never fails toward the panel.
    }
    return S_OK;
}

HRESULT VOVUrezoApplication::GetHwnd(LONG* window) {
    MainWindow* main = MainWindow::Get();
    return get(window, main ? HwndToLong(main->GetFrameHandle()) : LONG(0));
}

HRESULT VOVUrezoApplication::Quit(LONG*) {
    if (MainWindow* main = MainWindow::Get(); main && main->HasFrameWindow())
        PostMessage(HwndOf(main), WM_COMMAND, ID_APP_EXIT, 0);
    return S_OK;
}

HRESULT VOVUrezoApplication::InterfaceSupportsErrorInfo(REFIID riid) {
    return riid == IidOf<IKeyraApplication> || riid == IidOf<IDravoAppletInterface> ? S_OK
                                                                                    : S_FALSE;
}

ObjectMap KeyraObjectMap() {
    return {ObjectMapEntryFor<VOVUrezoApplication>(KeyraServerClass())};
}

ServerRegistration KeyraRegistration() {
    ServerRegistration registration{APPID_Keyra, u"QnKeyra", LIBID_KeyraLib,
                                    u"QnKeyra Type Library"};
    registration.panelComponents = {KeyraPanelComponent()};
    return registration;
}
