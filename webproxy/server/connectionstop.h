#pragma once
// The stop request of one connection, which wakes the connection's thread
// wherever it waits: in a socket call (its socket is shut down) or for the
// page it fetches (the fetcher's waker). Each connection thread makes its
// own current while it serves.

#include <atomic>
#include <functional>
#include <mutex>

// Thrown where a stopped connection was waiting.
class StopRequestedException {};

class ConnectionStop {
public:
    bool IsRequested() const { return requested_; }
    // Sets the request and runs the waker that is set, if any.
    void Request();

    // The calling thread's connection, or null.
    static ConnectionStop* Current();
    static void SetCurrent(ConnectionStop* stop);

    // Makes a connection's stop the calling thread's for a scope: another
    // thread that does a connection's work (an engine reading its page)
    // is woken by its stop request too.
    class Scope {
    public:
        explicit Scope(ConnectionStop* stop) : previous_(Current()) { SetCurrent(stop); }
        ~Scope() { SetCurrent(previous_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ConnectionStop* previous_;
    };

    // While it lives, a stop request runs `wake`. The waiter checks
    // IsRequested under the lock that `wake` takes before it waits.
    class Waker {
    public:
        Waker(ConnectionStop* stop, std::function<void()> wake);
        ~Waker();
        Waker(const Waker&) = delete;
        Waker& operator=(const Waker&) = delete;

    private:
        ConnectionStop* stop_;
    };

private:
    std::atomic<bool> requested_{false};
    std::mutex lock_;
    std::function<void()> wake_;
};
