// Objects between processes as a hostile or careless peer meets them:
// values past the bus's limits, payload files that could change, ids
// guessed by a third process, names it took first, a failure answered with
// its code alone.

#include "platform/com/activationtesting.h"
#include "platform/com/combstr.h"
#include "platform/com/runningobjects.h"
#include "platform/com/wireformat.h"
#include "platform/testing/residentmemory.h"

#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

#include <memory>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using RemoteObjectsTest = ActivationTest;

// The server's peak is read before the call, so only growth caused by this echo counts against the
// limit.
TEST_F(RemoteObjectsTest, ValuesPastTheBusLimitTravelBothWaysInBoundedMemory) {
    widget = createServerWidget();
    ASSERT_TRUE(widget);
    pid_t server = serverPid();
    const int64_t before = PeakResidentBytes(server);
    ASSERT_GT(before, 0);

    // 68 MiB of UTF-16 each way; a bus message ends at 64 MiB.
    std::u16string text(34 * 1024 * 1024, u'x');
    // A last character unlike all the others shows whether the very end of the text came back.
    text.back() = u'!';
    const int64_t payload = int64_t(text.size() * sizeof(char16_t));
    ComBstr echoed;
    ASSERT_EQ(widget->Echo(ComBstr(text).get(), echoed.put()), S_OK);
    // The server puts the seven characters "server:" in front of the text it returns.
    ASSERT_EQ(echoed.length(), text.size() + 7);
    EXPECT_EQ(echoed.view().substr(0, 8), u"server:x");
    EXPECT_EQ(echoed.view().back(), u'!');
    if (PeakMemoryBoundsHold()) {
        // Three payloads are 204 MiB, so the growth has to stay below three full copies of the
        // text.
        EXPECT_LT(PeakResidentBytes(server) - before, 3 * payload)
            << "the server's memory grew too much";
    }
}

// A raw request to the server from another connection of this process,
// which is another peer on the bus.
class Intruder {
public:
    // A connection opened under a name of its own gets its own unique bus name, so the server sees
    // a different caller than the one holding the widget. Qt returns the existing connection when
    // the name is in use, so only one Intruder may live at a time.
    Intruder()
        : connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                    QStringLiteral("intruder"))) {}
    // The member still refers to the connection here; it closes when connection_ itself is
    // destroyed right after.
    ~Intruder() { QDBusConnection::disconnectFromBus(QStringLiteral("intruder")); }

    // Blocks until the reply, an error or the timeout. The argument goes out as the type the
    // QVariant holds: a byte array for a request, a file descriptor for a payload file.
    QDBusMessage call(const QString& peer, const QString& member, const QVariant& argument) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            peer, QStringLiteral("/com"), QStringLiteral("com.varnel.quorin.Com"), member);
        message << argument;
        return connection_.call(message);
    }
    // The code that answers `member`, or 1 when the answer is not one.
    int32_t code(const QString& peer, const QString& member, const QByteArray& payload) {
        QDBusMessage reply = call(peer, member, payload);
        // A reply without arguments gives an empty byte array here instead of an access past the
        // list.
        QByteArray answer = reply.arguments().value(0).toByteArray();
        WireReader reader(answer);
        // 1 is neither S_OK nor RPC_E_DISCONNECTED, so an unreadable answer fails either
        // comparison in the tests.
        int32_t result = 1;
        return reader.getInt32(result) ? result : 1;
    }

    QDBusConnection& connection() { return connection_; }

private:
    QDBusConnection connection_;
};

// The widget's own call succeeds first, which proves that the object exists and that the refusals
// below are not those of a dead server.
TEST_F(RemoteObjectsTest, AnotherPeerCannotCallAnObjectByGuessingItsId) {
    widget = createServerWidget();
    ASSERT_TRUE(widget);
    LONG sum = 0;
    ASSERT_EQ(widget->Add(1, 2, &sum), S_OK);

    // The name is kept because the last check asks for it after the widget is gone.
    QString server = serverName();
    // Held by pointer so that it can leave the bus in the middle of the test.
    auto intruder = std::make_unique<Intruder>();
    for (uint64_t id = 1; id <= 20; ++id) {
        WireWriter request;
        request.putUint64(id);
        request.putGuid(IidOf<ITestWidget>);
        request.putUint32(0);
        // Three values like the parameters of Add: two numbers, and a third left empty for the
        // sum.
        CallFrame frame(3);
        frame.values[0] = ComVariant(LONG(1));
        frame.values[1] = ComVariant(LONG(2));
        ASSERT_EQ(request.putFrame(frame), S_OK);
        EXPECT_EQ(intruder->code(server, QStringLiteral("Call"), request.bytes()),
                  RPC_E_DISCONNECTED)
            << "object " << id;
    }
    // Its class objects stay open to every peer.
    WireWriter classRequest;
    classRequest.putGuid(CLSID_TestServerWidget);
    EXPECT_EQ(intruder->code(server, QStringLiteral("GetClassObject"), classRequest.bytes()), S_OK);
    // The refused calls must not disturb the peer that does hold the object.
    EXPECT_EQ(widget->Add(2, 2, &sum), S_OK);

    // A peer that leaves the bus lets go of what it held: the server ends.
    intruder = nullptr;
    widget = nullptr;
    EXPECT_TRUE(Eventually([&] { return !OnBus(server); }));
}

