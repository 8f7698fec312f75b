// The web translator program as its clients use it: registered, started by
// COM or with "Startup", and driven from this process.

#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "platform/com/combstr.h"
#include "platform/com/dbustransport.h"
#include "platform/testing/childprocess.h"
#include "platform/testing/tempdir.h"
#include "platform/win/tickcount.h"
#include "webproxy/server/proxyinterfaces.h"
#include "webproxy/server/proxytesting.h"
#include "webproxy/server/testorigin.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

namespace {

class QnPageProxyTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "webproxy_program_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }
    void SetUp() override {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        ASSERT_EQ(ChildProcess(QNPAGEPROXY, {"-RegServer"}).wait(), 0);
    }
    void TearDown() override {
        // A program that COM started and a failed test left behind ends here.
        if (!programEnded()) {
            uint pid = QDBusConnection::sessionBus()
                           .interface()
                           ->servicePid(ClassBusName(CLSID_WebTranslatorApp))
                           .value();
            if (pid)
                kill(pid_t(pid), SIGKILL);
        }
        ChildProcess(QNPAGEPROXY, {"-UnregServer"}).wait();
        CoUninitialize();
    }

    // Waits (bounded) until a program serves the class on the bus.
    static bool programServes() {
        QString name = ClassBusName(CLSID_WebTranslatorApp);
        DWORD start = GetTickCount();
        while (DBusTransport::NameOwner(name).isEmpty() &&
               TickDifference(GetTickCount(), start) < 30000)
            WaitServingCalls([] { return false; }, 20);
        return !DBusTransport::NameOwner(name).isEmpty();
    }

    ComPtr<IHTTPProxyTranslationApp2> create() {
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(u"QnPageProxy.Application", &clsid), S_OK);
        EXPECT_EQ(clsid, CLSID_WebTranslatorApp);
        ComPtr<IHTTPProxyTranslationApp2> app;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER,
                                   IidOf<IHTTPProxyTranslationApp2>, app.putVoid()),
                  S_OK);
        return app;
    }

    // Waits (bounded) until the program serving the class has left the bus.
    static bool programEnded() {
        QString name = ClassBusName(CLSID_WebTranslatorApp);
        DWORD start = GetTickCount();
        while (!DBusTransport::NameOwner(name).isEmpty() &&
               TickDifference(GetTickCount(), start) < 10000)
            WaitServingCalls([] { return false; }, 20);
        return DBusTransport::NameOwner(name).isEmpty();
    }

    static LONG running(IHTTPProxyTranslationApp2* app) {
        LONG value = -5;
        EXPECT_EQ(app->get_Running(&value), S_OK);
        return value;
    }
    // The icon program the proxy program `parent` runs; 0 when none comes
    // within a while.
    static pid_t iconProgramOf(pid_t parent) {
        DWORD start = GetTickCount();
        do {
            std::ifstream children("/proc/" + std::to_string(parent) + "/task/" +
                                   std::to_string(parent) + "/children");
            for (pid_t child; children >> child;) {
                std::ifstream comm("/proc/" + std::to_string(child) + "/comm");
                std::string name;
                if (std::getline(comm, name) && name == "QnPageProxyIcon")
                    return child;
            }
            WaitServingCalls([] { return false; }, 20);
        } while (TickDifference(GetTickCount(), start) < 10000);
        return 0;
    }
    // Waits (bounded) until a process has ended.
    static bool ended(pid_t pid) {
        DWORD start = GetTickCount();
        for (;;) {
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string pidField, name, state;
            if (!(stat >> pidField >> name >> state) || state == "Z")
                return true;
            if (TickDifference(GetTickCount(), start) >= 10000)
                return false;
            WaitServingCalls([] { return false; }, 20);
        }
    }
    static LONG port(IHTTPProxyTranslationApp2* app) {
        LONG value = 0;
        EXPECT_EQ(app->get_ServerPort(&value), S_OK);
        return value;
    }
};

TEST_F(QnPageProxyTest, ClientsStartAndStopTheProxyOfAProgramStartedForThem) {
    ComPtr<IHTTPProxyTranslationApp2> app = create();
    ASSERT_TRUE(app);
    EXPECT_EQ(running(app.get()), 0);
    EXPECT_EQ(port(app.get()), -1);
    int free;
    {
        TestOrigin released;
        free = released.port();
    }
    EXPECT_EQ(app->put_ServerPort(free), S_OK);
    EXPECT_EQ(app->put_Running(TRUE), S_OK);
    EXPECT_EQ(running(app.get()), 1);
    EXPECT_EQ(port(app.get()), free);
    TestOrigin origin(TestOrigin::Page("through the program"));
    EXPECT_EQ(
        AskProxy(free, ProxyGet("http://127.0.0.1:" + std::to_string(origin.port()) + "/")).body,
        "through the program");

    // A second client shares the proxy; its stop leaves it running.
    ComPtr<IHTTPProxyTranslationApp2> other = create();
    EXPECT_EQ(other->put_Running(TRUE), S_OK);
    EXPECT_EQ(other->put_Running(FALSE), S_OK);
    EXPECT_EQ(running(app.get()), 1);
    EXPECT_EQ(app->put_ServerPort(70000), E_INVALIDARG);

    ComPtr<IVrProxyPageCache> cache = app.query<IVrProxyPageCache>();
    ASSERT_TRUE(cache);
    ComBstr name;
    ASSERT_EQ(cache->SetPage(ComBstr(u"<p>cached</p>").get(), ComBstr(u"utf-8").get(),
                             ComBstr(u"http://e.test/").get(), name.put()),
              S_OK);
    ComBstr text, charSet, url;
    EXPECT_EQ(cache->GetPage(ComBstr(name.str().substr(11, 36)).get(), text.put(), charSet.put(),
                             url.put()),
              S_OK);
    EXPECT_EQ(text.str(), u"<p>cached</p>");
    std::u16string pageName = name.str();
    std::string page(pageName.begin(), pageName.end());
    EXPECT_NE(AskProxy(free, ProxyGet("http://UnTranslated|" + page)).body.find("<p>cached</p>"),
              std::string::npos);

    EXPECT_EQ(app->put_Running(FALSE), S_OK);
    EXPECT_EQ(running(app.get()), 0);
    EXPECT_EQ(port(app.get()), -1);
    EXPECT_EQ(app->put_Running(FALSE), S_OK);
    EXPECT_EQ(running(app.get()), 0);
    cache = nullptr;
    other = nullptr;
    app = nullptr;
    EXPECT_TRUE(programEnded());
}

