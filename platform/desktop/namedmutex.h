#pragma once
// Named mutexes that mark a running instance: held by one process of the
// user's session at a time, and let go when that process ends, however it
// ends. A name is an abstract-namespace socket of the user and the session
// (its session bus), so programs of another session, or tests on buses of
// their own, do not meet.

#include <memory>
#include <string>

class NamedMutex {
public:
    // Takes the mutex `name`; nothing when another process (or another
    // NamedMutex of this one) holds it.
    static std::unique_ptr<NamedMutex> Acquire(const std::string& name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // Whether some process holds the mutex.
    static bool IsHeld(const std::string& name);

    // Keeps the mutex until the process ends.
    void KeepUntilExit();

private:
    explicit NamedMutex(int socket) : socket_(socket) {}
    int socket_;
};
