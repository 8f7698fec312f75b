// The listener: where it listens, how it finds a port, and how it stops.

#include "webproxy/server/proxyserver.h"
#include "webproxy/server/proxytesting.h"
#include "webproxy/server/testorigin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <random>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

SOCKET holdPort(int port) {
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == SOCKET_ERROR ||
        listen(s, 5) == SOCKET_ERROR) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

// `count` consecutive ports held by the test (other programs on this
// machine may hold some ports: the run looks for a free stretch).
struct HeldPorts {
    explicit HeldPorts(int count) {
        std::mt19937 random(std::random_device{}());
        for (int attempt = 0; attempt < 50 && sockets.empty(); ++attempt) {
            first = 20000 + int(random() % 20000);
            for (int i = 0; i < count; ++i) {
                SOCKET s = holdPort(first + i);
                if (s == INVALID_SOCKET) {
                    release();
                    break;
                }
                sockets.push_back(s);
            }
        }
    }
    ~HeldPorts() { release(); }
    void release() {
        for (SOCKET s : sockets)
            closesocket(s);
        sockets.clear();
    }
    int first = 0;
    std::vector<SOCKET> sockets;
};

TEST(ProxyServer, TakesTheFirstFreePortFrom8080) {
    // 8080 is held, by this test or by another program of the machine.
    SOCKET held = holdPort(8080);
    ProxyServer proxy;
    // Held by another program, 8080 may be let go meanwhile.
    EXPECT_GE(proxy.Port(), held != INVALID_SOCKET ? 8081 : 8080);
    EXPECT_LT(proxy.Port(), 8080 + ProxyServer::kPortSearch);
    TestOrigin origin(TestOrigin::Page("found"));
    EXPECT_EQ(
        AskProxy(proxy.Port(), ProxyGet("http://127.0.0.1:" + std::to_string(origin.port()) + "/"))
            .body,
        "found");
    if (held != INVALID_SOCKET)
        closesocket(held);
}

TEST(ProxyServer, TheSearchForAPortIsBoundedAndItsFailureReported) {
    HeldPorts all(ProxyServer::kPortSearch);
    ASSERT_FALSE(all.sockets.empty());
    try {
        ProxyServer proxy(all.first);
        ADD_FAILURE() << "listens on " << proxy.Port();
    } catch (const ProxyStartFailure& failure) {
        EXPECT_EQ(failure.error, WSAEADDRINUSE);
    }
}

TEST(ProxyServer, ListensOnTheLoopbackAddressOnly) {
    ProxyServer proxy(0);
    sockaddr_in other{};
    other.sin_family = AF_INET;
    other.sin_addr.s_addr = inet_addr("127.0.0.2");
    other.sin_port = htons(uint16_t(proxy.Port()));
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(ConnectWithTimeout(s, other, 5000), SOCKET_ERROR);
    closesocket(s);
}

TEST(ProxyServer, MovesToAnotherPortOrStaysWhereItWas) {
    ProxyServer proxy(0);
    int before = proxy.Port();
    HeldPorts taken(1);
    EXPECT_EQ(proxy.Rebind(taken.first), WSAEADDRINUSE);
    EXPECT_EQ(proxy.Port(), before);
    taken.release();
    EXPECT_EQ(proxy.Rebind(taken.first), 0);
    EXPECT_EQ(proxy.Port(), taken.first);
    TestOrigin origin(TestOrigin::Page("moved"));
    EXPECT_EQ(
        AskProxy(taken.first, ProxyGet("http://127.0.0.1:" + std::to_string(origin.port()) + "/"))
            .body,
        "moved");
    EXPECT_EQ(ConnectLoopback(before), INVALID_SOCKET);
}

TEST(ProxyServer, StopEndsConnectionsThatHangWhereverTheyWait) {
    TestOrigin stalled;
    stalled.setHandler(stalled.Stall("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html>"));
    TestOrigin huge([](const OriginRequest&, SOCKET client) {
        std::string block(1 << 20, 'x');
        SendText(client, "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n");
        while (SendText(client, block)) {
        }
    });
    auto proxy = std::make_unique<ProxyServer>(0);
    int port = proxy->Port();
    std::vector<SOCKET> browsers;
    // A browser that stops in the middle of its request.
    browsers.push_back(ConnectLoopback(port));
    SendText(browsers.back(), "GET http://127.0.0.1/ HTTP/1.1\r\nHost:");
    // A browser waiting for a server that stalls after the start of its answer.
    browsers.push_back(ConnectLoopback(port));
    SendText(browsers.back(), ProxyGet("http://127.0.0.1:" + std::to_string(stalled.port()) + "/"));
    // A browser that reads nothing of a large answer.
    browsers.push_back(ConnectLoopback(port));
    SendText(browsers.back(), ProxyGet("http://127.0.0.1:" + std::to_string(huge.port()) + "/"));
    ASSERT_TRUE(stalled.waitForRequests(1));
    ASSERT_TRUE(huge.waitForRequests(1));
    // The first waits for its head beside the listener, on no thread of its own.
    ASSERT_EQ(proxy->Threads().Count(), 2u);

    EXPECT_TRUE(proxy->Stop());
    EXPECT_EQ(proxy->Threads().Count(), 0u);
    for (SOCKET s : browsers) {
        ReceiveAll(s, 1 << 30);
        closesocket(s);
    }
    proxy.reset();
    EXPECT_EQ(ConnectLoopback(port), INVALID_SOCKET);
}

} // namespace

namespace {

// The lowest descriptor number not in use.
int lowestFreeDescriptor() {
    int fd = ::open("/dev/null", O_RDONLY);
    ::close(fd);
    return fd;
}

TEST(ProxyServer, AFailedAcceptDoesNotEndTheListener) {
    TestOrigin origin(TestOrigin::Page("accepted at last"));
    ProxyServer proxy(0);
    SOCKET browser = ::socket(AF_INET, SOCK_STREAM, 0);
    rlimit saved{};
    getrlimit(RLIMIT_NOFILE, &saved);
    // No descriptor is left: the listener's accepts fail while the
    // browser's connection waits.
    rlimit none = saved;
    none.rlim_cur = rlim_t(lowestFreeDescriptor());
    setrlimit(RLIMIT_NOFILE, &none);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(proxy.Port()));
    int connected = ConnectWithTimeout(browser, address, 5000);
    // The listener meets the failure at least once (no event tells when).
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_EQ(connected, 0);
    SendText(browser, ProxyGet("http://127.0.0.1:" + std::to_string(origin.port()) + "/"));
    EXPECT_NE(ReceiveAll(browser).find("accepted at last"), std::string::npos);
    closesocket(browser);
}

} // namespace
