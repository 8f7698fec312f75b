#pragma once
// Waits for what another process shows only when asked (a text read through
// its automation object, a file it writes): asks again every 50 ms, serving
// the thread's COM calls in between.

#include "platform/win/wintypes.h"

#include <functional>

// Whether `holds` came true within `timeoutMs`.
bool Eventually(const std::function<bool()>& holds, DWORD timeoutMs = 30000);
