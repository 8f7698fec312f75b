/*
 * Starts an applet over COM and hands it one command. LaunchFromPanel asks appletFor for an
 * interface, which is either the registered launcher with the ProgID set on it or the applet's own
 * class, and then issues Command through it. A failure up to and including Command ends the launch
 * and comes back as a PanelLaunchFailure; an empty optional means the command was accepted.
 * ReportPanelLaunchFailure turns such a value into a message box.
 */
#include "panel/panellaunch.h"

#include "platform/com/activation.h"
#include "platform/com/combstr.h"
#include "platform/com/comerrormessage.h"
#include "platform/desktop/desktop.h"
#include "platform/engine/appletinterface.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/windowops.h"

namespace {

constexpr char16_t kStarterProgId[] = u"QnStarter.VeskInterfaces";
// How long the window manager may take to bring the applet forward.
constexpr int kActivationMs = 1000;

PanelLaunchFailure failed(const char* title, HRESULT hr) {
    return {title, hr, false};
}

// The applet to command: the launcher set to the ProgID, or the applet itself.
std::optional<PanelLaunchFailure> appletFor(const std::u16string& progId,
                                            ComPtr<IDravoAppletInterface>& applet,
                                            bool& throughLauncher) {
    CLSID clsid{};
    // The lookup of the launcher's ProgID alone picks the route; on the direct route clsid is
    // filled again with the applet's own class.
    throughLauncher = SUCCEEDED(CLSIDFromProgID(kStarterProgId, &clsid));
    if (throughLauncher) {
        ComPtr<IVeskInterfaces> starter;
        if (HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER,
                                          IidOf<IVeskInterfaces>, starter.putVoid());
            FAILED(hr))
            return failed("CoCreateInstance Error", hr);
        // A success code without an object leaves no error text to show, hence S_OK together with
        // plain set to true.
        if (!starter)
            return PanelLaunchFailure{"Starter Interface Pointer Error", S_OK, true};
        // The launcher must know the ProgID before LaunchFromPanel sends Command. The temporary
        // ComBstr lives until the end of the full expression, so its pointer is valid throughout
        // the call.
        if (HRESULT hr = starter->SetProgID(ComBstr(progId).get()); FAILED(hr))
            return failed("SetProgID Error", hr);
        applet = starter;
        return std::nullopt;
    }
    if (HRESULT hr = CLSIDFromProgID(progId.c_str(), &clsid); FAILED(hr))
        return failed("CLSIDFromProgID Error", hr);
    if (HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER,
                                      IidOf<IDravoAppletInterface>, applet.putVoid());
        FAILED(hr))
        return failed("CoCreateInstance Error", hr);
    return std::nullopt;
}

} // namespace

std::optional<PanelLaunchFailure> LaunchFromPanel(const std::u16string& progId, LONG option,
                                                  const std::u16string& command,
                                                  const std::u16string& enginePair) {
    ComPtr<IDravoAppletInterface> applet;
    bool throughLauncher = false;
    if (auto failure = appletFor(progId, applet, throughLauncher))
        return failure;
    // No failure from appletFor only means that no HRESULT failed, so the pointer is tested before
    // it is used.
    if (!applet)
        return PanelLaunchFailure{"Applet Interface Pointer Error", S_OK, true};
    if (HRESULT hr = applet->Command(option, ComBstr(command).get(), ComBstr(enginePair).get());
        FAILED(hr))
        return failed("PanelCommand Error", hr);
    // The launcher brings the applet forward itself; an applet started here
    // is brought forward as the launcher would.
    LONG window = 0;
    // The command has been accepted by now, so a failing GetHwnd or a zero window is passed over
    // and the launch still counts as done.
    if (!throughLauncher && SUCCEEDED(applet->GetHwnd(&window)) && window) {
        const HWND handle = HwndFromLong(window);
        if (!SetForegroundWindow(handle))
            Desktop::Current().ActivateWindow(handle, kActivationMs);
    }
    return std::nullopt;
}

std::string PanelLaunchFailureText(const PanelLaunchFailure& failure) {
    if (failure.plain)
        return failure.title;
    std::string text = ComErrorMessage(failure.hr);
    // Line ends are stripped so that the title follows the code's text directly, as in "Invalid
    // class stringCLSIDFromProgID Error".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text + failure.title + "\n";
}

void ReportPanelLaunchFailure(const PanelLaunchFailure& failure) {
    if (failure.plain)
        AfxMessageBox(failure.title);
    else
        ShowMessageBox(PanelLaunchFailureText(failure), MB_OK | MB_ICONHAND, "Varnel");
}
