/*
 * Turns a ProgID into a running applet in a chain of COM calls: look up the class, create the
 * object, send the command, then fetch the window. Each failure up to the command ends the chain
 * with its own description, while trouble with the window leaves the launch a success.
 */
#include "framework/appletlaunch.h"

#include "platform/engine/appletinterface.h"
#include "platform/com/activation.h"
#include "platform/com/combstr.h"
#include "platform/com/comptr.h"
#include "platform/com/errorinfo.h"
#include "platform/desktop/desktop.h"
#include "platform/ui/windowops.h"

namespace {

// How long the window manager may take to bring the applet forward.
constexpr int kActivationMs = 1000;

// The error information is set on the thread before the return, because DISP_E_EXCEPTION tells the
// caller to look for details there.
HRESULT report(REFCLSID reporter, std::u16string_view description) {
    ComBstr source;
    ProgIDFromCLSID(reporter, source.put());
    SetThreadErrorInfo(GUID_NULL, source.view(), description);
    return DISP_E_EXCEPTION;
}

} // namespace

HRESULT LaunchApplet(const std::u16string& progId, LONG command, BSTR text, BSTR enginePair,
                     REFCLSID reporter) {
    // An empty ProgID means there is nothing to launch, which is not an error.
    if (progId.empty())
        return S_OK;
    CLSID applet{};
    if (FAILED(CLSIDFromProgID(progId.c_str(), &applet)))
        return report(reporter, u"CLSIDFromProgID Error");
    ComPtr<IDravoAppletInterface> commands;
    if (FAILED(CoCreateInstance(applet, nullptr, CLSCTX_LOCAL_SERVER, IidOf<IDravoAppletInterface>,
                                commands.putVoid())))
        return report(reporter, u"CoCreateInstance Error");
    if (!commands)
        return report(reporter, u"Applet Interface Pointer Error");
    if (FAILED(commands->Command(command, text, enginePair)))
        return report(reporter, u"Command Error");
    LONG window = 0;
    // An applet that reports no window, or fails to, has still carried out its command.
    if (SUCCEEDED(commands->GetHwnd(&window)) && window) {
        // A window of another program is brought forward by the window manager.
        const HWND handle = HwndFromLong(window);
        if (!SetForegroundWindow(handle))
            Desktop::Current().ActivateWindow(handle, kActivationMs);
    }
    return S_OK;
}
