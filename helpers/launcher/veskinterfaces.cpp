/*
 * Serves clients in two steps: SetProgID stores which applet is meant, and Command passes that
 * ProgID with the request to LaunchApplet; the rest describes the class and the server for
 * registration.
 */
#include "helpers/launcher/veskinterfaces.h"

#include "framework/appletlaunch.h"

HRESULT VeskInterfaces::Command(LONG command, BSTR text, BSTR enginePair) {
    return LaunchApplet(progId_, command, text, enginePair, CLSID_VeskInterfaces);
}

HRESULT VeskInterfaces::GetHwnd(LONG*) {
    return E_NOTIMPL;
}

HRESULT VeskInterfaces::Quit(LONG*) {
    return E_NOTIMPL;
}

// Stores the text unchecked, so an unknown ProgID shows up only when Command is called. A null
// string clears the choice, and the length comes from the BSTR itself, not from a terminating NUL.
HRESULT VeskInterfaces::SetProgID(BSTR progId) {
    progId_ = progId ? std::u16string(progId, SysStringLen(progId)) : std::u16string();
    return S_OK;
}

HRESULT VeskInterfaces::InterfaceSupportsErrorInfo(REFIID riid) {
    return SupportsErrorInfoFor<IVeskInterfaces>(riid);
}

ServerClass VeskInterfacesClass() {
    ServerClass serverClass{CLSID_VeskInterfaces, u"VeskInterfaces Class",
                            u"QnStarter.VeskInterfaces"};
    serverClass.typeLibrary = LIBID_VESKSTARTERLib;
    return serverClass;
}

ServerRegistration StarterRegistration() {
    ServerRegistration registration;
    registration.appId = MakeGuid("{D5610698-A83A-4744-8FF8-269C50AD4D56}");
    registration.appName = u"QnStarter";
    registration.typeLibrary = LIBID_VESKSTARTERLib;
    registration.typeLibraryName = u"QnStarter 1.0 ﾀｲﾌﾟ ﾗｲﾌﾞﾗﾘ";
    return registration;
}
