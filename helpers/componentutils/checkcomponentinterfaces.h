#pragma once
// The interfaces of the component utilities (Hd1AppletTools.CheckComponent)
// for automation clients outside the suite: each adds to the one before,
// and one object serves all three.

#include "platform/com/interfacetable.h"

inline constexpr CLSID CLSID_CheckComponent = MakeGuid("{B40EE3D7-66BB-47A2-8A03-2E425C0E675C}");
inline constexpr GUID LIBID_VESKCOMPONENTUTILSLib =
    MakeGuid("{6040C36C-3AF7-452D-AE79-5A7425C84204}");

class ICheckComponent : public IDispatch {
public:
    DECLARE_INTERFACE_ID(ICheckComponent, IDispatch, "{0EDE1600-A6E6-48E6-849A-0252E74A5074}");

    // 1 when the applet of the ProgID is registered and its server file
    // exists; it is then the object's component.
    virtual HRESULT QueryComponent(BSTR progId, LONG* found) = 0;
    virtual HRESULT IsComponent(LONG* found) = 0;
    // 1 when the component was started and brought to the front.
    virtual HRESULT Show(LONG* shown) = 0;
    virtual HRESULT Command(ULONG command, BSTR text, LONG* shown) = 0;
};

COM_INTERFACE_TABLE(ICheckComponent, COM_METHOD(1, QueryComponent, 2),
                    COM_METHOD(2, IsComponent, 1), COM_METHOD(3, Show, 1),
                    COM_METHOD(4, Command, 3));

class ICheckComponent2 : public ICheckComponent {
public:
    DECLARE_INTERFACE_ID(ICheckComponent2, ICheckComponent,
                         "{550173DD-378C-4828-B5D9-A914EFA50C9C}");

    // One flag for every component (the ProgID is not used).
    virtual HRESULT ShowPanelMode(BSTR progId, LONG show) = 0;
    virtual HRESULT IsShowPanel(BSTR progId, LONG* show) = 0;
    // S_OK when the module's version was read, S_FALSE (and four zeros) when not.
    virtual HRESULT FileVersion(BSTR moduleFileName, ULONG* major, ULONG* minor, ULONG* revision,
                                ULONG* build) = 0;
    // Version records kept in the registry; S_FALSE when not written or read.
    virtual HRESULT PutVersion(BSTR subKey, BSTR componentKey, ULONG major, ULONG minor,
                               ULONG revision, ULONG build) = 0;
    virtual HRESULT GetVersion(BSTR subKey, BSTR componentKey, ULONG* major, ULONG* minor,
                               ULONG* revision, ULONG* build) = 0;
};

COM_INTERFACE_TABLE(ICheckComponent2, COM_METHOD(11, ShowPanelMode, 2),
                    COM_METHOD(12, IsShowPanel, 2), COM_METHOD(13, FileVersion, 5),
                    COM_METHOD(14, PutVersion, 6), COM_METHOD(15, GetVersion, 6));

class ICheckComponent3 : public ICheckComponent2 {
public:
    DECLARE_INTERFACE_ID(ICheckComponent3, ICheckComponent2,
                         "{C48C37E0-0FCE-4BE0-8C6F-9746544ECA51}");

    // As Show and Command; `prefs` is not used.
    virtual HRESULT ShowEx(IDispatch* prefs, LONG* shown) = 0;
    virtual HRESULT CommandEx(ULONG command, BSTR text, IDispatch* prefs, LONG* shown) = 0;
};

COM_INTERFACE_TABLE(ICheckComponent3, COM_METHOD(21, ShowEx, 2), COM_METHOD(22, CommandEx, 4));
