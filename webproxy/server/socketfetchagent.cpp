/*
 * Fetches one response over a socket into a shared byte buffer, from which readers copy at their
 * own offsets. Start hands run to a worker thread, which connects, sends and receives to the end;
 * after StartOnReader, Read itself drives the same steps through receiveOnReader when its offset
 * has no bytes yet. lock_ guards the buffer, the reader positions and the end state, and changed_
 * wakes both readers that wait for bytes and a worker that waits for slow readers. Failures are
 * stored by fail and thrown later out of Read. RecentFetches is called with lock_ released.
 */
#include "webproxy/server/socketfetchagent.h"

#include "webproxy/server/bufferedwritesocketwrapper.h"
#include "webproxy/server/connectionstop.h"
#include "webproxy/server/httpproxyprefs.h"
#include "webproxy/server/listeningports.h"
#include "webproxy/server/privateurl.h"
#include "webproxy/server/proxyexceptions.h"
#include "webproxy/server/recentfetches.h"
#include "webproxy/server/workerthreads.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr size_t kReceiveBlock = 32768;
// Bytes a reader may give back after reading them (the head reader's).
constexpr uint64_t kStepBackMargin = 64 * 1024;

bool isLoopback(in_addr address) {
    uint32_t host = ntohl(address.s_addr);
    return (host >> 24) == 127 || host == INADDR_ANY;
}

// Headers that concern only the browser's connection to this proxy, or
// that would ask the server for a body the proxy cannot translate.
bool isDropped(const std::string& name) {
    // Compares in lower case, so names must come in that form. The browser's host line goes
    // because requestBytes writes its own.
    return name == "proxy-connection" || name == "connection" || name == "keep-alive" ||
           name == "accept-encoding" || name == "host";
}

} // namespace

SimpleURLFetcher::SimpleURLFetcherProxyAgent::SimpleURLFetcherProxyAgent(const HTTPMessage& request,
                                                                         std::string body,
                                                                         std::string key)
    : request_(request), body_(std::move(body)), key_(std::move(key)) {}

void SimpleURLFetcher::SimpleURLFetcherProxyAgent::Start() {
    // The worker's own reference, which keeps the agent alive until run releases it; when no
    // thread starts, the handler below gives it back.
    AddRef();
    try {
        WorkerThreads::Instance().Run([this] { run(); });
    } catch (int) {
        Release();
        throw;
    }
}

SimpleURLFetcher::SimpleURLFetcherProxyAgent::~SimpleURLFetcherProxyAgent() {
    closeSocket();
}

int SimpleURLFetcher::SimpleURLFetcherProxyAgent::AddReader() {
    std::lock_guard lock(lock_);
    // 0 means that the fetch was abandoned and cannot be joined; real reader numbers start at 1.
    if (stopped_)
        return 0;
    int reader = nextReader_++;
    readers_[reader] = bytes_->Begin();
    return reader;
}

void SimpleURLFetcher::SimpleURLFetcherProxyAgent::RemoveReader(int reader) {
    // A response that ended while its reader had all it wanted is still kept.
    if (onReader_ && rememberAtEnd_ && !done_ && begun_) {
        try {
            // Takes in only what has already arrived, without blocking; if that includes the end
            // of the response, receiveOnReader hands it to RecentFetches.
            receiveOnReader(nullptr, false);
        } catch (...) {
        }
    }
    bool stops = false;
    {
        std::lock_guard lock(lock_);
        readers_.erase(reader);
        // Nobody waits for the rest of the response any more: it is not
        // fetched on. What came of it is not the whole response, which no
        // later request may join.
        stops = readers_.empty() && !done_ && !onReader_;
        if (stops) {
            stopped_ = true;
            // Wakes a worker blocked in recv. One that waits for slow readers is woken by the
            // notification below instead.
            if (socket_ != INVALID_SOCKET)
                shutdown(socket_, SHUT_RDWR);
        }
        changed_.notify_all();
    }
    // Outside the block above because fail locks lock_ itself, and a std::mutex cannot be locked
    // twice by one thread.
    if (stops)
        fail(Failure::Broken);
}

bool SimpleURLFetcher::SimpleURLFetcherProxyAgent::IsKeepable() {
    std::lock_guard lock(lock_);
    return !streaming_ && failure_ == Failure::None;
}

bool SimpleURLFetcher::SimpleURLFetcherProxyAgent::IsRunning() {
    std::lock_guard lock(lock_);
    return !done_;
}

