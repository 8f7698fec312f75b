#pragma once
// A program that COM started for a client ("-Embedding") quits when no
// client reaches it: when none has taken one of its class objects within a
// bounded wait (the client that started it may have given up or died), and
// as soon as its bus connection ends (no client can reach it any more). Its
// class objects are suspended first, so that a client that comes late
// starts a fresh server.

#include "platform/win/wintypes.h"

#include <functional>

// How long a started server waits for its first client.
constexpr DWORD ServerClientTimeout = 60000;

// Arms both watches; `quit` runs on the calling thread, the program's main
// thread, from its event loop.
void QuitWhenUnclaimed(std::function<void()> quit, DWORD timeout = ServerClientTimeout);

// Whether another process has taken one of this process's class objects.
bool ClassObjectsClaimed();
