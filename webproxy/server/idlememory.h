#pragma once
// Gives memory back to the system once the proxy has served nothing for a
// moment: what pages keep for the pages that follow (blocks, stacks, the
// heap's free room) is worth keeping only while pages come.

#include <functional>

namespace IdleMemory {
// How long nothing must be served first.
constexpr int kIdleMilliseconds = 2000;
// Adds what frees kept memory; the heap's free memory is always given back.
void AddReleaser(std::function<void()> release);
// Connections being served: one began, one ended.
void ConnectionBegan();
void ConnectionEnded();
} // namespace IdleMemory