TEST_F(QnPageProxyTest, StartupStartsTheProxyFrom8080AndKeepsItForItsClients) {
    // 8080 is held, by this test or by another program of the machine.
    SOCKET held = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(8080);
    const bool holding = bind(held, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                         listen(held, 1) == 0;

    ChildProcess program(QNPAGEPROXY, {"-Startup"});
    // Created before the program serves the class, the object would come
    // from a second program that COM starts.
    ASSERT_TRUE(programServes());
    ComPtr<IHTTPProxyTranslationApp2> app = create();
    ASSERT_TRUE(app);
    ASSERT_EQ(running(app.get()), 1);
    LONG found = port(app.get());
    // Held by another program, 8080 may be let go meanwhile.
    EXPECT_GE(found, holding ? 8081 : 8080);
    EXPECT_LT(found, 8180);
    // Its first start registered the stand-in engine: pages are translated.
    TestOrigin origin(TestOrigin::Page("<html><body><p>The dog.</p></body></html>"));
    ProxyAnswer translated = AskProxy(found, ProxyGet("http://translatepage--127-0-0-1---3a" +
                                                      std::to_string(origin.port()) +
                                                      ".localhost:" + std::to_string(found) + "/"));
    EXPECT_EQ(translated.status, 200);
    EXPECT_EQ(translated.body.find("Translation Engine"), std::string::npos) << translated.body;
    // The icon shows while the proxy runs, from a program of its own.
    const pid_t icon = iconProgramOf(program.pid());
    EXPECT_NE(icon, 0);
    // It holds none of the proxy's sockets (its listener among them), which
    // would keep them open.
    if (icon) {
        const auto sockets = [](pid_t pid) {
            std::set<std::string> found;
            for (const auto& fd :
                 std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
                std::error_code error;
                const std::string target = std::filesystem::read_symlink(fd, error).string();
                if (target.starts_with("socket:"))
                    found.insert(target);
            }
            return found;
        };
        const std::set<std::string> proxy = sockets(program.pid());
        EXPECT_FALSE(proxy.empty());
        for (const std::string& socket : sockets(icon))
            EXPECT_FALSE(proxy.contains(socket)) << socket;
    }
    EXPECT_EQ(app->put_Running(TRUE), S_OK);
    EXPECT_EQ(app->put_Running(FALSE), S_OK);
    EXPECT_EQ(running(app.get()), 1);
    // The start's own count is the last: this FALSE stops the proxy.
    EXPECT_EQ(app->put_Running(FALSE), S_OK);
    EXPECT_EQ(running(app.get()), 0);
    if (icon) {
        EXPECT_TRUE(ended(icon)) << "the icon stays after the proxy stopped";
    }
    app = nullptr;
    EXPECT_EQ(program.wait(), 0);
    closesocket(held);
}

// A proxy kept running for its clients ends, with its icon, when the session
// bus it served ends: nobody could stop it after that.
TEST_F(QnPageProxyTest, TheProgramEndsWithItsSessionBus) {
    TempDir folder;
    const std::string socket = (folder / "bus").string();
    ChildProcess bus("/usr/bin/dbus-daemon",
                     {"--session", "--nofork", "--address=unix:path=" + socket});
    const DWORD start = GetTickCount();
    while (!std::filesystem::exists(socket) && TickDifference(GetTickCount(), start) < 10000)
        WaitServingCalls([] { return false; }, 20);
    ASSERT_TRUE(std::filesystem::exists(socket));
    const std::string ours = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").toStdString();
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 1);
    ChildProcess program(QNPAGEPROXY, {"-Startup"});
    setenv("DBUS_SESSION_BUS_ADDRESS", ours.c_str(), 1);
    const pid_t icon = iconProgramOf(program.pid());
    ASSERT_NE(icon, 0) << "the proxy never started";
    kill(bus.pid(), SIGTERM);
    const std::optional<int> status = program.waitFor(10000);
    ASSERT_TRUE(status.has_value()) << "the program outlived its session bus";
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(ended(icon));
}

} // namespace
