#pragma once
// Gives memory back to the system once the proxy has served nothing for a
// moment: what pages keep for the pages that follow (blocks, stacks, the
// heap's free room) is worth keeping only while pages come.

#include "webproxy/server/workerthreads.h"

#include <functional>

namespace IdleMemory {
// How long nothing must be served first: until the idle threads have ended
// too, since a thread's end frees what it kept for itself.
constexpr int kIdleMilliseconds = (WorkerThreads::kIdleSeconds + 1) * 1000;
// Adds what frees kept memory; the heap's free memory is always given back.
void AddReleaser(std::function<void()> release);
// Connections being served: one began, one ended.
void ConnectionBegan();
void ConnectionEnded();
} // namespace IdleMemory
