#pragma once
// Bands: the objects a browser window places in its frame (toolbars and
// side bars), and the site it gives them.

#include "platform/com/unknown.h"
#include "platform/ui/hwnd.h"

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

class IOleWindow : public IUnknown {
public:
    DECLARE_INTERFACE_ID(IOleWindow, IUnknown, "{00000114-0000-0000-C000-000000000046}");

    virtual HRESULT GetWindow(HWND* window) = 0;
    virtual HRESULT ContextSensitiveHelp(BOOL enterMode) = 0;
};

class IDockingWindow : public IOleWindow {
public:
    DECLARE_INTERFACE_ID(IDockingWindow, IOleWindow, "{012DD920-7B26-11D0-8CA9-00A0C92DBFE8}");

    virtual HRESULT ShowDW(BOOL show) = 0;
    // The band is about to be removed from its frame for good.
    virtual HRESULT CloseDW(DWORD reserved) = 0;
    virtual HRESULT ResizeBorderDW(const RECT* border, IUnknown* site, BOOL reserved) = 0;
};

constexpr DWORD DBIM_MINSIZE = 0x0001;
constexpr DWORD DBIM_MAXSIZE = 0x0002;
constexpr DWORD DBIM_INTEGRAL = 0x0004;
constexpr DWORD DBIM_ACTUAL = 0x0008;
constexpr DWORD DBIM_TITLE = 0x0010;
constexpr DWORD DBIM_MODEFLAGS = 0x0020;
constexpr DWORD DBIM_BKCOLOR = 0x0040;

constexpr DWORD DBIMF_NORMAL = 0x0000;
constexpr DWORD DBIMF_VARIABLEHEIGHT = 0x0008;
constexpr DWORD DBIMF_BREAK = 0x0100;

// What a band tells its frame of itself; only the parts named in dwMask.
struct DESKBANDINFO {
    DWORD dwMask;
    POINT ptMinSize;
    POINT ptMaxSize;
    POINT ptIntegral;
    POINT ptActual;
    WCHAR wszTitle[256];
    DWORD dwModeFlags;
    COLORREF crBkgnd;
};

class IDeskBand : public IDockingWindow {
public:
    DECLARE_INTERFACE_ID(IDeskBand, IDockingWindow, "{EB0FE172-1A3A-11D0-89B3-00A0C90A90AC}");

    virtual HRESULT GetBandInfo(DWORD bandId, DWORD viewMode, DESKBANDINFO* info) = 0;
};

class IObjectWithSite : public IUnknown {
public:
    DECLARE_INTERFACE_ID(IObjectWithSite, IUnknown, "{FC4801A3-2BA9-11CF-A229-00AA003D7352}");

    // A null site takes the object out of its place.
    virtual HRESULT SetSite(IUnknown* site) = 0;
    virtual HRESULT GetSite(REFIID iid, void** site) = 0;
};

class IInputObject : public IUnknown {
public:
    DECLARE_INTERFACE_ID(IInputObject, IUnknown, "{68284FAA-6A48-11D0-8C78-00C04FD918B4}");

    virtual HRESULT UIActivateIO(BOOL activate, MSG* message) = 0;
    virtual HRESULT HasFocusIO() = 0;
    virtual HRESULT TranslateAcceleratorIO(MSG* message) = 0;
};

class IInputObjectSite : public IUnknown {
public:
    DECLARE_INTERFACE_ID(IInputObjectSite, IUnknown, "{F1DB8392-7331-11D0-8C99-00A0C92DBFE8}");

    virtual HRESULT OnFocusChangeIS(IUnknown* object, BOOL focus) = 0;
};
