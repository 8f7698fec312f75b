#pragma once
// The translation bar's buttons on the browser toolbar: one shows the
// horizontal bar, one the vertical bar, one opens the help pages in the
// window whose toolbar was pressed.

#include "framework/ieinfoserver.h"
#include "platform/browser/bandinterfaces.h"
#include "platform/browser/commandtarget.h"
#include "platform/browser/nonamesdispatch.h"
#include "platform/browser/webbrowser.h"
#include "platform/com/comobject.h"
#include "platform/com/errorinfo.h"

struct ToolButtonKind {
    CLSID clsid;
    IID iid;
    const char16_t* progId;
    const char16_t* description;
    const CLSID* bar; // null: the help button
};

extern const ToolButtonKind kHorizontalBarButton;
extern const ToolButtonKind kVerticalBarButton;
extern const ToolButtonKind kHelpButton;

class ToolButton : public ComObject<NoNamesDispatch<IDispatch>, IObjectWithSite, IOleCommandTarget,
                                    ISupportErrorInfo> {
public:
    explicit ToolButton(const ToolButtonKind& kind) : kind_(kind) {}

    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT SetSite(IUnknown* site) override;
    HRESULT GetSite(REFIID iid, void** site) override;
    HRESULT QueryStatus(const GUID* group, ULONG count, OLECMD* commands,
                        OLECMDTEXT* text) override;
    HRESULT Exec(const GUID* group, DWORD command, DWORD options, VARIANT* in,
                 VARIANT* out) override;
    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override {
        return riid == kind_.iid ? S_OK : S_FALSE;
    }

    IIEInfoServer* Store() const { return store_.get(); }

private:
    void showBar(const std::u16string& clsid);
    void openHelp();

    const ToolButtonKind& kind_;
    ComPtr<IUnknown> site_;
    ComPtr<IWebBrowser2> browser_;
    ComPtr<IIEInfoServer> store_;
};
