#pragma once
// A web server of the tests on 127.0.0.1: it records each request and
// answers it with a handler of the test. It also plays the upstream proxy
// (a request line with an absolute URL is recorded as it came).

#include "platform/net/winsock.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct OriginRequest {
    std::string requestLine;
    // Names in lower case, as sent (first of repeated names).
    std::map<std::string, std::string> headers;
    // The header lines in the order sent, as sent.
    std::vector<std::string> headerLines;
    std::string body;
};

class TestOrigin {
public:
    // Writes the whole answer to the client socket; the origin closes it.
    using Handler = std::function<void(const OriginRequest&, SOCKET client)>;

    TestOrigin();
    explicit TestOrigin(Handler handler);
    ~TestOrigin();
    TestOrigin(const TestOrigin&) = delete;
    TestOrigin& operator=(const TestOrigin&) = delete;

    void setHandler(Handler handler);
    int port() const { return port_; }
    std::vector<OriginRequest> requests() const;
    size_t requestCount() const;
    // Waits (bounded) until `count` requests have come.
    bool waitForRequests(size_t count, int milliseconds = 10000) const;
    // Handlers that stall return when the origin is destroyed or released.
    void releaseStalled();
    // Waits (bounded) for the stalled handler, true once it was released.
    bool waitReleased(int milliseconds);

    // Answers with these bytes.
    static Handler Raw(std::string bytes);
    // "HTTP/1.0 200 OK", the content type, Content-Length and the body.
    static Handler Page(std::string body, std::string contentType = "text/html");
    static std::string Response(int status, const std::string& contentType,
                                const std::string& body);
    // Sends `head` and then never answers further.
    Handler Stall(std::string head = std::string());

private:
    void acceptLoop();
    void serve(SOCKET client);

    Handler handler_;
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::thread acceptor_;
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::vector<OriginRequest> requests_;
    std::vector<SOCKET> open_;
    std::vector<std::thread> servers_;
    bool released_ = false;
};

// The header lines of a head from `from` on: names lower-cased (the first
// of repeated names kept), and the lines as they came when asked for.
void ParseHeaderLines(const std::string& head, size_t from,
                      std::map<std::string, std::string>& headers,
                      std::vector<std::string>* lines = nullptr);

// Sends all bytes to a socket of the tests; false when the peer has gone.
bool SendText(SOCKET socket, const std::string& bytes);
// Receives until the peer closes (bounded by `limit` bytes and a 20 s idle
// time-out).
std::string ReceiveAll(SOCKET socket, size_t limit = 64 * 1024 * 1024);
// A client socket connected to 127.0.0.1:port; with a fixed receive buffer
// of that many bytes, or the system's growing one for 0.
SOCKET ConnectLoopback(int port, int receiveBuffer = 0);
// A socket listening on 127.0.0.1 at a port the system chose, which it sets.
SOCKET ListenLoopback(int& port);
