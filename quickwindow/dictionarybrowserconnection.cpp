/*
 * Keeps at most one dictionary browser object together with the ProgID it is created from.
 * SetEngine stores the ProgID, and GetBrowser creates the browser from it on first demand, so
 * GetBrowser gives null until a ProgID is known. Configuration steps are tolerant of failure,
 * while creating, showing and hiding the browser report theirs to the caller.
 */
#include "quickwindow/dictionarybrowserconnection.h"

#include "framework/appletcreationerror_cannotbefound.h"
#include "framework/appletcreationerror_cannotbestarted.h"
#include "framework/textconversions.h"
#include "framework/uilanguage.h"
#include "platform/com/activation.h"
#include "platform/com/classobjects.h"
#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"
#include "platform/engine/dictionarybrowser.h"
#include "platform/ui/hwnd.h"
#include "quickwindow/mainwindow.h"

namespace {

constexpr char kAppletName[] = "Dictionary Browser";

// Throws instead of returning null, so callers can use the result directly; inside Try a missing
// interface just skips that step.
template <class Interface> ComPtr<Interface> Require(const ComPtr<IDispatch>& browser) {
    ComPtr<Interface> wanted = browser.query<Interface>();
    if (!wanted)
        throw HResultException(E_NOINTERFACE);
    return wanted;
}

// The older interface is used only when the newer one is absent; a failing SetOptions on the newer
// one throws without a second attempt.
void HandOptions(const ComPtr<IDispatch>& browser, IDispatch* options) {
    if (auto newer = browser.query<IDictionaryBrowserApp2>()) {
        ThrowIfFailed(newer->SetOptions(options));
        return;
    }
    ThrowIfFailed(Require<IDictionaryBrowserApp>(browser)->SetOptions(options));
}

// Each configuration step on its own: a failing one skips only itself.
template <class Step> void Try(Step step) {
    // Exceptions of other types still reach the caller.
    try {
        step();
    } catch (const HResultException&) {
    }
}

} // namespace

DictionaryBrowserConnection& DictionaryBrowserConnection::Instance() {
    static DictionaryBrowserConnection connection;
    return connection;
}

void DictionaryBrowserConnection::SetEngine(const TranslationEngineInfoPtr& description,
                                            ComPtr<IDispatch> options) {
    std::string progId;
    try {
        // On failure progId stays empty. That differs from a ProgID stored earlier, so a held
        // browser is let go below and GetBrowser creates none.
        progId = description.GetDictionaryBrowserProgID();
    } catch (const HResultException&) {
        // No description: no browser.
    }
    // Asked before the swap below, since afterwards fBrowser is no longer the browser the user was
    // seeing.
    const bool wasVisible = IsBrowserVisible();
    bool replaced = false;
    if (progId != fProgID) {
        fProgID = progId;
        if (fBrowser) {
            // Must be cleared first: GetBrowser creates a new object only when none is held.
            fBrowser = nullptr;
            GetBrowser();
            replaced = true;
        }
    }
    if (fBrowser)
        Try([&] { HandOptions(fBrowser, options.get()); });
    if (wasVisible && replaced && fBrowser)
        ThrowIfFailed(Require<IDictionaryBrowserApp2>(fBrowser)->Show(1));
}

ComPtr<IDispatch> DictionaryBrowserConnection::GetBrowser() {
    if (!fBrowser && !fProgID.empty()) {
        // Stored before it is configured, so a failed step below still leaves a usable browser
        // held. If creation throws, fBrowser stays null and the next call tries again.
        fBrowser = CreateDictionaryBrowser(fProgID);
        Try([&] {
            ThrowIfFailed(Require<IDictionaryBrowserApp2>(fBrowser)->SetPreferencesLocation(
                ComBstr(u"Varnel").get(), ComBstr(u"ZtSnapra").get(),
                ComBstr(u"DictionaryBrowser Preferences").get()));
        });
        Try([&] {
            MainWindow* window = MainWindow::Get();
            // A handle of 0 is passed when there is no main window.
            const LONG handle = window ? HwndToLong(window->GetFrameHandle()) : 0;
            ThrowIfFailed(Require<IDictionaryBrowserApp2>(fBrowser)->SetMainWindow(handle));
        });
        Try([&] {
            const std::u16string caption =
                GetUILanguage() == 1 ? u"クイック翻訳" : u"Varnel Ryx Snapra";
            ThrowIfFailed(
                Require<IDictionaryBrowserApp>(fBrowser)->SetCaption(ComBstr(caption).get()));
        });
    }
    return fBrowser;
}

// A browser that lacks the newer interface, or whose call fails, counts as not visible.
bool DictionaryBrowserConnection::IsBrowserVisible() {
    if (!fBrowser)
        return false;
    auto newer = fBrowser.query<IDictionaryBrowserApp2>();
    LONG visible = 0;
    return newer && SUCCEEDED(newer->IsVisible(&visible)) && visible != 0;
}

void DictionaryBrowserConnection::Close(bool forget) {
    if (fBrowser) {
        // If hiding throws, both the browser and the ProgID are kept, because they are cleared
        // only afterwards. With `forget` false, a later GetBrowser can create a browser again from
        // the same ProgID.
        ThrowIfFailed(Require<IDictionaryBrowserApp2>(fBrowser)->Show(0));
        fBrowser = nullptr;
    }
    if (forget)
        fProgID.clear();
}

ComPtr<IDispatch> CreateDictionaryBrowser(const std::string& progId) {
    CLSID clsid = GUID_NULL;
    if (FAILED(CLSIDFromProgID(MultiByteToWide(progId).c_str(), &clsid)))
        throw AppletCreationError_CannotBeFound(kAppletName);
    ComPtr<IDispatch> browser;
    const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC | CLSCTX_LOCAL_SERVER,
                                        IID_IDispatch, browser.putVoid());
    // A success code with a null object is treated as a failed start too.
    if (FAILED(hr) || !browser)
        throw AppletCreationError_CannotBeStarted(kAppletName);
    return browser;
}
