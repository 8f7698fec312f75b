// The socket layer over real loopback connections.

#include "platform/net/winsock.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Tests that use sockets run after a successful WSAStartup; the SIGPIPE setting it makes is what
// lets the send test survive.
class Startup : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data_), 0); }
    void TearDown() override { WSACleanup(); }
    WSADATA data_{};
};

// A listening socket on 127.0.0.1 with a port the system chose.
struct Listener {
    Listener() {
        socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(listen(socket, 5), 0);
        socklen_t length = sizeof address;
        // Binding to port 0 lets the system choose, so the port has to be read back.
        getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    // Closing here lets a test free the port by ending the listener's scope.
    ~Listener() { closesocket(socket); }
    sockaddr_in address() const {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        return a;
    }
    SOCKET socket;
    unsigned short port = 0;
};

TEST(WinsockStartup, GrantsOneOneToCallersAskingForItOrMore) {
    struct Case {
        WORD asked;
        int result;
    };
    // The cases are the exact version, a higher one that is granted 1.1 all the same, and one just
    // below.
    for (Case c : {Case{MAKEWORD(1, 1), 0}, Case{MAKEWORD(2, 2), 0},
                   Case{MAKEWORD(1, 0), WSAVERNOTSUPPORTED}}) {
        WSADATA data{};
        EXPECT_EQ(WSAStartup(c.asked, &data), c.result) << std::hex << c.asked;
        if (c.result == 0) {
            EXPECT_EQ(data.wVersion, MAKEWORD(1, 1));
            WSACleanup();
        }
    }
}

TEST_F(Startup, AReceiveTimeOutIsNotAWouldBlockThatCallersRetry) {
    Listener listener;
    SOCKET client = ::socket(AF_INET, SOCK_STREAM, 0);
    // Succeeds without an accept, because the system completes connections into the listen queue
    // by itself.
    ASSERT_EQ(ConnectWithTimeout(client, listener.address(), 5000), 0);
    // 50 ms for receiving; the 0 leaves sends without a limit.
    ASSERT_TRUE(SetSocketTimeouts(client, 50, 0));
    char byte;
    // Nobody sends anything, so the call can only end by running out of time.
    EXPECT_EQ(recv(client, &byte, 1, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
    closesocket(client);
}

TEST_F(Startup, SendingToAPeerThatHasGoneFailsInsteadOfEndingTheProgram) {
    Listener listener;
    SOCKET client = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(ConnectWithTimeout(client, listener.address(), 5000), 0);
    SOCKET served = accept(listener.socket, nullptr, nullptr);
    // Makes the close below reset the connection; after an orderly close the first sends could
    // still succeed.
    SetAbortiveClose(served);
    closesocket(served);
    std::string block(65536, 'x');
    int result = 0;
    // A send may be accepted before the reset is noticed, so it is repeated, up to 100 blocks of
    // 64 KiB.
    for (int i = 0; i < 100 && result != SOCKET_ERROR; ++i)
        result = int(send(client, block.data(), block.size(), 0));
    EXPECT_EQ(result, SOCKET_ERROR);
    // Holds for both ECONNRESET and EPIPE, which share this code.
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
    closesocket(client);
}

TEST_F(Startup, ConnectingToAClosedPortIsRefused) {
    unsigned short port;
    {
        // The inner scope closes the listener, leaving a port that was just valid but has nobody
        // listening.
        Listener gone;
        port = gone.port;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    SOCKET client = ::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(ConnectWithTimeout(client, address, 5000), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
    closesocket(client);
}

TEST_F(Startup, ResolvesAddressesAndNamesAndReportsAMissingHost) {
    in_addr address{};
    ASSERT_TRUE(ResolveHostAddress("127.0.0.1", &address));
    EXPECT_EQ(ntohl(address.s_addr), INADDR_LOOPBACK);
    ASSERT_TRUE(ResolveHostAddress("localhost", &address));
    // Checks only the top byte, so whichever 127.x.x.x address the system gives for the name
    // passes: 0x7F000001 >> 24 is 127.
    EXPECT_EQ(ntohl(address.s_addr) >> 24, 127u);
    // The .invalid domain is reserved never to exist, so the look-up fails on any network.
    EXPECT_FALSE(ResolveHostAddress("no-such-host.invalid", &address));
    EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
    // An empty name is turned down before any look-up.
    EXPECT_FALSE(ResolveHostAddress("", &address));
}

} // namespace
