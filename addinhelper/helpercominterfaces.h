/*
 * Declares the COM contract between the add-ins and the auxiliary object. Three interfaces form a
 * chain, each deriving from the one before, so an object that implements the last also serves
 * callers that know an earlier one. Each interface is followed by a table that lists its own
 * methods by number, name and parameter count. Identifiers, method order and signatures are a
 * binary contract with compiled callers: additions belong in a further interface, not in these.
 */
#pragma once
// The add-in auxiliary's one class and its three interface generations.

#include "platform/com/interfacetable.h"

// The registration writes this id under both ProgIDs, and activation finds the class by it.
inline constexpr CLSID CLSID_HelperCom = MakeGuid("{2B64D834-EB5E-401B-BA91-E1A7C9E165E9}");
inline constexpr GUID LIBID_HELPERHELPERLib = MakeGuid("{F9594101-99B2-4E7D-9EC7-EF97BDD94BE9}");
// The ProgID without a version; the registration script adds ".1" for the versioned one and points
// CurVer at that.
inline constexpr char16_t kHelperComProgId[] = u"Hd1AddinAid.Interface";

// Callers bound to the vtable reach these methods by position, so reordering or inserting one
// would send them to the wrong method.
class IHelperCom : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IHelperCom, IDispatch, "{A5C3105D-2E15-4C73-9E73-5BD2C88B0054}");

    virtual HRESULT ShowHelper(LONG command, BSTR text) = 0;
    virtual HRESULT SetAppInfo(BSTR appName, BSTR regName) = 0;
    // Results come back through the last pointer parameter; by COM convention the caller owns the
    // returned BSTR and frees it.
    virtual HRESULT SyncTranslateForApp(BSTR pair, BSTR source, BSTR* translation) = 0;
    virtual HRESULT ShowCancelDialog(BSTR title) = 0;
    virtual HRESULT get_bCancel(LONG* shown) = 0;
    virtual HRESULT HideCancelDialog() = 0;
    virtual HRESULT ShowCancelDialogNoCancel(BSTR title) = 0;
    virtual HRESULT DoEvents() = 0;
    virtual HRESULT GetAddinFolder(BSTR* folder) = 0;
    virtual HRESULT GetLocalFolder(BSTR* folder) = 0;
    virtual HRESULT ShowAddinHelp(LONG parentWindow, BSTR helpFile) = 0;
};

// The last number is the parameter count, output pointers included: SyncTranslateForApp takes two
// inputs and one output, hence 3. Keep it in step with the declaration above. The first numbers
// leave gaps, so they cannot be worked out from a method's position.
COM_INTERFACE_TABLE(IHelperCom, COM_METHOD(1, ShowHelper, 2), COM_METHOD(0xb, SetAppInfo, 2),
                    COM_METHOD(0xc, SyncTranslateForApp, 3), COM_METHOD(0x15, ShowCancelDialog, 1),
                    COM_PROPERTY_GET(0x16, bCancel, get_bCancel, 1),
                    COM_METHOD(0x17, HideCancelDialog, 0),
                    COM_METHOD(0x1f, ShowCancelDialogNoCancel, 1), COM_METHOD(0x20, DoEvents, 0),
                    COM_METHOD(0x29, GetAddinFolder, 1), COM_METHOD(0x2a, GetLocalFolder, 1),
                    COM_METHOD(0x2b, ShowAddinHelp, 2));

// Its methods follow the eleven inherited ones in the vtable, whose places stay as they were.
class IHelperCom2 : public IHelperCom {
public:
    DECLARE_INTERFACE_ID(IHelperCom2, IHelperCom, "{E3677A29-20F9-4C62-AE22-C80B7C538548}");

    virtual HRESULT DoCommand(BSTR progId, LONG command, BSTR text, BSTR pair) = 0;
    virtual HRESULT DoCommandEx(BSTR progId, LONG command, BSTR text, BSTR pair,
                                BSTR transStyle) = 0;
    virtual HRESULT GetTransEnginePair(BSTR text, BSTR* pair) = 0;
    virtual HRESULT GetTransEnginePref(BSTR text, BSTR* pref) = 0;
};

COM_INTERFACE_TABLE(IHelperCom2, COM_METHOD(0x33, DoCommand, 4), COM_METHOD(0x34, DoCommandEx, 5),
                    COM_METHOD(0x35, GetTransEnginePair, 2),
                    COM_METHOD(0x36, GetTransEnginePref, 2));

class IHelperCom3 : public IHelperCom2 {
public:
    DECLARE_INTERFACE_ID(IHelperCom3, IHelperCom2, "{CF2B717A-F3D7-4320-AA94-DE0DE7657CBC}");

    virtual HRESULT SetEngiePair(BSTR product, BSTR pair, BSTR pref) = 0;
    virtual HRESULT GetEngiePair(BSTR product, BSTR* pair) = 0;
    virtual HRESULT GetEngiePref(BSTR product, BSTR* pref) = 0;
    virtual HRESULT GetSourceFontName(BSTR pair, BSTR* font) = 0;
    virtual HRESULT GetTargetFontName(BSTR pair, BSTR* font) = 0;
    virtual HRESULT SetTaroAddinStatus(LONG status) = 0;
};

// Lists just the methods added at this level, as the tables before it do.
COM_INTERFACE_TABLE(IHelperCom3, COM_METHOD(0x3d, SetEngiePair, 3),
                    COM_METHOD(0x3e, GetEngiePair, 2), COM_METHOD(0x3f, GetEngiePref, 2),
                    COM_METHOD(0x40, GetSourceFontName, 2), COM_METHOD(0x41, GetTargetFontName, 2),
                    COM_METHOD(0x47, SetTaroAddinStatus, 1));
