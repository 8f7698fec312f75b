#pragma once
// The browser toolbar band: one button per group of the add-in component
// registry, enabled as the window's engine pair in the information store
// allows, running the group's current component when pressed; a group of
// one many-pictured component (the engine picker) shows that component's
// picture and lets it handle a press on its arrow.

#include "browser/toolbar/toolbargroups.h"
#include "framework/ieinfoserver.h"
#include "platform/browser/bandinterfaces.h"
#include "platform/browser/connectionpoints.h"
#include "platform/browser/nonamesdispatch.h"
#include "platform/browser/toolbarcontrol.h"
#include "platform/browser/webbrowser.h"
#include "platform/com/comobject.h"
#include "platform/com/errorinfo.h"
#include "platform/com/persist.h"

#include <mutex>

class IVeskIEToolbar : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IVeskIEToolbar, IDispatch, "{828A8DCB-1628-4539-9695-A2375885FDE1}");
};

class IComponentButton;

class VeskIEToolbar : public ComObject<NoNamesDispatch<IVeskIEToolbar>, ISupportErrorInfo,
                                       IObjectWithSite, IDeskBand, IPersistStream, IInputObject> {
public:
    // Reads the groups (FinalConstruct).
    VeskIEToolbar();
    // Saves the groups' choices (FinalRelease).
    ~VeskIEToolbar() override;

    // The browser's events.
    HRESULT Invoke(DISPID dispId, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* excepInfo, UINT* argError) override;

    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

    HRESULT SetSite(IUnknown* site) override;
    HRESULT GetSite(REFIID iid, void** site) override;

    HRESULT GetWindow(HWND* window) override;
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT ShowDW(BOOL show) override;
    HRESULT CloseDW(DWORD reserved) override;
    HRESULT ResizeBorderDW(const RECT*, IUnknown*, BOOL) override { return E_NOTIMPL; }
    HRESULT GetBandInfo(DWORD bandId, DWORD viewMode, DESKBANDINFO* info) override;

    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(IStream*) override { return S_OK; }
    HRESULT Save(IStream*, BOOL) override { return S_OK; }
    HRESULT GetSizeMax(ULONGLONG* size) override { return size ? E_NOTIMPL : E_POINTER; }

    HRESULT UIActivateIO(BOOL, MSG*) override { return E_FAIL; }
    HRESULT HasFocusIO() override;
    HRESULT TranslateAcceleratorIO(MSG*) override { return S_FALSE; }

    // The window message that makes the band update its buttons.
    static constexpr UINT WM_REFRESH = WM_USER + 10;

private:
    static LRESULT bandProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT siteProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                 UINT_PTR id, UINT_PTR data);

    void unsite();
    LONG chooseCookie() const;
    void setUpToolbar();
    void addToolButton(size_t group, int idBase);
    void connectEvents();
    IIEInfoServer& store();
    ComPtr<IComponentButton> componentButton(ToolbarGroup& group);
    void refresh();
    void updateState();
    void updateButton(size_t group, bool valid, bool notCross);
    // The button shows the picture `offset` when the group has it.
    void followImage(size_t group, LONG offset);
    // The button shows the group's current picture.
    void showImage(size_t group);
    void onCommand(WPARAM wParam, LPARAM lParam);
    void onDropDown(const NMTOOLBARW& notice);
    void releaseStore();

    ToolbarGroups groups_;
    ComPtr<IUnknown> site_;
    ComPtr<IWebBrowser2> browser_;
    HWND browserWindow_ = nullptr;
    HWND siteWindow_ = nullptr;
    HWND bandWindow_ = nullptr;
    HWND toolbarWindow_ = nullptr;
    LONG cookie_ = 0;
    ComPtr<IIEInfoServer> store_;
    ComPtr<IConnectionPoint> events_;
    DWORD adviseCookie_ = 0;
    bool siteSubclassed_ = false;
    ComPtr<IInputObjectSite> inputObjectSite_;
    std::recursive_mutex lock_;
};
