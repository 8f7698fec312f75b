/*
 * Polls a condition on the calling thread until it holds or the time runs out.
 */
#include "platform/testing/eventually.h"

#include "platform/com/apartment.h"
#include "platform/win/tickcount.h"

bool Eventually(const std::function<bool()>& holds, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (!holds()) {
        // Looked at only after a failed check, so `holds` is called at least once even with a
        // timeout of 0.
        if (TickDifference(GetTickCount(), start) > timeoutMs)
            return false;
        WaitServingCalls([] { return false; }, 50);
    }
    return true;
}
