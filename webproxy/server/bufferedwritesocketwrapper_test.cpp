/*
 * Runs the writer on one end of a local socket pair and reads the other end to see what has been
 * sent, and when. The tests cover sending by hand, by threshold and by destruction, the spelling
 * of header names, and a peer that has closed.
 */
#include "webproxy/server/bufferedwritesocketwrapper.h"

#include "webproxy/server/proxyexceptions.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

class WriterTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets_), 0);
        // Lets arrived() stop once nothing more is waiting, where a blocking read would hang the
        // test.
        fcntl(sockets_[1], F_SETFL, O_NONBLOCK);
        // Descriptor numbers come back from test to test, while the counts last as long as the
        // process.
        ResetBytesSent(sockets_[0]);
    }
    void TearDown() override {
        ::close(sockets_[0]);
        if (sockets_[1] >= 0)
            ::close(sockets_[1]);
    }
    // What has arrived at the peer so far.
    std::string arrived() {
        std::string bytes;
        char block[4096];
        ssize_t n;
        while ((n = ::read(sockets_[1], block, sizeof block)) > 0)
            bytes.append(block, size_t(n));
        return bytes;
    }
    int sockets_[2];
};

TEST_F(WriterTest, WithoutAThresholdNothingLeavesBeforeTheFlush) {
    BufferedWriteSocketWrapper writer(sockets_[0]);
    for (int i = 0; i < 10; ++i)
        writer.Write(std::string(100, char('a' + i)));
    EXPECT_EQ(arrived(), "");
    EXPECT_EQ(BytesSent(sockets_[0]), 0u);
    writer.Flush();
    EXPECT_EQ(arrived().size(), 1000u);
    EXPECT_EQ(BytesSent(sockets_[0]), 1000u);
}

TEST_F(WriterTest, AThresholdSendsTheWholeBufferOnceReached) {
    BufferedWriteSocketWrapper writer(sockets_[0]);
    writer.flushThreshold = 128;
    writer.Write(std::string(100, 'x'));
    EXPECT_EQ(arrived(), "");
    // 100 + 50 passes 128, and all 150 bytes go, not a block of 128.
    writer.Write(std::string(50, 'y'));
    EXPECT_EQ(arrived().size(), 150u);
}

TEST_F(WriterTest, HeaderNamesGetCapitalsAtWordStartsAndLongLinesStayWhole) {
    {
        // The inner block ends the writer's life, and its destructor sends the lines.
        BufferedWriteSocketWrapper writer(sockets_[0]);
        writer.WriteHeader("x-forwarded-for", "a");
        writer.WriteHeader("content-TYPE", "text/html");
        writer.WriteHeader("x-long", std::string(10000, 'v'));
    }
    EXPECT_EQ(arrived(), "X-Forwarded-For: a\r\nContent-TYPE: text/html\r\nX-Long: " +
                             std::string(10000, 'v') + "\r\n");
}

TEST_F(WriterTest, AGonePeerFailsTheFlushButNotTheDestructor) {
    ::close(sockets_[1]);
    // Keeps TearDown from closing the same number twice.
    sockets_[1] = -1;
    {
        BufferedWriteSocketWrapper writer(sockets_[0]);
        writer.Write("lost");
        EXPECT_THROW(writer.Flush(), SocketException);
        // Leaves the destructor something to send, whose failure must not escape.
        writer.Write("also lost");
    }
}

} // namespace