std::shared_ptr<const ReceivedBytes> SimpleURLFetcher::SimpleURLFetcherProxyAgent::CompleteBytes() {
    std::lock_guard lock(lock_);
    if (!done_ || streaming_ || failure_ != Failure::None)
        return nullptr;
    // Shares the buffer rather than copying it: after a good end nothing is appended or dropped
    // any more.
    return bytes_;
}

void SimpleURLFetcher::SimpleURLFetcherProxyAgent::throwStoredFailure() const {
    switch (failure_) {
    case Failure::None:
        return;
    case Failure::FailedToConnect:
        throw FailedToConnectException(unreached_);
    case Failure::Connect:
        throw ConnectException(unreached_);
    case Failure::Broken:
        throw BrokenResponseException();
    }
}

// Blocks until there are bytes at offset, the response ends, the fetch fails or a stop is
// requested. It may return fewer bytes than count, and 0 marks the end of the response.
size_t SimpleURLFetcher::SimpleURLFetcherProxyAgent::Read(int reader, uint64_t offset,
                                                          char* destination, size_t count) {
    ConnectionStop* stop = ConnectionStop::Current();
    // The callback takes lock_, so the waker is built before this thread locks it and is destroyed
    // only after the lock has been released.
    ConnectionStop::Waker waker(stop, [this] {
        std::lock_guard lock(lock_);
        if (onReader_ && socket_ != INVALID_SOCKET)
            shutdown(socket_, SHUT_RDWR);
        changed_.notify_all();
    });
    std::unique_lock lock(lock_);
    for (;;) {
        if (failure_ == Failure::Connect || failure_ == Failure::FailedToConnect)
            throwStoredFailure();
        // Streaming has already dropped these bytes, so a reader that steps back too far cannot be
        // served.
        if (offset < bytes_->Begin())
            throw BrokenResponseException();
        if (offset < bytes_->End()) {
            size_t n = bytes_->CopyOut(offset, destination, count);
            // A worker held back in receiveAll may go on once this position has advanced, hence
            // the notification.
            readers_[reader] = offset + n;
            changed_.notify_all();
            return n;
        }
        // Reached only when the buffer is used up, so a broken response still delivers the bytes
        // that came before the break.
        if (done_) {
            throwStoredFailure();
            return 0;
        }
        if (stop && stop->IsRequested())
            throw StopRequestedException();
        if (onReader_) {
            // receiveOnReader locks lock_ itself; the loop then looks again at everything that may
            // have changed.
            lock.unlock();
            receiveOnReader(stop);
            lock.lock();
            continue;
        }
        changed_.wait(lock);
    }
}

size_t SimpleURLFetcher::SimpleURLFetcherProxyAgent::Available(uint64_t offset) {
    std::lock_guard lock(lock_);
    if (failure_ == Failure::Connect || failure_ == Failure::FailedToConnect)
        throwStoredFailure();
    uint64_t end = bytes_->End();
    return offset < end ? size_t(end - offset) : 0;
}

void SimpleURLFetcher::SimpleURLFetcherProxyAgent::Remember() {
    // Only what any later request of the URL would get again.
    if (request_.method != "GET" || !body_.empty())
        return;
    {
        // Nobody could join a fetch that only its reader drives.
        std::lock_guard lock(lock_);
        // Only the intent is noted here; receiveOnReader passes the agent to RecentFetches when
        // the response is whole.
        if (onReader_ && !done_) {
            rememberAtEnd_ = true;
            return;
        }
    }
    RecentFetches::Instance().Remember(this);
}

void SimpleURLFetcher::SimpleURLFetcherProxyAgent::run() {
    try {
        connectAndSend();
        receiveAll();
    } catch (...) {
        // Changes nothing if connectAndSend has already stored a more exact failure.
        fail(Failure::Broken);
    }
    closeSocket();
    RecentFetches::Instance().Finished(this);
    // Must stay last: this may be the final reference, after which no member may be touched.
    Release();
}

void SimpleURLFetcher::SimpleURLFetcherProxyAgent::fail(Failure failure,
                                                        const ConnectException& unreached) {
    {
        std::lock_guard lock(lock_);
        // The first outcome stands, so a later Broken cannot hide why the connection failed.
        if (done_)
            return;
        failure_ = failure;
        unreached_ = unreached;
        done_ = true;
        changed_.notify_all();
    }
    RecentFetches::Instance().Detach(this);
}

