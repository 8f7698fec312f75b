/*
 * Brings a COM server program up from its command line. StartComServer prepares COM and the module
 * and carries out a registration switch, after which the program has nothing more to do;
 * HandleCommandLine calls it, then registers the class objects and settles what keeps the program
 * running. A result of false tells the caller to end.
 */
#include "framework/comserverstart.h"

#include "framework/apptemplatecommandline.h"
#include "platform/com/apartment.h"
#include "platform/com/classobjects.h"
#include "platform/com/unclaimedserver.h"
#include "platform/ui/windowmessage.h"
#include "platform/win/sync.h"

bool StartComServer(AppComModule& module, const ObjectMap& objectMap,
                    const ServerRegistration& registration,
                    const std::vector<std::string>& arguments) {
    // Set before anything is served, because the quit message for an unclaimed server is posted to
    // this thread.
    module.mainThreadId = GetCurrentThreadId();
    CoInitialize(nullptr);
    module.Init(objectMap);
    AppTemplateCommandLine commandLine(arguments);
    // Tested first, so it wins when both switches are given.
    if (commandLine.HasSwitch("UnregServer")) {
        module.UnregisterServer(registration);
        for (const PanelComponent& component : registration.panelComponents)
            RemovePanelComponent(component, AppComModule::ProgramPath());
        CoUninitialize();
        return false;
    }
    if (commandLine.HasSwitch("RegServer")) {
        module.RegisterServer(registration);
        for (const PanelComponent& component : registration.panelComponents)
            WritePanelComponent(component, AppComModule::ProgramPath());
        CoUninitialize();
        return false;
    }
    // COM stays initialized on this path, as the class objects are registered next.
    return true;
}

bool HandleCommandLine(AppComModule& module, const ObjectMap& objectMap, CCommandLineInfo& info,
                       const ServerRegistration& registration,
                       WhenServedElsewhere servedElsewhere) {
    std::vector<std::string> arguments = ProgramArguments();
    ParseCommandLine(info, arguments);
    if (!StartComServer(module, objectMap, registration, arguments))
        return false;
    const bool byClient = info.m_bRunEmbedded || info.m_bRunAutomated;
    const HRESULT hr = module.RegisterClassObjects(CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE);
    // Only a program the user started may go on when the classes are already registered, and only
    // if its caller chose RunBeside; one started for a client ends instead.
    const bool runBeside =
        hr == CO_E_OBJISREG && !byClient && servedElsewhere == WhenServedElsewhere::RunBeside;
    if (FAILED(hr) && !runBeside)
        return false;
    // Started for a client that may never come, or that the bus no longer reaches.
    if (byClient)
        QuitWhenUnclaimed([&module] { PostThreadMessage(module.mainThreadId, WM_QUIT, 0, 0); });
    else
        // The user is in control: a client that comes and goes does not end it.
        module.Lock();
    return true;
}
