#pragma once
// The settings editor's COM object, QnSettingsDesk.Application: the applet
// interface through which every program opens the one shared settings sheet.
// Command shows the process's sheet, making it the first time, unless
// another process of the editor shows one; the sheet holds the object while
// it shows, so a program that no client holds ends when its sheet hides.

#include "framework/appcommodule.h"
#include "platform/engine/appletinterface.h"
#include "platform/com/dispatchof.h"
#include "platform/com/errorinfo.h"

class ConfigDialog;

inline constexpr CLSID CLSID_CommonPreferencesEditor =
    MakeGuid("{2C8BFCB0-42FE-43F4-8F1E-93BA48F36A4F}");
inline constexpr GUID LIBID_COMMONPREFERENCESEDITORLib =
    MakeGuid("{84AABD86-78FE-420C-95D5-F2717A145D66}");

class CCommonPreferencesEditor
    : public ComObject<DispatchOf<IDravoAppletInterface>, ISupportErrorInfo> {
public:
    CCommonPreferencesEditor() = default;
    ~CCommonPreferencesEditor() override;

    // The arguments are not used; always S_OK.
    HRESULT Command(LONG command, BSTR text, BSTR enginePair) override;
    // The program's main window: the sheet once a Command made it, else 0.
    HRESULT GetHwnd(LONG* window) override;
    // E_NOTIMPL.
    HRESULT Quit(LONG* result) override;
    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

    // OK: the pages that were shown apply their values; cancelled: they take
    // back what they stored. Then the sheet hides.
    void HideSheet(bool cancel);

    static ServerClass Class();
    static ServerRegistration Registration();
    static ObjectMap Objects();

private:
    ConfigDialog* sheet_ = nullptr;
};