// A sealed memory file, or another descriptor that is not one.
struct PayloadFile {
    const char* name;
    // Returns a new descriptor that the caller closes, or -1 on failure.
    int (*make)();
};

// A descriptor with no size and no contents to map. With the write end closed, a reader would meet
// the end of the data at once instead of waiting.
int pipeEnd() {
    int ends[2];
    if (pipe(ends) != 0)
        return -1;
    close(ends[1]);
    return ends[0];
}

// Without MFD_ALLOW_SEALING no seal can be added later, so the sender could still rewrite or
// resize these 2 MiB.
int unsealedFile() {
    int fd = memfd_create("unsealed", MFD_CLOEXEC);
    if (fd >= 0 && ftruncate(fd, 2 << 20) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// F_SEAL_WRITE stops changes to the bytes but not to the size. Without F_SEAL_SHRINK the sender
// could still truncate the file, and a reader touching a mapped page past the new end would get
// SIGBUS.
int shrinkableFile() {
    int fd = memfd_create("shrinkable", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd >= 0 && (ftruncate(fd, 2 << 20) != 0 || fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

class UnsafePayloadFile : public ActivationTest, public testing::WithParamInterface<PayloadFile> {};

TEST_P(UnsafePayloadFile, IsRefusedAndTheServerGoesOn) {
    widget = createServerWidget();
    ASSERT_TRUE(widget);
    int fd = GetParam().make();
    ASSERT_GE(fd, 0);
    Intruder intruder;
    // QDBusUnixFileDescriptor duplicates the descriptor, so the test still has to close its own.
    QDBusMessage reply = intruder.call(serverName(), QStringLiteral("Call"),
                                       QVariant::fromValue(QDBusUnixFileDescriptor(fd)));
    close(fd);
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    LONG sum = 0;
    // One bad message must cost the server neither its process nor its other callers.
    EXPECT_EQ(widget->Add(2, 3, &sum), S_OK);
}

// The name becomes the suffix of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, UnsafePayloadFile,
                         testing::Values(PayloadFile{"pipe", pipeEnd},
                                         PayloadFile{"unsealed", unsealedFile},
                                         PayloadFile{"shrinkable", shrinkableFile}),
                         [](const testing::TestParamInfo<PayloadFile>& info) {
                             return std::string(info.param.name);
                         });

// The out value has to stay VT_EMPTY, so that a caller seeing the failure has nothing to free.
TEST_F(RemoteObjectsTest, AFailureAnsweredWithItsCodeAloneReachesTheCaller) {
    widget = createServerWidget();
    ASSERT_TRUE(widget);
    ComVariant value;
    EXPECT_EQ(widget->FailLeavingValue(E_ACCESSDENIED, &value), E_ACCESSDENIED);
    EXPECT_EQ(value.vt, VT_EMPTY);
}

// Covers both moments at which a name can be lost: before registration, and between suspending and
// resuming.
TEST_F(RemoteObjectsTest, ANameAnotherProcessOwnsIsRefused) {
    const CLSID taken = MakeGuid("{6A0E2F48-1B7C-4D3A-9E85-27C1B0D4F612}");
    const CLSID free = MakeGuid("{6A0E2F49-1B7C-4D3A-9E85-27C1B0D4F612}");
    Intruder squatter;
    QString className = ClassBusName(taken);
    // Built by the same replacement as activeBusName in runningobjects.cpp, which is local to that
    // file; the two must change together.
    QString activeName = className;
    activeName.replace(QStringLiteral(".Class_"), QStringLiteral(".Active_"));
    ASSERT_TRUE(squatter.connection().registerService(className));
    ASSERT_TRUE(squatter.connection().registerService(activeName));

    ComPtr<IClassFactory> factory = MakeComObject<ClassFactory<TestWidget>>();
    DWORD cookie = 0;
    EXPECT_EQ(CoRegisterClassObject(taken, factory.get(), CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                    &cookie),
              CO_E_OBJISREG);
    ComPtr<TestWidget> active = MakeComObject<TestWidget>(u"active");
    EXPECT_EQ(RegisterActiveObject(active->unknown(), taken, ACTIVEOBJECT_STRONG, &cookie),
              CO_E_OBJISREG);

    // Taken while the class objects were suspended.
    ASSERT_EQ(CoRegisterClassObject(free, factory.get(), CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                    &cookie),
              S_OK);
    CoSuspendClassObjects();
    // Succeeds only because suspending has given up the name of the class.
    ASSERT_TRUE(squatter.connection().registerService(ClassBusName(free)));
    EXPECT_EQ(CoResumeClassObjects(), CO_E_OBJISREG);
    // The failed resume must leave the name with its new owner, and the registration can still be
    // revoked by its cookie.
    EXPECT_EQ(DBusTransport::NameOwner(ClassBusName(free)), squatter.connection().baseService());
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
}

} // namespace
