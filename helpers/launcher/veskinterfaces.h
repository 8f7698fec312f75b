#pragma once
// The launcher's one class (QnStarter.VeskInterfaces): starts the applet of
// the ProgID a client sets, in the applet's own process.

#include "framework/appcommodule.h"
#include "platform/engine/appletinterface.h"
#include "platform/com/comobject.h"
#include "platform/com/dispatchof.h"
#include "platform/com/errorinfo.h"

inline constexpr CLSID CLSID_VeskInterfaces = MakeGuid("{E3037E34-D750-4EBF-97C7-C8D04AAA3234}");
inline constexpr GUID LIBID_VESKSTARTERLib = MakeGuid("{CE480546-36D0-4F2A-9C78-6414251D79A6}");

class VeskInterfaces : public ComObject<DispatchOf<IVeskInterfaces>, ISupportErrorInfo> {
public:
    HRESULT Command(LONG command, BSTR text, BSTR enginePair) override;
    HRESULT GetHwnd(LONG* window) override;
    HRESULT Quit(LONG* result) override;
    HRESULT SetProgID(BSTR progId) override;
    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

private:
    std::u16string progId_;
};

ServerClass VeskInterfacesClass();
ServerRegistration StarterRegistration();
