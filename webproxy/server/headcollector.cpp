/*
 * A single thread waits on the listener and on connections whose heads are incomplete, and hands a
 * connection on once its head is whole or refused. waiting_ owns those connections; order_ lists
 * their deadlines, oldest first, and may still name connections already gone. Each round reads
 * what is ready before it expires what is late. Apart from Stop, the methods use this state
 * without a lock, so they belong to the thread in Run.
 */
#include "webproxy/server/headcollector.h"

#include "webproxy/server/httpmessage.h"

#include <cerrno>

namespace {

constexpr size_t kReceiveBlock = 8192;
constexpr const char* kTimedOut =
    "HTTP/1.0 408 Request Timeout\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

} // namespace

// The parser refers to message, so message is declared before it and the object must not be copied
// or moved.
struct HeadCollector::Waiting {
    explicit Waiting(std::chrono::steady_clock::time_point deadline)
        : deadline(deadline), parser(message, true) {}
    std::chrono::steady_clock::time_point deadline;
    std::string received;
    HTTPMessage message;
    HTTPHeadParser parser;
    size_t parsed = 0;
};

HeadCollector::HeadCollector(Handover handover) : handover_(std::move(handover)) {}

HeadCollector::~HeadCollector() {
    for (auto& [socket, waiting] : waiting_)
        closesocket(socket);
}

void HeadCollector::Stop() {
    // The flag is set before the wake; the other way round the loop could wake, see it unset and
    // sleep again.
    stopping_ = true;
    poller_.Wake();
}

void HeadCollector::Run(SOCKET listener) {
    SetSocketBlocking(listener, false);
    poller_.Add(listener);
    while (!stopping_) {
        int wait = -1;
        if (!order_.empty()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                order_.front().first - std::chrono::steady_clock::now());
            // The cast cuts off fractions, so a millisecond is added to avoid waking early: 2.7 ms
            // left becomes 2, then 3.
            wait = int(std::max<int64_t>(0, left.count()) + 1);
        }
        for (SOCKET socket : poller_.Wait(wait)) {
            if (stopping_)
                break;
            if (socket == listener)
                accept(listener);
            else
                read(socket);
        }
        expire();
    }
    poller_.Remove(listener);
}

void HeadCollector::accept(SOCKET listener) {
    for (;;) {
        SOCKET client = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK);
        if (client == INVALID_SOCKET)
            return; // none left, or out of descriptors until one is closed
        if (waiting_.size() >= kMaxWaiting) {
            // The one waiting longest makes room.
            while (!order_.empty() && waiting_.size() >= kMaxWaiting) {
                const auto [deadline, socket] = order_.front();
                order_.pop_front();
                // The system reuses socket numbers. If socket 7 left early and the number was
                // accepted again, the old entry's deadline differs and the new connection is
                // spared.
                auto found = waiting_.find(socket);
                if (found != waiting_.end() && found->second->deadline == deadline)
                    close(socket, kTimedOut);
            }
        }
        if (!poller_.Add(client)) {
            closesocket(client);
            continue;
        }
        const auto deadline = std::chrono::steady_clock::now() + kHeadDeadline;
        waiting_[client] = std::make_unique<Waiting>(deadline);
        order_.emplace_back(deadline, client);
    }
}

void HeadCollector::read(SOCKET socket) {
    auto found = waiting_.find(socket);
    if (found == waiting_.end())
        return;
    Waiting& waiting = *found->second;
    char block[kReceiveBlock];
    for (;;) {
        const ssize_t got = recv(socket, block, sizeof block, 0);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        if (got <= 0)
            return close(socket);
        waiting.received.append(block, size_t(got));
        bool whole = false;
        try {
            // The parser keeps its state between calls and gets only new bytes: with 100 parsed
            // and 50 more received, it is fed the 50 from offset 100.
            waiting.parsed += waiting.parser.Feed(waiting.received.data() + waiting.parsed,
                                                  waiting.received.size() - waiting.parsed);
            whole = waiting.parser.IsDone();
        } catch (const BadHeadException&) {
            whole = true; // its thread answers with the refusal
        }
        if (whole) {
            // The bytes are moved out first because waiting refers into the entry erased below.
            // The poller must drop the socket before the handover gives it away.
            std::string received = std::move(waiting.received);
            poller_.Remove(socket);
            waiting_.erase(found);
            SetSocketBlocking(socket, true);
            handover_(socket, std::move(received));
            return;
        }
    }
}

void HeadCollector::close(SOCKET socket, const char* answer) {
    poller_.Remove(socket);
    // A peer that does not read must not block the only thread, and one that has gone must not
    // raise SIGPIPE.
    if (answer)
        send(socket, answer, std::char_traits<char>::length(answer), MSG_DONTWAIT | MSG_NOSIGNAL);
    closesocket(socket);
    waiting_.erase(socket);
}

void HeadCollector::expire() {
    const auto now = std::chrono::steady_clock::now();
    // Every deadline lies the same span after its accept, so the loop can end at the first one not
    // yet due.
    while (!order_.empty() && order_.front().first <= now) {
        const auto [deadline, socket] = order_.front();
        order_.pop_front();
        auto found = waiting_.find(socket);
        if (found != waiting_.end() && found->second->deadline == deadline)
            close(socket, kTimedOut);
    }
}