void SimpleURLFetcher::SimpleURLFetcherProxyAgent::finish() {
    std::lock_guard lock(lock_);
    done_ = true;
    changed_.notify_all();
}

void SimpleURLFetcher::SimpleURLFetcherProxyAgent::closeSocket() {
    std::lock_guard lock(lock_);
    // Closing and clearing under one lock keeps the shutdown calls in Read and RemoveReader from
    // hitting a descriptor number that has been reused.
    if (socket_ != INVALID_SOCKET)
        closesocket(socket_);
    socket_ = INVALID_SOCKET;
}

std::string
SimpleURLFetcher::SimpleURLFetcherProxyAgent::requestBytes(bool throughProxy,
                                                           const std::string& host) const {
    std::string hostAndPort = host;
    if (request_.port != 80)
        hostAndPort += ":" + std::to_string(request_.port);
    std::string bytes = request_.method + " ";
    if (throughProxy)
        bytes += "http://" + hostAndPort;
    bytes += request_.path + " HTTP/1.0\r\n";
    for (const auto& [name, value] : request_.HeaderLines())
        if (!isDropped(name))
            bytes += CapitalizeHeaderName(name) + ": " + value + "\r\n";
    // Always the real host, also when the browser addressed the proxy.
    bytes += "Host: " + hostAndPort + "\r\nConnection: close\r\n\r\n";
    return bytes + body_;
}

// Reports failures through fail instead of throwing them, so callers must check done_ before they
// receive.
void SimpleURLFetcher::SimpleURLFetcherProxyAgent::connectAndSend() {
    std::string host = RealHostOf(request_.host);
    bool through = UseOuterProxy(host);
    std::string name = host;
    int port = request_.port;
    if (through) {
        name = ProxyPrefs::OuterProxyName();
        port = int(ProxyPrefs::OuterProxyPort());
    }
    // What could not be reached: the server, or the upstream proxy on its way.
    auto unreached = [&](Unreachable why) { return ConnectException(name, why, through); };
    in_addr address{};
    // Checked before the casts to uint16_t below, which would turn 65616 into port 80.
    if (port <= 0 || port > 65535)
        return fail(Failure::FailedToConnect, unreached(Unreachable::Unknown));
    if (!ResolveHostAddress(name, &address))
        return fail(Failure::FailedToConnect, unreached(Unreachable::NameNotFound));
    // Never a request to this proxy itself: it would come back here.
    bool toSelf = ListeningPorts::Contains(port) ||
                  (through && uint16_t(port) == uint16_t(ProxyPrefs::ProxyBasedTranslationPort()));
    // Tests the resolved address, so a name that leads to this machine is caught as well. Other
    // local servers stay reachable, as the port must match too.
    if (isLoopback(address) && toSelf)
        return fail(Failure::FailedToConnect, unreached(Unreachable::Unknown));

    SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET)
        return fail(Failure::Connect, unreached(Unreachable::Unknown));
    bool stopped;
    {
        std::lock_guard lock(lock_);
        // Published before connecting, so that a stop or the last reader's leaving can shut it
        // down from another thread.
        socket_ = s;
        // A reader stopped before the socket was here is not woken by it,
        // nor the fetch of readers that all left.
        const ConnectionStop* stop = ConnectionStop::Current();
        stopped = stopped_ || (onReader_ && stop && stop->IsRequested());
    }
    if (stopped)
        return fail(Failure::Broken);
    SetSocketTimeouts(s, kIdleMilliseconds, kIdleMilliseconds);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr = address;
    target.sin_port = htons(uint16_t(port));
    if (ConnectWithTimeout(s, target, kConnectMilliseconds) == SOCKET_ERROR) {
        // Read at once, before another call can overwrite the error.
        const int error = WSAGetLastError();
        return fail(Failure::FailedToConnect,
                    unreached(error == WSAETIMEDOUT      ? Unreachable::TimedOut
                              : error == WSAECONNREFUSED ? Unreachable::Refused
                                                         : Unreachable::Unknown));
    }
    std::string bytes = requestBytes(through, host);
    try {
        SendAll(s, bytes.data(), bytes.size());
    } catch (const SocketException&) {
        fail(Failure::Connect, unreached(Unreachable::Unknown));
    }
}

uint64_t SimpleURLFetcher::SimpleURLFetcherProxyAgent::slowestReader() const {
    // Without readers the result is the end of the buffer, so nobody holds bytes back.
    uint64_t slowest = bytes_->End();
    for (const auto& [reader, position] : readers_)
        slowest = std::min(slowest, position);
    return slowest;
}

