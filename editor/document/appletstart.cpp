/*
 * Resolves a ProgID to a class, creates its object and asks that for the applet interface. A
 * caller gets the applet from StartApplet first and passes it to SendAppletCommand; both turn
 * failed COM calls into C++ exceptions.
 */
#include "editor/document/appletstart.h"

#include "framework/appletcreationerror_cannotbefound.h"
#include "framework/appletcreationerror_cannotbestarted.h"
#include "platform/com/activation.h"
#include "platform/com/combstr.h"

ComPtr<IDravoAppletInterface> StartApplet(const std::u16string& progId, DWORD context,
                                          const std::string& appletName) {
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(progId.c_str(), &clsid)))
        throw AppletCreationError_CannotBeFound(appletName);
    // Created as IUnknown, so that an object without the applet interface is told apart from one
    // that couldn't be created at all.
    ComPtr<IUnknown> object;
    if (FAILED(CoCreateInstance(clsid, nullptr, context, IID_IUnknown, object.putVoid())) ||
        !object)
        throw AppletCreationError_CannotBeStarted(appletName);
    ComPtr<IDravoAppletInterface> applet = object.query<IDravoAppletInterface>();
    if (!applet)
        throw AppletCreationError(appletName);
    return applet;
}

void SendAppletCommand(IDravoAppletInterface& applet, const std::u16string& text,
                       const std::u16string& enginePair) {
    const ComBstr textArgument(text);
    const ComBstr pairArgument(enginePair);
    const HRESULT hr = applet.Command(0, textArgument.get(), pairArgument.get());
    if (FAILED(hr))
        throw int32_t(hr);
}
