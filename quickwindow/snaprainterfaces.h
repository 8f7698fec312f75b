/*
 * Defines the contract between the program and its COM clients: the identities, two abstract
 * interfaces and, for each interface, a table that maps dispatch numbers to methods. Clients bound
 * at compile time depend on the order of the virtual methods, late-bound ones on the names and
 * numbers in the tables. SnapraServerClass() gathers the identities for registration. Ids, method
 * order, signatures and numbers therefore have to stay as they are for existing clients to work.
 */
#pragma once
// The quick translation program's COM identity and the automation
// interfaces of its one object: the older ISnapraApplication and
// ISnapraApplication2, which scripts and embedding clients use. Booleans
// are longs (0 false, anything else true).

#include "platform/com/classregistration.h"
#include "platform/com/interfacetable.h"
#include "windowparts/translationwindowmembers.h"

// These ids end up in the registry and in clients, so a changed value makes a different class,
// application or library to them.
inline constexpr CLSID CLSID_SnapraApplication = MakeGuid("{6C882048-B709-4503-BEC8-14BB5C5DE956}");
inline constexpr GUID APPID_Snapra = MakeGuid("{AF241AFB-6ACF-4368-AEE4-11C0F23C288D}");
inline constexpr GUID LIBID_SnapraLib = MakeGuid("{7B5F718F-6046-4DE3-94EE-FA97334A66C9}");

// The methods' order here is their order in the vtable. Inserting or moving one makes a client
// that was built against the old order call the wrong method.
class ISnapraApplication : public IDispatch {
public:
    DECLARE_INTERFACE_ID(ISnapraApplication, IDispatch, "{CFF7B348-B5F9-449B-81DA-2C8978CB4367}");

    virtual HRESULT show() = 0;
    virtual HRESULT SetSourceText(BSTR text) = 0;
    virtual HRESULT GetTranslatedText(BSTR* text) = 0;
    virtual HRESULT get_ApplicationWindowFloats(LONG* floats) = 0;
    virtual HRESULT put_ApplicationWindowFloats(LONG floats) = 0;
    virtual HRESULT get_ClipboardObserverMode(LONG* observing) = 0;
    virtual HRESULT put_ClipboardObserverMode(LONG observing) = 0;
    virtual HRESULT get_StatusBarShown(LONG* shown) = 0;
    virtual HRESULT put_StatusBarShown(LONG shown) = 0;
};

// The first number is the dispatch id, the last the count of C++ parameters, so a getter has 1 for
// its out pointer and show has 0. Get and put of a property share an id; the kind of invocation
// tells them apart.
COM_INTERFACE_TABLE(ISnapraApplication, COM_METHOD(1, show, 0), COM_METHOD(2, SetSourceText, 1),
                    COM_METHOD(3, GetTranslatedText, 1),
                    COM_PROPERTY_GET(4, ApplicationWindowFloats, get_ApplicationWindowFloats, 1),
                    COM_PROPERTY_PUT(4, ApplicationWindowFloats, put_ApplicationWindowFloats, 1),
                    COM_PROPERTY_GET(5, ClipboardObserverMode, get_ClipboardObserverMode, 1),
                    COM_PROPERTY_PUT(5, ClipboardObserverMode, put_ClipboardObserverMode, 1),
                    COM_PROPERTY_GET(6, StatusBarShown, get_StatusBarShown, 1),
                    COM_PROPERTY_PUT(6, StatusBarShown, put_StatusBarShown, 1));

// Repeats three properties of ISnapraApplication with the same signatures, so one override in
// SnapraApplication serves both interfaces. It does not derive from the older interface, and a
// client has to query for the one it wants.
class ISnapraApplication2 : public ITranslationWindowMembers {
public:
    // Differs from the id of ISnapraApplication in one digit, B349 against B348, which is easily
    // missed when copying.
    DECLARE_INTERFACE_ID(ISnapraApplication2, IDispatch, "{CFF7B349-B5F9-449B-81DA-2C8978CB4367}");

