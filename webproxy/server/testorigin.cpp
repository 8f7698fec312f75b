/*
 * Accepts loopback connections on one thread and serves each on a thread of its own: the request
 * is read, recorded under the lock, and only then handed to the current handler. A connection
 * carries one request and is closed once its handler returns. Tests waiting for requests and
 * stalled handlers share one condition variable, so every change notifies all waiters. The free
 * functions are socket helpers used by the origin itself and by clients of it.
 */
#include "webproxy/server/testorigin.h"

#include <cctype>
#include <chrono>

namespace {

// False when the peer goes before the blank line has come. A body shorter than its Content-Length
// still counts as a request and is kept as far as it came.
bool readHead(SOCKET client, OriginRequest& request) {
    std::string received;
    char block[4096];
    size_t end;
    while ((end = received.find("\r\n\r\n")) == std::string::npos) {
        ssize_t n = recv(client, block, sizeof block, 0);
        if (n <= 0)
            return false;
        received.append(block, size_t(n));
    }
    std::string head = received.substr(0, end);
    // The block that ended the head may already hold body bytes. For "GET / HTTP/1.0\r\n\r\nab",
    // end is 14 and the body starts at 18.
    request.body = received.substr(end + 4);
    size_t lineEnd = head.find("\r\n");
    request.requestLine = head.substr(0, lineEnd);
    // A head of the request line alone has no line break, so parsing starts at its end and finds
    // nothing.
    ParseHeaderLines(head, lineEnd == std::string::npos ? head.size() : lineEnd + 2,
                     request.headers, &request.headerLines);
    auto length = request.headers.find("content-length");
    size_t wanted = length == request.headers.end() ? 0 : std::stoul(length->second);
    while (request.body.size() < wanted) {
        ssize_t n = recv(client, block, sizeof block, 0);
        if (n <= 0)
            break;
        request.body.append(block, size_t(n));
    }
    return true;
}

} // namespace

// A line without a colon goes into the list but not into the map. Spaces after the colon are
// dropped: "Host:  a" is stored as "host" with "a".
void ParseHeaderLines(const std::string& head, size_t from,
                      std::map<std::string, std::string>& headers,
                      std::vector<std::string>* lines) {
    size_t at = from;
    while (at < head.size()) {
        size_t next = head.find("\r\n", at);
        // The last line has no line break of its own, as the head was cut before the blank line;
        // next + 2 then passes the end and stops the loop.
        if (next == std::string::npos)
            next = head.size();
        std::string line = head.substr(at, next - at);
        if (lines)
            lines->push_back(line);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            // tolower is undefined for negative values, which a plain char above 127 may be.
            for (char& c : name)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            size_t value = line.find_first_not_of(' ', colon + 1);
            headers.emplace(name, value == std::string::npos ? "" : line.substr(value));
        }
        at = next + 2;
    }
}

