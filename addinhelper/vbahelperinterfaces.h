#pragma once
// The cancel dialog class of the translation helper, for macros that run a
// long loop and let the user stop it.

#include "platform/com/interfacetable.h"

inline constexpr CLSID CLSID_VBAHelper = MakeGuid("{12B38BF1-860E-4C96-821F-9B42994254DE}");
inline constexpr char16_t kVBAHelperProgId[] = u"QnAssist.VBAHelper";

class IVBAHelper : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IVBAHelper, IDispatch, "{0D6319FB-8F05-448C-9325-DB356030AF57}");

    virtual HRESULT ShowCancelDialog(BSTR title) = 0;
    // Non-zero while the dialog is shown.
    virtual HRESULT get_bCancel(LONG* shown) = 0;
    virtual HRESULT HideCancelDialog() = 0;
};

COM_INTERFACE_TABLE(IVBAHelper, COM_METHOD(1, ShowCancelDialog, 1),
                    COM_PROPERTY_GET(2, bCancel, get_bCancel, 1),
                    COM_METHOD(3, HideCancelDialog, 0));

class IVBAHelper2 : public IVBAHelper {
public:
    DECLARE_INTERFACE_ID(IVBAHelper2, IVBAHelper, "{12F64F40-CA88-46C4-8079-6BDD1FB973A6}");

    virtual HRESULT ShowCancelDialogNoCancel(BSTR title) = 0;
    virtual HRESULT DoEvents() = 0;
};

COM_INTERFACE_TABLE(IVBAHelper2, COM_METHOD(0xb, ShowCancelDialogNoCancel, 1),
                    COM_METHOD(0xc, DoEvents, 0));
