/*
 * Checks how a message head is read and taken apart. The feed helper drives HTTPHeadParser from
 * memory, so the cuts between pieces can be chosen; it then splits the target, and the tests
 * compare the message's fields with what the head should give. Heads that break a limit or the
 * syntax must end in BadHeadException with the right status. The SocketPair tests go through
 * ReadFromSocket, with the test itself playing the peer.
 */
#include "webproxy/server/httpmessage.h"

#include "webproxy/server/bufferedwritesocketwrapper.h"
#include "webproxy/server/proxyexceptions.h"
#include "webproxy/server/testorigin.h"

#include <gtest/gtest.h>

#include <random>
#include <unistd.h>

namespace {

// One request head and the fields it must give. The head is a C string, so one that contains a
// zero byte does not fit in here; the limits test builds those with an explicit length.
struct RequestCase {
    const char* name;
    const char* head;
    const char* method;
    const char* url;
    const char* version;
    const char* host;
    const char* path;
    int port;
};

const RequestCase kRequests[] = {
    {"proxy form", "GET http://TranslatePage|example.com/a/b.html?x=1 HTTP/1.0\r\n\r\n", "GET",
     "http://TranslatePage|example.com/a/b.html?x=1", "HTTP/1.0", "TranslatePage|example.com",
     "/a/b.html?x=1", 80},
    {"direct form", "GET /f|TranslatePage|example.com:8000/ HTTP/1.1\r\n\r\n", "GET",
     "f|TranslatePage|example.com:8000/", "HTTP/1.1", "f|TranslatePage|example.com", "/", 8000},
    {"escaped bars", "GET http://TranslatePage%7Cexample.com/ HTTP/1.0\r\n\r\n", "GET",
     "http://TranslatePage%7Cexample.com/", "HTTP/1.0", "TranslatePage|example.com", "/", 80},
    {"direct form without a path", "GET /f|TranslatePage|example.com HTTP/1.1\r\n\r\n", "GET",
     "f|TranslatePage|example.com", "HTTP/1.1", "", "f|TranslatePage|example.com", 80},
    {"absolute URL without a path", "GET http://example.com HTTP/1.1\r\n\r\n", "GET",
     "http://example.com", "HTTP/1.1", "example.com", "/", 80},
    {"line ends LF only, CRs inside", "GET http://a.com/x HT\rTP/1.0\nHost: a\r.com\n\n", "GET",
     "http://a.com/x", "HTTP/1.0", "a.com", "/x", 80},
    {"no version", "GET http://a.com/\r\n\r\n", "GET", "http://a.com/", "", "a.com", "/", 80},
    {"blank lines before the request", "\r\n\r\nGET http://a.com/ HTTP/1.0\r\n\r\n", "GET",
     "http://a.com/", "HTTP/1.0", "a.com", "/", 80},
};

// The case name goes with each mismatch, because one test runs all the rows.
void expectRequest(const HTTPMessage& m, const RequestCase& c) {
    EXPECT_EQ(m.method, c.method) << c.name;
    EXPECT_EQ(m.url, c.url) << c.name;
    EXPECT_EQ(m.version, c.version) << c.name;
    EXPECT_EQ(m.host, c.host) << c.name;
    EXPECT_EQ(m.path, c.path) << c.name;
    EXPECT_EQ(m.port, c.port) << c.name;
}

// Feeds the head in pieces; the message as the reader leaves it.
HTTPMessage feed(const std::string& head, const std::vector<size_t>& pieces,
                 HTTPHeadLimits limits = {}) {
    HTTPMessage m;
    HTTPHeadParser parser(m, true, limits);
    size_t at = 0;
    for (size_t piece : pieces) {
        // Feed tells how many bytes it took, and the next piece starts there. The min cuts a piece
        // that is longer than the rest, so {1000} means the head in one go.
        at += parser.Feed(head.data() + at, std::min(piece, head.size() - at));
        if (parser.IsDone())
            break;
    }
    // The pieces may add up to less than the head; the rest then goes in as one last piece.
    if (!parser.IsDone())
        at += parser.Feed(head.data() + at, head.size() - at);
    EXPECT_TRUE(parser.IsDone());
    // The checks of host, path and port depend on this split, which needs the complete target.
    m.SplitTarget();
    return m;
}

TEST(HTTPHeadParser, ReadsRequestLinesFedWholeByteByByteAndInRandomPieces) {
    // A fixed seed gives the same cuts in each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (const RequestCase& c : kRequests) {
        std::string head = c.head;
        // Braces make a list of one piece with the full size; the parentheses below make as many
        // one-byte pieces as the head has bytes.
        expectRequest(feed(head, {head.size()}), c);
        expectRequest(feed(head, std::vector<size_t>(head.size(), 1)), c);
        for (int round = 0; round < 20; ++round) {
            std::vector<size_t> pieces;
            for (size_t left = head.size(); left > 0;) {
                // From 1 to 9 bytes but not more than is left (with 4 left, 1 to 4), so the loop
                // ends at exactly 0.
                size_t piece = 1 + random() % std::min<size_t>(left, 9);
                pieces.push_back(piece);
                left -= piece;
            }
            expectRequest(feed(head, pieces), c);
        }
    }
}

