/*
 * Opens the settings editor through the launcher if its ProgID is registered, and otherwise
 * creates the editor and sends it the command directly. Only a failed lookup of the launcher
 * chooses the direct way; a registered launcher that fails ends in a thrown HRESULT, with no
 * second attempt.
 */
#include "framework/sharedsettingsopener.h"

#include "framework/appletcreationerror_cannotbefound.h"
#include "framework/appletcreationerror_cannotbestarted.h"
#include "platform/com/activation.h"
#include "platform/com/combstr.h"
#include "platform/engine/appletinterface.h"

namespace {

void throwIfFailed(HRESULT hr) {
    if (FAILED(hr))
        throw hr;
}

void openThroughLauncher(REFCLSID launcher) {
    ComPtr<IVeskInterfaces> vesk;
    throwIfFailed(
        CoCreateInstance(launcher, nullptr, CLSCTX_ALL, IidOf<IVeskInterfaces>, vesk.putVoid()));
    if (!vesk)
        throw E_OUTOFMEMORY;
    // Names the editor first, as the command itself carries no target.
    throwIfFailed(vesk->SetProgID(ComBstr(u"QnSettingsDesk.Application").get()));
    throwIfFailed(vesk->Command(0, nullptr, nullptr));
}

void openDirectly() {
    CLSID settings{};
    if (FAILED(CLSIDFromProgID(u"QnSettingsDesk.Application", &settings)))
        throw AppletCreationError_CannotBeFound();
    ComPtr<IUnknown> applet;
    // Asking for IUnknown first keeps an applet that cannot start apart from one that lacks the
    // command interface.
    if (FAILED(CoCreateInstance(settings, nullptr, CLSCTX_ALL, IID_IUnknown, applet.putVoid())) ||
        !applet)
        throw AppletCreationError_CannotBeStarted();
    ComPtr<IDravoAppletInterface> commands = applet.query<IDravoAppletInterface>();
    if (!commands)
        throw E_OUTOFMEMORY;
    throwIfFailed(commands->Command(0, nullptr, nullptr));
}

} // namespace

void OpenSharedSettings() {
    CLSID launcher{};
    if (SUCCEEDED(CLSIDFromProgID(u"QnStarter.VeskInterfaces", &launcher)))
        openThroughLauncher(launcher);
    else
        openDirectly();
}
