// The server start of a program: registration switches and the whole road of
// a program started by COM, from its first client to its last.

#include "framework/comserverstart.h"
#include "framework/comservertesting.h"
#include "platform/com/activation.h"
#include "platform/com/classesroot.h"
#include "platform/com/combstr.h"
#include "platform/com/dbustransport.h"
#include "platform/com/testwidget.h"
#include "platform/testing/childprocess.h"
#include "platform/testing/privatebus.h"
#include "platform/win/tickcount.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace {

// Path of the test class's registry key below the classes root, as the ReadDefault and ReadNamed
// calls take it.
std::u16string classKey() {
    return ClassKeyName(CLSID_FrameworkTestWidget);
}

// Goes by the ProgID alone: true as long as "FrameworkTest.Widget" still leads to a CLSID.
bool classRegistered() {
    CLSID clsid{};
    return SUCCEEDED(CLSIDFromProgID(u"FrameworkTest.Widget", &clsid));
}

// Waits for the program to end and gives its exit code, so it suits only switches that end the
// start. A program meant to keep running is held as a ChildProcess instead.
int runProgram(const char* switchName) {
    return ChildProcess(COMSERVER_TEST_PROGRAM, {switchName}).wait();
}

class ComServerStartTest : public testing::Test {
protected:
    // Qt keeps references to argc and argv for the application's whole life, so they are static.
    // The application is made once and never deleted, since later tests of the same process use it
    // too.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "framework_comserver_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }
    void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
    // The registration outlasts the test process, so it is removed after each test, even one that
    // stopped at a failed assertion. The exit code is ignored, because some tests register
    // nothing.
    void TearDown() override {
        runProgram("-UnregServer");
        CoUninitialize();
    }
};

TEST_F(ComServerStartTest, RegServerWritesClassAppIdAndTypeLibraryAndEndsTheStart) {
    ASSERT_EQ(runProgram("-RegServer"), 0);
    EXPECT_TRUE(classRegistered());
    auto server = ClassesRoot::ReadDefault(classKey() + u"\\LocalServer32");
    ASSERT_TRUE(server);
    // Only the program's name is looked for, since the directory in front of it depends on where
    // the tests were built.
    EXPECT_NE(server->find(u"framework_comserver_testprogram"), std::u16string::npos);
    EXPECT_EQ(ClassesRoot::ReadNamed(classKey(), u"AppID"), GuidToString(APPID_FrameworkTest));
    EXPECT_EQ(ClassesRoot::ReadDefault(u"AppID\\" + GuidToString(APPID_FrameworkTest)),
              u"FrameworkTestServer");
    // The program's file name has an AppID entry of its own, which leads from the executable to
    // the same AppID as the class.
    EXPECT_EQ(ClassesRoot::ReadNamed(u"AppID\\framework_comserver_testprogram", u"AppID"),
              GuidToString(APPID_FrameworkTest));
    EXPECT_EQ(ClassesRoot::ReadDefault(u"TypeLib\\" + GuidToString(LIBID_FrameworkTest) + u"\\1.0"),
              u"FrameworkTestLib");
    EXPECT_EQ(ClassesRoot::ReadDefault(u"FrameworkTest.Widget\\CurVer"), u"FrameworkTest.Widget.1");

    // The other spelling on purpose: a slash and small letters must work like "-UnregServer".
    ASSERT_EQ(runProgram("/unregserver"), 0);
    EXPECT_FALSE(classRegistered());
    EXPECT_FALSE(ClassesRoot::ReadDefault(u"AppID\\" + GuidToString(APPID_FrameworkTest)));
}

TEST_F(ComServerStartTest, WithBothSwitchesOnlyTheRemovalHappens) {
    ObjectMap objects{ObjectMapEntryFor<TestWidget>(TestServerClass())};
    AppComModule module;
    // Registering first gives the removal something to remove; without it the last check for an
    // unregistered class would prove nothing.
    EXPECT_FALSE(StartComServer(module, objects, TestServerRegistration(), {"-RegServer"}));
    EXPECT_TRUE(classRegistered());
    EXPECT_FALSE(
        StartComServer(module, objects, TestServerRegistration(), {"-RegServer", "-UnregServer"}));
    EXPECT_FALSE(classRegistered());
    // "-Embedding" is no registration switch, so the start goes on and COM stays joined.
    EXPECT_TRUE(StartComServer(module, objects, TestServerRegistration(), {"-Embedding"}));
    // Balances the joining done by the start that went on; the one in TearDown belongs to SetUp.
    CoUninitialize();
}

// A client's release still queued when the program ends runs after the
// module has gone: the object lets go of nothing.
TEST_F(ComServerStartTest, AnObjectReleasedAfterItsModuleUnlocksNothing) {
    // Declared outside the block so that the object outlives its module.
    ComPtr<TestWidget> widget;
    {
        AppComModule module;
        widget = MakeComObject<ModuleObject<TestWidget>>();
        // One lock is the object's and the second is this call's own, hence 2. The Unlock below
        // gives back only the second, so the object still counts as a holder when the module is
        // destroyed.
        EXPECT_EQ(module.Lock(), 2) << "the object holds the module";
        module.Unlock();
    }
    EXPECT_EQ(AppComModule::Current(), nullptr);
    // The last release runs here, with no current module; it must not reach for the destroyed one.
    widget = nullptr;
}

