// Local servers as users' machines have them: programs under paths with
// blanks and quotes, servers that quit while a client comes or die making
// an object, servers that no client reaches.

#include "platform/com/activationtesting.h"
#include "platform/com/classregistration.h"
#include "platform/com/combstr.h"
#include "platform/testing/privatebus.h"
#include "platform/testing/tempdir.h"

#include <QFile>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

void writeExecutable(const fs::path& path, const std::string& contents) {
    QFile file(QString::fromStdString(path.string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents.data(), qint64(contents.size()));
    file.close();
    fs::permissions(path, fs::perms::owner_all);
}

struct ServerPlace {
    const char* name;
    // The folder under the temporary one, and the program's file name.
    const char* folder;
    const char* program;
    // A program at a prefix of the path, which must never be started.
    const char* decoy;
};

class ServerPath : public ActivationTest, public testing::WithParamInterface<ServerPlace> {};

TEST_P(ServerPath, TheRegisteredProgramIsStartedAndNothingAtAPrefixOfItsPath) {
    const ServerPlace& place = GetParam();
    TempDir root("server-path");
    fs::path folder = root / place.folder;
    fs::create_directories(folder);
    fs::path program = folder / place.program;
    fs::copy_file(TEST_SERVER, program);
    fs::path started = root / "decoy-started";
    writeExecutable(root / place.decoy, "#!/bin/sh\ntouch '" + started.string() + "'\n");
    ASSERT_EQ(RegisterLocalServerClass(TestServerClass(),
                                       QString::fromStdString(program.string()).toStdU16String()),
              S_OK);

    widget = createServerWidget();
    ASSERT_TRUE(widget);
    ComBstr echoed;
    EXPECT_EQ(widget->Echo(ComBstr(u"found").get(), echoed.put()), S_OK);
    EXPECT_EQ(echoed.str(), u"server:found");
    EXPECT_FALSE(fs::exists(started)) << "a program at a prefix of the path was started";
}

INSTANTIATE_TEST_SUITE_P(
    Places, ServerPath,
    testing::Values(ServerPlace{"blank_in_a_folder", "my programs", "server", "my"},
                    ServerPlace{"blank_in_the_name", "programs", "test server", "programs/test"},
                    ServerPlace{"quote_and_backslash", "say \"hi\\there\"", "the server", "say"}),
    [](const testing::TestParamInfo<ServerPlace>& info) { return std::string(info.param.name); });

using LocalServerTest = ActivationTest;

// A client that holds the class object may still make an object after the
// server's last object went: the server stays until the class object goes.
TEST_F(LocalServerTest, AServerDoesNotQuitWhileAClientHoldsItsClassObject) {
    widget = createServerWidget();
    ASSERT_TRUE(widget);
    QString server = serverName();
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(CLSID_TestServerWidget, CLSCTX_LOCAL_SERVER, nullptr,
                               IID_IClassFactory, factory.putVoid()),
              S_OK);
    widget = nullptr;
    ComPtr<ITestWidget> second;
    ASSERT_EQ(factory->CreateInstance(nullptr, IidOf<ITestWidget>, second.putVoid()), S_OK);
    ComBstr echoed;
    EXPECT_EQ(second->Echo(ComBstr(u"still there").get(), echoed.put()), S_OK);
    EXPECT_EQ(serverName(), server);

    factory = nullptr;
    second = nullptr;
    EXPECT_TRUE(Eventually([&] { return !OnBus(server); })) << "the server ends after all";
}

// Clients come one after another as each server quits after its last one.
TEST_F(LocalServerTest, ClientsThatComeAsTheServerQuitsGetAWorkingObject) {
    for (int round = 0; round < 5; ++round) {
        ComPtr<ITestWidget> made = createServerWidget();
        ASSERT_TRUE(made) << "round " << round;
        ComBstr echoed;
        EXPECT_EQ(made->Echo(ComBstr(u"x").get(), echoed.put()), S_OK) << "round " << round;
    }
}

TEST_F(LocalServerTest, ActivationAsksAFreshServerWhenTheFirstDiesMakingTheObject) {
    TempDir markers("server-dies");
    fs::path marker = markers / "dies";
    writeExecutable(marker, "");
    setenv("COM_TEST_SERVER_CREATE_DIES", marker.c_str(), 1);
    widget = createServerWidget();
    unsetenv("COM_TEST_SERVER_CREATE_DIES");
    ASSERT_TRUE(widget);
    EXPECT_FALSE(fs::exists(marker)) << "the first server died making the object";
    ComBstr echoed;
    EXPECT_EQ(widget->Echo(ComBstr(u"second").get(), echoed.put()), S_OK);
}

TEST_F(LocalServerTest, AServerStartedForAClientThatNeverComesQuits) {
    ChildProcess server(TEST_SERVER, {"-ClientWait", "200", "-Embedding"});
    ASSERT_TRUE(Eventually([] { return OnBus(ClassBusName(CLSID_TestServerWidget)); }));
    EXPECT_EQ(server.waitFor(20000), std::optional<int>(0));
    EXPECT_FALSE(OnBus(ClassBusName(CLSID_TestServerWidget)));
}

// Started on `bus`, `program` with `arguments` once `name` shows there.
std::unique_ptr<ChildProcess> StartOnBus(const PrivateBus& bus, const std::string& program,
                                         const std::vector<std::string>& arguments,
                                         const QString& name) {
    std::unique_ptr<ChildProcess> started;
    {
        BusEnvironment onPrivateBus(bus);
        started = std::make_unique<ChildProcess>(program, arguments);
    }
    QDBusConnection watcher = QDBusConnection::connectToBus(QString::fromStdString(bus.address()),
                                                            QStringLiteral("server watcher"));
    const bool shown = Eventually([&] { return watcher.interface()->isServiceRegistered(name); });
    QDBusConnection::disconnectFromBus(QStringLiteral("server watcher"));
    return shown ? std::move(started) : nullptr;
}

TEST_F(LocalServerTest, AServerWhoseBusEndsQuits) {
    PrivateBus bus;
    ASSERT_TRUE(bus.running());
    std::unique_ptr<ChildProcess> server =
        StartOnBus(bus, TEST_SERVER, {"-Embedding"}, ClassBusName(CLSID_TestServerWidget));
    ASSERT_TRUE(server);
    bus.end();
    EXPECT_EQ(server->waitFor(20000), std::optional<int>(0));
}

// A bus that ends after the server's application has gone finds nothing of
// it to tell.
TEST_F(LocalServerTest, ABusEndingAfterTheApplicationReachesNothingOfIt) {
    PrivateBus bus;
    ASSERT_TRUE(bus.running());
    std::unique_ptr<ChildProcess> probe =
        StartOnBus(bus, UNCLAIMED_PROBE, {}, QStringLiteral("com.varnel.quorin.UnclaimedProbe"));
    ASSERT_TRUE(probe);
    bus.end();
    EXPECT_EQ(probe->waitFor(20000), std::optional<int>(0));
}

} // namespace
