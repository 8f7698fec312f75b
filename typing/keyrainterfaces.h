/*
 * Gives the program's automation object its identifiers and its callable members.
 * IKeyraApplication adds the help file path and the window's rectangle to what it takes from
 * ITranslationWindowMembers, the table ties each member to a dispatch number, and KeyraServerClass
 * gathers the identifiers for registration.
 */
#pragma once
// The typing translation program's COM identity and the automation
// interface of its one object, IKeyraApplication. Booleans are longs (0
// false, anything else true).

#include "platform/com/classregistration.h"
#include "platform/com/interfacetable.h"
#include "windowparts/translationwindowmembers.h"

inline constexpr CLSID CLSID_KeyraApplication = MakeGuid("{0621A157-053E-449C-B5A5-85A539972447}");
inline constexpr GUID APPID_Keyra = MakeGuid("{E1040B35-0A55-43BA-AC61-E9E4DCBC4D87}");
inline constexpr GUID LIBID_KeyraLib = MakeGuid("{21918754-96A2-4126-A260-1D89F52C50D1}");

class IKeyraApplication : public ITranslationWindowMembers {
public:
    DECLARE_INTERFACE_ID(IKeyraApplication, IDispatch, "{CFF7B334-B5F9-449B-81DA-2C8978CB4367}");

    // COM clients that bind early call these by position, so their order is part of the interface.
    virtual HRESULT get_HelpFilePath(BSTR* path) = 0;
    virtual HRESULT put_HelpFilePath(BSTR path) = 0;
    virtual HRESULT WindowRectX(LONG* x) = 0;
    virtual HRESULT WindowRectY(LONG* y) = 0;
    virtual HRESULT WindowRectWidth(LONG* width) = 0;
    virtual HRESULT WindowRectHeight(LONG* height) = 0;
    virtual HRESULT SetWindowRect(LONG x, LONG y, LONG width, LONG height) = 0;
};

// Reading and writing HelpFilePath share 0x90, as they are one property to a script. The last
// number is the count of arguments: 4 for SetWindowRect.
COM_INTERFACE_TABLE(IKeyraApplication, TRANSLATION_WINDOW_MEMBER_ENTRIES,
                    COM_PROPERTY_GET(0x90, HelpFilePath, get_HelpFilePath, 1),
                    COM_PROPERTY_PUT(0x90, HelpFilePath, put_HelpFilePath, 1),
                    COM_METHOD(0x97, WindowRectX, 1), COM_METHOD(0x98, WindowRectY, 1),
                    COM_METHOD(0x99, WindowRectWidth, 1), COM_METHOD(0x9a, WindowRectHeight, 1),
                    COM_METHOD(0x9b, SetWindowRect, 4));

// The ProgID is written again in KeyraPanelComponent; the two must change together.
inline ServerClass KeyraServerClass() {
    ServerClass c;
    c.clsid = CLSID_KeyraApplication;
    c.description = u"QnKeyra Application Class";
    c.progId = u"QnKeyra.Application";
    c.typeLibrary = LIBID_KeyraLib;
    c.appId = APPID_Keyra;
    return c;
}
