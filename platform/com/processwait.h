#pragma once
// Waiting for an answer from another process.

#include "platform/win/wintypes.h"

#include <functional>

// Waits as WaitServingCalls does, but sleeps at once: an answer from
// another process never comes within the moment a waiter watches for one
// from a thread of its own, and watching would only take a core from the
// process that has to answer.
bool WaitServingCallsFromProcess(const std::function<bool()>& done, DWORD timeout);