TEST_F(ComServerStartTest, ProgramStartedByComQuitsAfterItsLastLock) {
    ASSERT_EQ(runProgram("-RegServer"), 0);
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"FrameworkTest.Widget", &clsid), S_OK);
    ComPtr<ITestWidget> widget;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IidOf<ITestWidget>, widget.putVoid()),
              S_OK);
    // The owner of the class name is the program's own connection on the bus. That name is watched
    // below, because it lasts as long as the connection, while a class name can be given up
    // earlier.
    QString server = DBusTransport::NameOwner(ClassBusName(clsid));
    ASSERT_FALSE(server.isEmpty());
    ComBstr echoed;
    // A real call across the processes shows that the object works, not just that it was created.
    EXPECT_EQ(widget->Echo(ComBstr(u"started").get(), echoed.put()), S_OK);
    EXPECT_EQ(echoed.str(), u"widget:started");

    // Releases the only object, and with it the last lock that keeps the program running.
    widget = nullptr;
    DWORD start = GetTickCount();
    // Looks again about every 20 ms for at most 10 seconds. The condition that is never true makes
    // each wait last its full slice, with calls served meanwhile.
    while (!DBusTransport::NameOwner(server).isEmpty() &&
           TickDifference(GetTickCount(), start) < 10000)
        WaitServingCalls([] { return false; }, 20);
    EXPECT_TRUE(DBusTransport::NameOwner(server).isEmpty()) << "the program ended";
}

// Nothing is registered here: the program is started directly, and the client must reach the
// process that already serves the class.
TEST_F(ComServerStartTest, ProgramTheUserStartedOutlivesItsClients) {
    ChildProcess program(COMSERVER_TEST_PROGRAM, {"-User"});
    const QString name = ClassBusName(CLSID_FrameworkTestWidget);
    const DWORD start = GetTickCount();
    // The program needs a moment to join the bus and take the class name; a client created before
    // that would find no server.
    while (DBusTransport::NameOwner(name).isEmpty() &&
           TickDifference(GetTickCount(), start) < 10000)
        WaitServingCalls([] { return false; }, 20);
    const QString server = DBusTransport::NameOwner(name);
    ASSERT_FALSE(server.isEmpty());
    ComPtr<ITestWidget> widget;
    ASSERT_EQ(CoCreateInstance(CLSID_FrameworkTestWidget, nullptr, CLSCTX_LOCAL_SERVER,
                               IidOf<ITestWidget>, widget.putVoid()),
              S_OK);
    widget = nullptr;
    // A program that quit would be gone well within this.
    WaitServingCalls([&] { return DBusTransport::NameOwner(server).isEmpty(); }, 1500);
    EXPECT_FALSE(DBusTransport::NameOwner(server).isEmpty()) << "the user's program runs on";
    // Checks the process as well as its bus name: a wait of 0 ms has no exit code to give while
    // the program runs.
    EXPECT_FALSE(program.waitFor(0).has_value());
}

// A program started by COM whose bus goes away can serve nobody: it quits.
TEST_F(ComServerStartTest, ProgramStartedByComQuitsWhenItsBusEnds) {
    // A bus of the test's own can be ended without cutting off anything that uses the session bus.
    PrivateBus bus;
    ASSERT_TRUE(bus.running());
    std::unique_ptr<ChildProcess> program;
    {
        // The changed environment is needed only while the child starts, as a child takes its
        // environment at that moment; the block then ends the change.
        BusEnvironment onPrivateBus(bus);
        program = std::make_unique<ChildProcess>(COMSERVER_TEST_PROGRAM,
                                                 std::vector<std::string>{"-Embedding"});
    }
    {
        // A separate named connection to the private bus, since the test's own connection leads to
        // another bus. The block makes sure this object is gone before disconnectFromBus, as Qt
        // closes a connection only when no QDBusConnection refers to it any more.
        QDBusConnection watcher = QDBusConnection::connectToBus(
            QString::fromStdString(bus.address()), QStringLiteral("program watcher"));
        QString name = ClassBusName(CLSID_FrameworkTestWidget);
        DWORD start = GetTickCount();
        while (!watcher.interface()->isServiceRegistered(name) &&
               TickDifference(GetTickCount(), start) < 10000)
            WaitServingCalls([] { return false; }, 20);
        ASSERT_TRUE(watcher.interface()->isServiceRegistered(name));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("program watcher"));
    // Ended only after the class name was seen, so the loss hits a program that was already
    // serving.
    bus.end();
    EXPECT_TRUE(program->waitFor(20000).has_value()) << "the program still runs";
}

} // namespace
