#include "platform/com/localserver.h"

#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "platform/com/classesroot.h"
#include "platform/com/classregistration.h"
#include "platform/com/dbustransport.h"
#include "platform/com/localservercommand.h"
#include "platform/com/objectproxy.h"
#include "platform/com/remoteobjects.h"
#include "platform/win/tickcount.h"

#include <QProcess>
#include <QStringList>

#include <csignal>

namespace {

// How often a starting server is looked for.
constexpr DWORD pollInterval = 10;
// Attempts when a server stops while it is asked.
constexpr int attempts = 3;
// How long a server that stops may keep its name.
constexpr DWORD stoppingServerPatience = 5000;

bool processAlive(qint64 pid) {
    return ::kill(pid_t(pid), 0) == 0;
}

// Waits for `ms`, serving the calling apartment meanwhile.
void pause(DWORD ms) {
    WaitServingCalls([] { return false; }, ms);
}

// Asks the process to end, and ends it when it has not within a second.
void endServer(qint64 pid) {
    if (::kill(pid_t(pid), SIGTERM) != 0)
        return;
    const DWORD asked = GetTickCount();
    while (processAlive(pid) && TickDifference(GetTickCount(), asked) < 1000)
        pause(pollInterval);
    if (processAlive(pid))
        ::kill(pid_t(pid), SIGKILL);
}

HRESULT startServer(REFCLSID clsid, QString& owner) {
    auto command = ClassesRoot::ReadDefault(ClassKeyName(clsid) + u"\\LocalServer32");
    if (!command)
        return REGDB_E_CLASSNOTREG;
    QString program;
    QStringList arguments;
    if (!ParseLocalServerCommand(*command, program, arguments))
        return CO_E_APPNOTFOUND;
    arguments << QStringLiteral("-Embedding");
    qint64 pid = 0;
    if (!QProcess::startDetached(program, arguments, QString(), &pid))
        return CO_E_SERVER_EXEC_FAILURE;
    QString name = ClassBusName(clsid);
    DWORD started = GetTickCount();
    while (TickDifference(GetTickCount(), started) < LocalServerStartTimeout) {
        owner = DBusTransport::NameOwner(name);
        if (!owner.isEmpty())
            return S_OK;
        if (!processAlive(pid))
            break;
        pause(pollInterval);
    }
    owner = DBusTransport::NameOwner(name);
    if (!owner.isEmpty())
        return S_OK;
    // A server that never took its name is of no use to anybody: it ends
    // with the activation that started it.
    endServer(pid);
    return CO_E_SERVER_EXEC_FAILURE;
}

bool serverStopping(HRESULT hr) {
    return hr == CO_E_SERVER_STOPPING || hr == RPC_E_DISCONNECTED || hr == RPC_E_SERVER_DIED;
}

// Waits (a bounded time) until `owner` no longer owns the class's name.
void waitForNameGiven(const QString& name, const QString& owner) {
    DWORD started = GetTickCount();
    while (DBusTransport::NameOwner(name) == owner &&
           TickDifference(GetTickCount(), started) < stoppingServerPatience)
        pause(pollInterval);
}

} // namespace

HRESULT GetLocalServerClassObject(REFCLSID clsid, REFIID riid, void** object) {
    *object = nullptr;
    if (!DBusTransport::IsConnected())
        return CO_E_SERVER_EXEC_FAILURE;
    const QString name = ClassBusName(clsid);
    HRESULT hr = REGDB_E_CLASSNOTREG;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        QString owner = DBusTransport::NameOwner(name);
        if (owner.isEmpty()) {
            hr = startServer(clsid, owner);
            if (FAILED(hr))
                return hr;
        }
        ComPtr<IUnknown> classObject;
        hr = RemoteObjects::RequestObject(owner, QStringLiteral("GetClassObject"), clsid,
                                          classObject.put());
        if (SUCCEEDED(hr)) {
            if (ObjectProxy* proxy = ObjectProxy::From(classObject.get()))
                proxy->addKnownInterface(IID_IClassFactory);
            return classObject->QueryInterface(riid, object);
        }
        if (!serverStopping(hr))
            return hr;
        // The server is ending: once it has given up its name, start anew.
        waitForNameGiven(name, owner);
    }
    return hr;
}
