// A small local server for the activation tests: "-RegServer" and
// "-UnregServer" write and remove its class keys; otherwise it serves
// ComTest.ServerWidget until its last object goes. Started with
// "-Embedding" it quits when no client comes within the wait that
// "-ClientWait <ms>" gives (by default the layer's). When the file that
// COM_TEST_SERVER_CREATE_DIES names exists, the server removes it and dies
// while making its first object. Beside COM it answers a bare Qt D-Bus
// method on its main thread, as COM's calls are answered there, under the
// name com.varnel.quorin.TestServerEcho: the benchmarks' baseline.

#include "platform/com/activation.h"
#include "platform/com/inprocserver.h"
#include "platform/com/testclasses.h"
#include "platform/com/testwidget.h"
#include "platform/com/unclaimedserver.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

class ServerWidget : public TestWidget {
public:
    ServerWidget() : TestWidget(u"server") {
        const char* marker = std::getenv("COM_TEST_SERVER_CREATE_DIES");
        if (marker && std::remove(marker) == 0)
            _exit(3);
        CoAddRefServerProcess();
    }
    ~ServerWidget() override {
        if (CoReleaseServerProcess() == 0)
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                      Qt::QueuedConnection);
    }
};

// Answers "Echo" with "server:" and the bytes it was given.
class BareEcho : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QLatin1String("Echo"))
            return false;
        QByteArray bytes = message.arguments().value(0).toByteArray();
        connection.send(message.createReply(QVariant(QByteArray("server:") + bytes)));
        return true;
    }
};

std::u16string programPath() {
    char path[4096] = {};
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? QString::fromLocal8Bit(path, length).toStdU16String() : u"";
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    CoInitialize(nullptr);
    bool embedded = false;
    DWORD clientWait = ServerClientTimeout;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-RegServer") == 0)
            return FAILED(RegisterLocalServerClass(TestServerClass(), programPath()));
        if (std::strcmp(argv[i], "-UnregServer") == 0)
            return FAILED(UnregisterServerClass(TestServerClass()));
        if (std::strcmp(argv[i], "-Embedding") == 0)
            embedded = true;
        if (std::strcmp(argv[i], "-ClientWait") == 0 && i + 1 < argc)
            clientWait = DWORD(std::atol(argv[++i]));
    }
    ComPtr<IClassFactory> factory = MakeComObject<ClassFactory<ServerWidget>>();
    DWORD cookie = 0;
    if (FAILED(CoRegisterClassObject(CLSID_TestServerWidget, factory.get(), CLSCTX_LOCAL_SERVER,
                                     REGCLS_MULTIPLEUSE, &cookie)))
        return 2;
    if (embedded)
        QuitWhenUnclaimed([] { QCoreApplication::quit(); }, clientWait);
    BareEcho echo;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.registerVirtualObject(QStringLiteral("/echo"), &echo);
    bus.registerService(QStringLiteral("com.varnel.quorin.TestServerEcho"));
    int result = application.exec();
    CoRevokeClassObject(cookie);
    CoUninitialize();
    return result;
}