TEST(HTTPHeadParser, HeaderNamesAreTrimmedAndFoldedAndTheFirstValueStays) {
    HTTPMessage m = feed("GET http://a.com/ HTTP/1.0\r\n"
                         "Content-Type: text/html \r\n"
                         "  X-Spaced\t : yes\r\n"
                         "content-type: image/gif\r\n"
                         "No-Space:value\r\n"
                         "no colon here\r\n"
                         ": empty name\r\n\r\n",
                         {1000});
    // The blank after the value stays, and the later image/gif does not replace the first value.
    EXPECT_EQ(m.GetHeader("CONTENT-TYPE"), "text/html ");
    EXPECT_EQ(m.GetHeader("x-spaced"), "yes");
    EXPECT_EQ(m.GetHeader("no-space"), "value");
    // The line without a colon and the one with an empty name add nothing; the second content type
    // is a further line, which Headers() leaves out.
    EXPECT_EQ(m.Headers().size(), 3u);
}

TEST(HTTPHeadParser, HeadsOverTheirLimitsAreRefusedWithTheirStatus) {
    // 300 bytes for the head, 128 for a line, 4 headers. In "head too large" each header line has
    // 123 bytes and there are only three, so the total alone breaks its limit.
    HTTPHeadLimits limits{300, 128, 4};
    struct Case {
        const char* name;
        std::string head;
        int status;
    };
    std::vector<Case> cases = {
        {"request line too long", "GET http://a.com/" + std::string(200, 'x') + " HTTP/1.0\r\n\r\n",
         414},
        {"header line too long", "GET / HTTP/1.0\r\nA: " + std::string(200, 'x') + "\r\n\r\n", 431},
        {"too many headers", "GET / HTTP/1.0\r\nA: 1\r\nB: 2\r\nC: 3\r\nD: 4\r\nE: 5\r\n\r\n", 431},
        {"head too large",
         "GET / HTTP/1.0\r\nA: " + std::string(120, 'x') + "\r\nB: " + std::string(120, 'x') +
             "\r\nC: " + std::string(120, 'x') + "\r\n\r\n",
         431},
        {"no target", "GET\r\n\r\n", 400},
        {"empty target", "GET  \r\n\r\n", 400},
        {"zero byte in the path", std::string("GET http://a.com/a\0b HTTP/1.0\r\n\r\n", 33), 400},
        {"zero byte in a header", std::string("GET / HTTP/1.0\r\nA: x\0y\r\n\r\n", 26), 400},
        {"two lengths that differ",
         "POST / HTTP/1.0\r\nContent-Length: 3\r\ncontent-length: 30\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        HTTPMessage m;
        HTTPHeadParser parser(m, true, limits);
        try {
            parser.Feed(c.head.data(), c.head.size());
            // Reached only when Feed did not throw; the loop still goes on to the next case.
            ADD_FAILURE() << c.name << " was taken";
        } catch (const BadHeadException& e) {
            EXPECT_EQ(e.status, c.status) << c.name;
        }
    }
}

class SocketPair : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets_), 0); }
    void TearDown() override {
        ::close(sockets_[0]);
        if (sockets_[1] >= 0)
            ::close(sockets_[1]);
    }
    // Runs before the test reads: the bytes wait in the socket, and the reader gets them ahead of
    // the end of the stream.
    void peerSendsAndCloses(const std::string& bytes) {
        ASSERT_TRUE(SendText(sockets_[1], bytes));
        ::close(sockets_[1]);
        // Tells TearDown that this end is closed; a second close could hit a descriptor number
        // that is in use again.
        sockets_[1] = -1;
    }
    int sockets_[2];
};