void SimpleURLFetcher::SimpleURLFetcherProxyAgent::dropReadBytes() {
    uint64_t slowest = slowestReader();
    // With the slowest reader at 200000, bytes before 134464 go; up to position 65536 nothing is
    // dropped, and the test keeps the unsigned subtraction from wrapping.
    bytes_->DropBefore(slowest > kStepBackMargin ? slowest - kStepBackMargin : 0);
}

void SimpleURLFetcher::SimpleURLFetcherProxyAgent::append(const char* block, size_t count) {
    bytes_->Append(block, count);
    // Exactly 8388608 bytes are still kept whole; one more switches to streaming, which is never
    // undone.
    if (!streaming_ && bytes_->End() > kKeptBytes)
        streaming_ = true;
}

void SimpleURLFetcher::SimpleURLFetcherProxyAgent::receiveOnReader(ConnectionStop* stop,
                                                                   bool waiting) {
    try {
        if (!begun_) {
            // Set before connecting, so that a failed attempt is not repeated by the next Read.
            begun_ = true;
            connectAndSend();
        }
        char block[kReceiveBlock];
        ssize_t received = 0;
        int error = 0;
        while (!done_) {
            // When not waiting, the loop goes on until the socket is empty, ended or failed; when
            // waiting, one block is enough.
            received = recv(socket_, block, sizeof block, waiting ? 0 : MSG_DONTWAIT);
            error = received < 0 ? WSAGetLastError() : 0;
            if (received > 0) {
                std::lock_guard lock(lock_);
                append(block, size_t(received));
                // Only this reader's position holds the bytes back.
                if (streaming_)
                    dropReadBytes();
                if (waiting)
                    break;
            } else if (error != WSAEINTR) {
                break;
            }
        }
        // A stop shuts the socket down, which is no end of the response.
        if (stop && stop->IsRequested())
            throw StopRequestedException();
        // None of these is a new end: the fetch was already over, a block came, or nothing more
        // has arrived yet. When waiting, EWOULDBLOCK counts as a failure.
        if (done_ || received > 0 || (!waiting && error == WSAEWOULDBLOCK))
            return;
        if (received < 0)
            return fail(Failure::Broken);
        finish();
    } catch (const StopRequestedException&) {
        fail(Failure::Broken);
        throw;
    } catch (...) {
        // Not rethrown: the loop in Read finds the stored failure and throws it there.
        fail(Failure::Broken);
    }
    closeSocket();
    if (rememberAtEnd_ && IsKeepable())
        RecentFetches::Instance().Remember(this);
}

void SimpleURLFetcher::SimpleURLFetcherProxyAgent::receiveAll() {
    {
        std::lock_guard lock(lock_);
        // connectAndSend failed, and its failure is already stored.
        if (done_)
            return;
    }
    char block[kReceiveBlock];
    for (;;) {
        ssize_t received = recv(socket_, block, sizeof block, 0);
        if (received < 0) {
            if (WSAGetLastError() == WSAEINTR)
                continue;
            return fail(Failure::Broken);
        }
        // Our own shutdown also makes recv return 0, so the state must tell a real end from a
        // fetch that was given up.
        if (received == 0) {
            std::lock_guard lock(lock_);
            // A response whose readers all left was cut short.
            if (stopped_ || (streaming_ && readers_.empty()))
                failure_ = Failure::Broken;
            done_ = true;
            changed_.notify_all();
            return;
        }
        bool startsStreaming = false;
        {
            std::unique_lock lock(lock_);
            const bool wasStreaming = streaming_;
            append(block, size_t(received));
            startsStreaming = streaming_ && !wasStreaming;
            if (streaming_) {
                dropReadBytes();
                // Wakes readers before the worker waits itself; otherwise each side could wait for
                // the other.
                changed_.notify_all();
                changed_.wait(lock, [this] {
                    // With 10000000 bytes received, the worker goes on once the slowest reader has
                    // passed 1611392.
                    return readers_.empty() || bytes_->End() - slowestReader() < kKeptBytes;
                });
                // Readers moved on during the wait, so more can be dropped now.
                dropReadBytes();
                if (readers_.empty())
                    shutdown(socket_, SHUT_RDWR);
            }
            changed_.notify_all();
        }
        // True for one block only, the one that crosses the limit, so the agent is detached here
        // once.
        if (startsStreaming)
            RecentFetches::Instance().Detach(this);
    }
}
