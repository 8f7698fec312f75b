// The information store program: a COM local server whose one object,
// "QnStateKeeper.IEInfoServer", every browser add-in and the operation
// panel share. "RegServer" and "UnregServer" register and remove it.

#include "browser/infostore/statekeepercommandline.h"
#include "browser/infostore/statekeeperserver.h"
#include "framework/uilanguagepreference.h"
#include "platform/com/apartment.h"
#include "platform/com/classobjects.h"
#include "platform/com/classregistration.h"
#include "platform/com/unclaimedserver.h"
#include "platform/win/threadhandover.h"

#include <QCoreApplication>
#include <QString>

#include <unistd.h>

namespace {

constexpr GUID APPID_StateKeeper = MakeGuid("{95192595-E3E4-4335-BF77-1D0C4783E424}");

std::u16string programPath() {
    char path[4096] = {};
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? QString::fromLocal8Bit(path, length).toStdU16String() : u"";
}

ServerClass storeClass() {
    ServerClass store;
    store.clsid = CLSID_IEInfoServer;
    store.description = u"IEInfoServer Class";
    store.progId = kIEInfoServerProgId;
    store.typeLibrary = LIBID_VeskInfoStoreLib;
    store.appId = APPID_StateKeeper;
    return store;
}

HRESULT registerServer() {
    if (HRESULT hr = RegisterAppId(APPID_StateKeeper, u"QnStateKeeper", u"QnStateKeeper");
        FAILED(hr))
        return hr;
    if (HRESULT hr = RegisterLocalServerClass(storeClass(), programPath()); FAILED(hr))
        return hr;
    return RegisterTypeLibrary(LIBID_VeskInfoStoreLib, 1, 0, u"VESKINFOSTORELib", programPath());
}

HRESULT unregisterServer() {
    UnregisterAppId(APPID_StateKeeper, u"QnStateKeeper");
    UnregisterServerClass(storeClass());
    return UnregisterTypeLibrary(LIBID_VeskInfoStoreLib, 1, 0);
}

// Ends the loop when the store is still unused; a client that came back
// meanwhile keeps the program. The defaults are saved before the class's
// name is given up: a client that comes after that starts a new server,
// which reads them.
void quitWhenUnused(StateKeeperModule& module, StoreClassFactory& factory) {
    if (module.LockCount() != 0)
        return;
    factory.SaveDefaults();
    CoSuspendClassObjects();
    if (module.LockCount() == 0) {
        QCoreApplication::quit();
        return;
    }
    CoResumeClassObjects();
}

} // namespace

int main(int argc, char** argv) {
    SettleUILanguage({});
    const StateKeeperCommandLine line = ParseStateKeeperCommandLine(argc, argv);
    QCoreApplication application(argc, argv);
    CoInitialize(nullptr);
    if (line.action != StateKeeperAction::Serve) {
        HRESULT hr =
            line.action == StateKeeperAction::RegServer ? registerServer() : unregisterServer();
        CoUninitialize();
        return SUCCEEDED(hr) ? 0 : 1;
    }
    StoreClassFactory* served = nullptr;
    StateKeeperModule module([&module, &served] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), HandedOverCall([&module, &served] {
                                      if (served)
                                          quitWhenUnused(module, *served);
                                  }),
                                  Qt::QueuedConnection);
    });
    ComPtr<StoreClassFactory> factory = MakeComObject<StoreClassFactory>(module);
    served = factory.get();
    module.StartMonitor();
    DWORD cookie = 0;
    if (FAILED(CoRegisterClassObject(CLSID_IEInfoServer, factory->unknown(), CLSCTX_LOCAL_SERVER,
                                     REGCLS_MULTIPLEUSE, &cookie))) {
        factory->Shutdown();
        CoUninitialize();
        return 1;
    }
    if (line.embedding)
        QuitWhenUnclaimed([] { QCoreApplication::quit(); });
    const int result = application.exec();
    // Saved here as well for a loop that ended otherwise (a server that no
    // client claimed).
    factory->Shutdown();
    CoRevokeClassObject(cookie);
    CoUninitialize();
    return result;
}