TEST_F(SocketPair, BytesAfterTheHeadStartTheBody) {
    peerSendsAndCloses("POST http://a.com/form HTTP/1.0\r\nContent-Length: 15\r\n\r\n"
                       "123456789012345");
    HTTPMessage m;
    std::string body;
    m.ReadFromSocket(sockets_[0], body);
    EXPECT_EQ(m.method, "POST");
    EXPECT_EQ(body, "123456789012345");
}

TEST_F(SocketPair, APeerClosingInTheHeadLeavesNoRequest) {
    peerSendsAndCloses("GET http://a.com/ HTTP/1.0\r\nHost: a.com\r\n");
    HTTPMessage m;
    std::string body;
    EXPECT_THROW(m.ReadFromSocket(sockets_[0], body), IncompleteHeadException);
}

TEST_F(SocketPair, AReceiveFailureIsASocketError) {
    // The peer stays open and silent, so the read can end only by its time-out, not as an
    // incomplete head.
    SetSocketTimeouts(sockets_[0], 20, 0);
    HTTPMessage m;
    std::string body;
    EXPECT_THROW(m.ReadFromSocket(sockets_[0], body), SocketException);
}

TEST(HTTPMessage, StripsTheFirstPrivateFieldEverywhere) {
    HTTPMessage m =
        feed("GET http://English_to_Japanese-3|TranslatePage|a.com/x HTTP/1.0\r\n\r\n", {999});
    m.StripFirstPrivateField();
    EXPECT_EQ(m.host, "TranslatePage|a.com");
    EXPECT_EQ(m.url, "http://TranslatePage|a.com/x");
    EXPECT_EQ(m.firstLine, "GET http://TranslatePage|a.com/x HTTP/1.0");
    EXPECT_EQ(m.GetPrivatePrefix(), "TranslatePage|");
    EXPECT_EQ(m.GetRealHost(), "a.com");
    m.StripFirstPrivateField();
    EXPECT_EQ(m.host, "a.com");
    // With no private field left, the call changes nothing.
    m.StripFirstPrivateField();
    EXPECT_EQ(m.host, "a.com");
}

TEST(HTTPMessage, URLsNameThePortOnlyWhenItIsNot80) {
    HTTPMessage m = feed("GET http://f|b.com:8000/p?q HTTP/1.0\r\n\r\n", {999});
    EXPECT_EQ(m.GetURL(), "f|b.com:8000/p?q");
    EXPECT_EQ(m.GetRealURL(), "b.com:8000/p?q");
    EXPECT_EQ(m.GetAbsoluteURL(), "http://f|b.com:8000/p?q");
    HTTPMessage plain = feed("GET http://b.com/ HTTP/1.0\r\n\r\n", {999});
    EXPECT_EQ(plain.GetURL(), "b.com/");
}

} // namespace
