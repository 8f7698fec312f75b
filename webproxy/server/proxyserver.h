#pragma once
// The local HTTP proxy while it runs: a listener on 127.0.0.1 that gives
// every accepted connection its own thread, and the set of those threads.

#include "platform/net/winsock.h"
#include "webproxy/server/threadmanager.h"

#include <memory>
#include <mutex>
#include <thread>

// The proxy could not start: no port could be bound, or listening failed.
class ProxyStartFailure {
public:
    explicit ProxyStartFailure(int error) : error(error) {}
    int error;
};

class ProxyServer {
public:
    static constexpr int kDefaultPort = 8080;
    // How many ports from the first are tried while each is in use.
    static constexpr int kPortSearch = 100;
    static constexpr size_t kMaxConnections = 2048;
    // How long a stop waits for connections to end before it leaves them.
    static constexpr DWORD kStopMilliseconds = 15000;

    // Binds the first free port from `firstPort` on (0: a port the system
    // chooses) and starts accepting. Throws ProxyStartFailure.
    explicit ProxyServer(int firstPort = kDefaultPort, size_t maxConnections = kMaxConnections);
    ~ProxyServer();
    ProxyServer(const ProxyServer&) = delete;
    ProxyServer& operator=(const ProxyServer&) = delete;

    int Port() const;
    // Moves the listener to exactly `port`; on failure (the WSAE code
    // returned) the old one stays. Connections already open go on.
    int Rebind(int port);
    // Stops listening, stops every connection and waits for them (bounded).
    // True when every connection had ended.
    bool Stop();
    ThreadManager& Threads() { return *threads_; }

private:
    struct Listener;
    static std::unique_ptr<Listener> listenOn(int port, int& error);
    void start(std::unique_ptr<Listener> listener);
    void stopListener();
    void acceptLoop(Listener* listener);
    void refuseBusy(SOCKET client);

    std::shared_ptr<ThreadManager> threads_;
    mutable std::mutex lock_;
    std::unique_ptr<Listener> listener_;
    bool stopped_ = false;
};
