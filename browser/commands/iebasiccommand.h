#pragma once
// A page command object: sited on a browser by the toolbar and run by its
// Exec, or made by the context menu and run by DoTranslateCommand with the
// page's window. It settles the engine pair, has the address of the page
// in its form at the web translator made, and sends the browser there.
// A page still loading makes it wait for the browser's next
// DocumentComplete. The command objects are not for web pages' scripts:
// they claim no safety for scripting.

#include "browser/commands/pagecacheidmunger.h"
#include "browser/commands/pagecommandclasses.h"
#include "engine/defaultenginepair.h"
#include "platform/browser/bandinterfaces.h"
#include "platform/browser/commandtarget.h"
#include "platform/browser/connectionpoints.h"
#include "platform/browser/webbrowser.h"
#include "platform/com/dispatchof.h"
#include "platform/com/errorinfo.h"

#include <mutex>

class IEBasicCommand : public DispatchObjectOf<IVarnelIREzurelationCommand, IOleCommandTarget,
                                               IObjectWithSite, ISupportErrorInfo>,
                       public PageCacheIDMunger {
public:
    explicit IEBasicCommand(const PageCommandClass& commandClass);
    ~IEBasicCommand() override;

    HRESULT QueryStatus(const GUID* group, ULONG count, OLECMD* commands,
                        OLECMDTEXT* text) override;
    HRESULT Exec(const GUID* group, DWORD command, DWORD options, VARIANT* in,
                 VARIANT* out) override;
    HRESULT DoTranslateCommand(IDispatch* curWindowObj) override;
    HRESULT SetSite(IUnknown* site) override;
    HRESULT GetSite(REFIID iid, void** site) override;
    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;
    // The browser's events (DocumentComplete) and the dual interface.
    HRESULT Invoke(DISPID dispId, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* excepInfo, UINT* argError) override;

    std::u16string MungeProxiedURL(const std::u16string& url) override;
    std::u16string MungePageCacheID(const std::u16string& name, int port,
                                    const std::u16string& pair, int cookie) override;

    const std::u16string& EnginePair() const { return enginePair_; }

protected:
    virtual bool IsEnabled() { return true; }
    // The address in the page-cache form; the port is the web translator's.
    virtual std::u16string MakeNavigationURL(IWebBrowser2* browser, PageCacheIDMunger& munger,
                                             int port);
    // Whether the address needs the web translator's port.
    virtual bool NeedsProxyPort() { return true; }
    // Runs the command on the object's browser.
    HRESULT PerformCommand();

private:
    // The window's pair from the information store; an unusable one is
    // told to the user over the page of `window`.
    HRESULT settleWindowEnginePair(IDispatch* window);
    HRESULT advise();
    void unadvise();
    // Asks again for the web translator's port in a moment, a bounded
    // number of times; false when the bound is reached.
    bool retryWhenListening();

    const PageCommandClass& class_;
    ComPtr<IUnknown> site_;
    ComPtr<IWebBrowser2> browser_;
    ComPtr<IConnectionPoint> events_;
    DWORD adviseCookie_ = 0;
    std::mutex pageLock_;
    bool pending_ = false;
    int portTries_ = 0;
    std::u16string enginePair_;
};

// The page again as its site serves it, without the web translator.
class NoTranslatePageCommandTarget : public IEBasicCommand {
public:
    NoTranslatePageCommandTarget() : IEBasicCommand(kUntranslatedPageClass) {}

protected:
    std::u16string MakeNavigationURL(IWebBrowser2* browser, PageCacheIDMunger& munger,
                                     int port) override;
    bool NeedsProxyPort() override { return false; }
};

// A page command of one form.
template <const PageCommandClass& Class> class PageCommandTarget : public IEBasicCommand {
public:
    PageCommandTarget() : IEBasicCommand(Class) {}
};

using TranslatePageCommandTarget = PageCommandTarget<kTranslatePageClass>;
using TranslateShowBothModePageCommandTarget = PageCommandTarget<kBothLanguagesPageClass>;
using TranslateHAndAModePageCommandTarget = PageCommandTarget<kHeadingsAndAnchorsPageClass>;

// The engine pair used without an information store.
inline constexpr const char16_t* kFallbackEnginePair = kDefaultEnginePairW;
