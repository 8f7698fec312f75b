/*
 * Creates an applet from a ProgID and passes it a command, with the same null for an unknown
 * ProgID and for a failed creation.
 */
#include "addinhelper/appletlaunch.h"

#include "platform/com/activation.h"
#include "platform/ui/windowops.h"

ComPtr<IDravoAppletInterface> CreateApplet(const std::u16string& progId) {
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(progId.c_str(), &clsid)))
        return nullptr;
    ComPtr<IDravoAppletInterface> applet;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IidOf<IDravoAppletInterface>,
                                applet.putVoid())))
        return nullptr;
    return applet;
}

HRESULT CommandApplet(IDravoAppletInterface& applet, LONG command, BSTR text, BSTR pair) {
    // A refused command ends here, so no window comes to the front for it.
    if (HRESULT hr = applet.Command(command, text, pair); FAILED(hr))
        return hr;
    LONG window = 0;
    if (HRESULT hr = applet.GetHwnd(&window); FAILED(hr))
        return hr;
    // A zero handle leaves nothing to bring forward and still counts as success.
    if (window)
        SetForegroundWindow(HwndFromLong(window));
    return S_OK;
}