// send may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a vanished peer an
// error result instead of a SIGPIPE that would end the process.
bool SendText(SOCKET socket, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

// The limit is checked before each read, so the result can pass it by almost a block: with a limit
// of 100, one read may still return 65536 bytes.
std::string ReceiveAll(SOCKET socket, size_t limit) {
    SetSocketTimeouts(socket, 20000, 20000);
    std::string received;
    char block[65536];
    while (received.size() < limit) {
        ssize_t n = recv(socket, block, sizeof block, 0);
        if (n <= 0)
            break;
        received.append(block, size_t(n));
    }
    return received;
}

SOCKET ConnectLoopback(int port, int receiveBuffer) {
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    // Set before connecting, because the window scale is agreed during the handshake.
    if (receiveBuffer)
        setsockopt(s, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    if (ConnectWithTimeout(s, address, 10000) == SOCKET_ERROR) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

// The address leaves the port 0, so bind picks a free one and getsockname reads it back. The
// caller closes the socket.
SOCKET ListenLoopback(int& port) {
    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(s, SOMAXCONN);
    socklen_t length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return s;
}

TestOrigin::TestOrigin() : TestOrigin(Page("<html><body>origin</body></html>")) {}

// The socket listens before the thread starts, so clients can connect as soon as the constructor
// returns.
TestOrigin::TestOrigin(Handler handler) : handler_(std::move(handler)) {
    listener_ = ListenLoopback(port_);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

// The order matters: stalled handlers are released first, and the listener is closed only after
// the accepting thread has ended, so accept never runs on a reused descriptor. With that thread
// gone, servers_ no longer changes and needs no lock.
TestOrigin::~TestOrigin() {
    releaseStalled();
    shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    closesocket(listener_);
    {
        // Shutting down wakes handlers blocked on their sockets; serve still closes them. The lock
        // must be dropped before the joins, since serve takes it to finish.
        std::lock_guard lock(lock_);
        for (SOCKET s : open_)
            shutdown(s, SHUT_RDWR);
    }
    for (std::thread& t : servers_)
        t.join();
}

void TestOrigin::acceptLoop() {
    for (;;) {
        SOCKET client = accept(listener_, nullptr, nullptr);
        if (client == INVALID_SOCKET) {
            int error = WSAGetLastError();
            // Only a listener that was shut down ends the loop.
            if (error == WSAEINVAL || error == WSAEBADF || error == WSAENOTSOCK)
                return;
            // Without free descriptors accept would fail again at once; the pause lets running
            // connections close theirs.
            if (error == WSAEMFILE)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        std::lock_guard lock(lock_);
        open_.push_back(client);
        servers_.emplace_back([this, client] { serve(client); });
    }
}

void TestOrigin::serve(SOCKET client) {
    OriginRequest request;
    if (readHead(client, request)) {
        {
            std::lock_guard lock(lock_);
            // Recorded before the handler runs, so a test can wait for a request whose answer
            // stalls.
            requests_.push_back(request);
        }
        changed_.notify_all();
        Handler handler;
        {
            std::lock_guard lock(lock_);
            // The handler runs from a copy without the lock, because a stalling one takes the lock
            // itself. A later setHandler does not touch answers under way.
            handler = handler_;
        }
        handler(request, client);
    }
    // Removal and closing share one lock, so the destructor cannot shut down a descriptor number
    // that has been closed and given out again.
    std::lock_guard lock(lock_);
    std::erase(open_, client);
    closesocket(client);
}

void TestOrigin::setHandler(Handler handler) {
    std::lock_guard lock(lock_);
    handler_ = std::move(handler);
}

std::vector<OriginRequest> TestOrigin::requests() const {
    std::lock_guard lock(lock_);
    return requests_;
}

size_t TestOrigin::requestCount() const {
    std::lock_guard lock(lock_);
    return requests_.size();
}

// Counts all requests since construction, not just new ones, so it returns at once when enough
// have already come.
bool TestOrigin::waitForRequests(size_t count, int milliseconds) const {
    std::unique_lock lock(lock_);
    return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                             [&] { return requests_.size() >= count; });
}

void TestOrigin::releaseStalled() {
    {
        std::lock_guard lock(lock_);
        // Never set back: a stalling handler that starts later sends its head and returns without
        // waiting.
        released_ = true;
    }
    changed_.notify_all();
}

bool TestOrigin::waitReleased(int milliseconds) {
    std::unique_lock lock(lock_);
    return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                             [&] { return released_; });
}

TestOrigin::Handler TestOrigin::Raw(std::string bytes) {
    return [bytes](const OriginRequest&, SOCKET client) { SendText(client, bytes); };
}

std::string TestOrigin::Response(int status, const std::string& contentType,
                                 const std::string& body) {
    return "HTTP/1.0 " + std::to_string(status) + " Answer\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TestOrigin::Handler TestOrigin::Page(std::string body, std::string contentType) {
    return Raw(Response(200, contentType, body));
}

// The handler holds a pointer to this origin and must not outlive it. The wait ends by itself
// after ten minutes.
TestOrigin::Handler TestOrigin::Stall(std::string head) {
    return [this, head](const OriginRequest&, SOCKET client) {
        if (!head.empty())
            SendText(client, head);
        waitReleased(600000);
    };
}
