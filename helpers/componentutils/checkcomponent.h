#pragma once
// The component utilities' one class: whether an applet is installed, and
// showing it or sending it a command for an outside automation client; the
// panel flag; module versions and version records in the registry.

#include "helpers/componentutils/checkcomponentinterfaces.h"
#include "platform/com/classregistration.h"
#include "platform/com/comobject.h"
#include "platform/com/dispatchof.h"
#include "platform/com/errorinfo.h"

#include <string>

class CheckComponent : public ComObject<DispatchOf<ICheckComponent3>, ISupportErrorInfo> {
public:
    HRESULT QueryComponent(BSTR progId, LONG* found) override;
    HRESULT IsComponent(LONG* found) override;
    HRESULT Show(LONG* shown) override;
    HRESULT Command(ULONG command, BSTR text, LONG* shown) override;
    HRESULT ShowPanelMode(BSTR progId, LONG show) override;
    HRESULT IsShowPanel(BSTR progId, LONG* show) override;
    HRESULT FileVersion(BSTR moduleFileName, ULONG* major, ULONG* minor, ULONG* revision,
                        ULONG* build) override;
    HRESULT PutVersion(BSTR subKey, BSTR componentKey, ULONG major, ULONG minor, ULONG revision,
                       ULONG build) override;
    HRESULT GetVersion(BSTR subKey, BSTR componentKey, ULONG* major, ULONG* minor, ULONG* revision,
                       ULONG* build) override;
    HRESULT ShowEx(IDispatch* prefs, LONG* shown) override;
    HRESULT CommandEx(ULONG command, BSTR text, IDispatch* prefs, LONG* shown) override;
    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

private:
    // Starts the component and sends it the command: 1 when it answered
    // and its window was asked for.
    LONG commandComponent(ULONG command, BSTR text);

    // The ProgID of the last successful QueryComponent, and whether the
    // last one succeeded.
    std::u16string progId_;
    bool found_ = false;
};

ServerClass CheckComponentClass();