    virtual HRESULT get_ClipboardObserverMode(LONG* observing) = 0;
    virtual HRESULT put_ClipboardObserverMode(LONG observing) = 0;
    virtual HRESULT get_StatusBarShown(LONG* shown) = 0;
    virtual HRESULT put_StatusBarShown(LONG shown) = 0;
    // The window handle travels as a long, since automation has no handle type.
    virtual HRESULT get_ParentWindow(LONG* parent) = 0;
    virtual HRESULT put_ParentWindow(LONG parent) = 0;
    virtual HRESULT get_ShowTranslationPaneOnly(LONG* only) = 0;
    virtual HRESULT put_ShowTranslationPaneOnly(LONG only) = 0;
    // Stated as permission, while the window keeps a lock flag; SnapraApplication negates between
    // the two.
    virtual HRESULT get_AllowUserSrcInput(LONG* allowed) = 0;
    virtual HRESULT put_AllowUserSrcInput(LONG allowed) = 0;
    virtual HRESULT get_ShowMenuBar(LONG* shown) = 0;
    virtual HRESULT put_ShowMenuBar(LONG shown) = 0;
    virtual HRESULT get_ShowContextMenu(LONG* shown) = 0;
    virtual HRESULT put_ShowContextMenu(LONG shown) = 0;
    virtual HRESULT get_ApplicationWindowFloats(LONG* floats) = 0;
    virtual HRESULT put_ApplicationWindowFloats(LONG floats) = 0;
    virtual HRESULT get_ShowSysMenu(LONG* shown) = 0;
    virtual HRESULT put_ShowSysMenu(LONG shown) = 0;
    virtual HRESULT get_HelpFilePath(BSTR* path) = 0;
    virtual HRESULT put_HelpFilePath(BSTR path) = 0;
    virtual HRESULT get_WindowRectX(LONG* x) = 0;
    virtual HRESULT get_WindowRectY(LONG* y) = 0;
    virtual HRESULT get_WindowRectWidth(LONG* width) = 0;
    virtual HRESULT get_WindowRectHeight(LONG* height) = 0;
    virtual HRESULT SetWindowRect(LONG x, LONG y, LONG width, LONG height) = 0;
};

// The shared properties have other numbers here than in the older table: ClipboardObserverMode is
// 0x87 and not 5, StatusBarShown 0x88 and not 6, ApplicationWindowFloats 0x8e and not 4. A
// late-bound client must use the numbers of the interface it holds. The entries run from 0x87 to
// 0x90 and from 0x97 to 0x9b; a new number must also differ from those in
// TRANSLATION_WINDOW_MEMBER_ENTRIES. The four rectangle values have get entries only.
COM_INTERFACE_TABLE(ISnapraApplication2, TRANSLATION_WINDOW_MEMBER_ENTRIES,
                    COM_PROPERTY_GET(0x87, ClipboardObserverMode, get_ClipboardObserverMode, 1),
                    COM_PROPERTY_PUT(0x87, ClipboardObserverMode, put_ClipboardObserverMode, 1),
                    COM_PROPERTY_GET(0x88, StatusBarShown, get_StatusBarShown, 1),
                    COM_PROPERTY_PUT(0x88, StatusBarShown, put_StatusBarShown, 1),
                    COM_PROPERTY_GET(0x89, ParentWindow, get_ParentWindow, 1),
                    COM_PROPERTY_PUT(0x89, ParentWindow, put_ParentWindow, 1),
                    COM_PROPERTY_GET(0x8a, ShowTranslationPaneOnly, get_ShowTranslationPaneOnly, 1),
                    COM_PROPERTY_PUT(0x8a, ShowTranslationPaneOnly, put_ShowTranslationPaneOnly, 1),
                    COM_PROPERTY_GET(0x8b, AllowUserSrcInput, get_AllowUserSrcInput, 1),
                    COM_PROPERTY_PUT(0x8b, AllowUserSrcInput, put_AllowUserSrcInput, 1),
                    COM_PROPERTY_GET(0x8c, ShowMenuBar, get_ShowMenuBar, 1),
                    COM_PROPERTY_PUT(0x8c, ShowMenuBar, put_ShowMenuBar, 1),
                    COM_PROPERTY_GET(0x8d, ShowContextMenu, get_ShowContextMenu, 1),
                    COM_PROPERTY_PUT(0x8d, ShowContextMenu, put_ShowContextMenu, 1),
                    COM_PROPERTY_GET(0x8e, ApplicationWindowFloats, get_ApplicationWindowFloats, 1),
                    COM_PROPERTY_PUT(0x8e, ApplicationWindowFloats, put_ApplicationWindowFloats, 1),
                    COM_PROPERTY_GET(0x8f, ShowSysMenu, get_ShowSysMenu, 1),
                    COM_PROPERTY_PUT(0x8f, ShowSysMenu, put_ShowSysMenu, 1),
                    COM_PROPERTY_GET(0x90, HelpFilePath, get_HelpFilePath, 1),
                    COM_PROPERTY_PUT(0x90, HelpFilePath, put_HelpFilePath, 1),
                    COM_PROPERTY_GET(0x97, WindowRectX, get_WindowRectX, 1),
                    COM_PROPERTY_GET(0x98, WindowRectY, get_WindowRectY, 1),
                    COM_PROPERTY_GET(0x99, WindowRectWidth, get_WindowRectWidth, 1),
                    COM_PROPERTY_GET(0x9a, WindowRectHeight, get_WindowRectHeight, 1),
                    COM_METHOD(0x9b, SetWindowRect, 4));

// The program id also appears as a literal in SnapraApplication's constructor, in the panel
// component and in the toolbar entry, so a rename has to reach all of them.
inline ServerClass SnapraServerClass() {
    ServerClass c;
    c.clsid = CLSID_SnapraApplication;
    c.description = u"QnSnapra Application Class";
    c.progId = u"QnSnapra.Application";
    c.typeLibrary = LIBID_SnapraLib;
    c.appId = APPID_Snapra;
    return c;
}
