#pragma once
// Waits until any of many sockets has something to read (or has closed),
// with a time limit, and can be woken from another thread: one thread can
// then look after thousands of quiet connections.

#include "platform/net/winsock.h"

#include <cstdint>

#include <vector>

class SocketPoller {
public:
    // Throws the error number when the system gives no poller.
    SocketPoller();
    ~SocketPoller();
    SocketPoller(const SocketPoller&) = delete;
    SocketPoller& operator=(const SocketPoller&) = delete;

    bool Add(SOCKET socket);
    // Ready only once the peer has closed its end (or the connection broke),
    // not for what the peer sends.
    bool AddForClosing(SOCKET socket);
    void Remove(SOCKET socket);
    // The sockets ready within `milliseconds` (-1: no limit); none after the
    // time limit or a Wake.
    std::vector<SOCKET> Wait(int milliseconds);
    // Ends a Wait on another thread at once; callable from any thread.
    void Wake();

private:
    bool add(SOCKET socket, uint32_t events);

    int poller_;
    int wake_;
};

// Whether the socket's calls block (as all sockets do at first).
bool SetSocketBlocking(SOCKET socket, bool blocking);

// The peer has closed its end of the connection, or the connection broke;
// never waits.
bool PeerHasClosed(SOCKET socket);
