#pragma once
// The listener's side of the proxy: it accepts connections and collects
// each request head while it arrives, all on one thread, and only a whole
// head goes on, with its connection, to a thread of its own. A connection
// that sends its head slowly or not at all holds no thread and no slot of
// the connections being served; its head must be whole within a deadline,
// and when too many wait, the one waiting longest is closed.

#include "platform/net/socketpoller.h"
#include "webproxy/server/httpheadparser.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

class HeadCollector {
public:
    static constexpr auto kHeadDeadline = std::chrono::seconds(10);
    static constexpr size_t kMaxWaiting = 4096;
    // Takes the connection and the bytes it sent (a whole head, or a head
    // the reader refuses, and what followed it).
    using Handover = std::function<void(SOCKET, std::string received)>;

    explicit HeadCollector(Handover handover);
    // Before Run.
    void SetHandover(Handover handover) { handover_ = std::move(handover); }
    ~HeadCollector();
    HeadCollector(const HeadCollector&) = delete;
    HeadCollector& operator=(const HeadCollector&) = delete;

    // Accepts on the listening socket and collects heads until Stop; the
    // connections still waiting are closed.
    void Run(SOCKET listener);
    // From any thread.
    void Stop();

private:
    struct Waiting;
    void accept(SOCKET listener);
    void read(SOCKET socket);
    void close(SOCKET socket, const char* answer = nullptr);
    void expire();

    Handover handover_;
    SocketPoller poller_;
    std::atomic<bool> stopping_{false};
    std::unordered_map<SOCKET, std::unique_ptr<Waiting>> waiting_;
    // In the order they came, with their deadlines; a socket closed early
    // stays until its turn (its entry no longer matches).
    std::deque<std::pair<std::chrono::steady_clock::time_point, SOCKET>> order_;
};
