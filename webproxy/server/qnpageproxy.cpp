// The web translator program: a COM local server ("QnPageProxy.Application")
// whose object runs the local translating proxy. "RegServer" and
// "UnregServer" register and remove it; "Startup" starts the proxy at once.

#include "engine/standinenginesetup.h"
#include "framework/appcommodule.h"
#include "framework/apptemplatecommandline.h"
#include "framework/uilanguagepreference.h"
#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "platform/com/classobjects.h"
#include "platform/com/dbustransport.h"
#include "platform/ui/serverapplication.h"
#include "platform/win/threadhandover.h"
#include "webproxy/markup/pageheap.h"
#include "webproxy/server/httpproxytranslationapp.h"
#include "webproxy/server/taskbariconstarter.h"

namespace {

ServerRegistration registration() {
    ServerRegistration r;
    r.appId = APPID_WebTranslator;
    r.appName = u"QnPageProxy";
    r.typeLibrary = LIBID_ProxyServerLib;
    r.typeLibraryName = u"Quorin Web Translator Type Library";
    return r;
}

// Failures are left to the clients, who find the proxy stopped.
void startProxy() {
    ComPtr<IHTTPProxyTranslationApp> self;
    if (SUCCEEDED(CoCreateInstance(CLSID_WebTranslatorApp, nullptr, CLSCTX_LOCAL_SERVER,
                                   IidOf<IHTTPProxyTranslationApp>, self.putVoid())))
        self->put_Running(TRUE);
}

} // namespace

int main(int argc, char** argv) {
    SettleUILanguage({.spanish = true});
    KeepHeapRoomForPages();
    // No window system: the icon is another program's (TaskBarIconStarter).
    ServerApplication application(argc, argv);
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    AppComModule module;
    module.mainThreadId = GetCurrentThreadId();
    module.Init({{WebTranslatorServerClass(), MakeWebTranslatorClassObject}});
    AppTemplateCommandLine commandLine;
    if (commandLine.HasSwitch("UnregServer") || commandLine.HasSwitch("RegServer")) {
        if (commandLine.HasSwitch("UnregServer"))
            module.UnregisterServer(registration());
        else
            module.RegisterServer(registration());
        CoUninitialize();
        return 0;
    }
    EnsureTranslationEngineRegistered();
    TaskBarIconStarter icon;
    HTTPProxyTranslationApp::Instance().iconUpdater = [&icon](bool show) { icon.Show(show); };
    module.RegisterClassObjects(CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE);
    // A proxy kept running for its clients ends with their session: once the
    // bus is gone nobody can reach it to stop it.
    DBusTransport::WatchDisconnection([&application] {
        QMetaObject::invokeMethod(&application, HandedOverCall([] { QCoreApplication::quit(); }),
                                  Qt::QueuedConnection);
    });
    if (commandLine.HasSwitch("Startup"))
        startProxy();
    int exitCode = application.exec();
    HTTPProxyTranslationApp::Instance().iconUpdater = nullptr;
    module.Term();
    CoUninitialize();
    return exitCode;
}
