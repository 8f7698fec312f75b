/*
 * Holds one message filter per thread and consults it at both ends of a call. On the receiving
 * thread its answer becomes a result code that lets the call in or turns it away. On the calling
 * thread those same codes drive a loop that asks the caller's filter whether to try again.
 */
#include "platform/com/messagefilter.h"

#include "platform/com/apartment.h"
#include "platform/com/comptr.h"
#include "platform/win/tickcount.h"

namespace {

ComPtr<IMessageFilter>& threadFilter() {
    thread_local ComPtr<IMessageFilter> filter;
    return filter;
}

// A retry answer below this is "at once"; from it on, milliseconds to wait.
constexpr DWORD retryDelayFloor = 100;

} // namespace

HRESULT CoRegisterMessageFilter(IMessageFilter* filter, IMessageFilter** previous) {
    ComPtr<IMessageFilter>& current = threadFilter();
    // The thread's own reference passes to the caller, who must release it.
    if (previous)
        *previous = current.detach();
    current = filter;
    return S_OK;
}

IMessageFilter* CurrentMessageFilter() {
    return threadFilter().get();
}

HRESULT AdmitIncomingCall(IUnknown* object, REFIID iid, UINT method) {
    IMessageFilter* filter = CurrentMessageFilter();
    if (!filter)
        return S_OK;
    INTERFACEINFO info{object, iid, WORD(method)};
    DWORD callType = WaitingForCall() ? CALLTYPE_TOPLEVEL_CALLPENDING : CALLTYPE_TOPLEVEL;
    switch (filter->HandleInComingCall(callType, nullptr, GetTickCount(), &info)) {
    case SERVERCALL_REJECTED:
        return RPC_E_SERVERCALL_REJECTED;
    case SERVERCALL_RETRYLATER:
        return RPC_E_SERVERCALL_RETRYLATER;
    default:
        return S_OK;
    }
}

HRESULT RetryRejectedCalls(const std::function<HRESULT()>& attempt) {
    const DWORD started = GetTickCount();
    for (;;) {
        HRESULT hr = attempt();
        if (hr != RPC_E_SERVERCALL_REJECTED && hr != RPC_E_SERVERCALL_RETRYLATER)
            return hr;
        // Looked up anew in each round, as the thread's filter may have been replaced during the
        // attempt or the wait.
        IMessageFilter* filter = CurrentMessageFilter();
        if (!filter)
            return RPC_E_CALL_REJECTED;
        DWORD rejectType =
            hr == RPC_E_SERVERCALL_REJECTED ? SERVERCALL_REJECTED : SERVERCALL_RETRYLATER;
        DWORD retry =
            filter->RetryRejectedCall(nullptr, TickDifference(GetTickCount(), started), rejectType);
        // Tested before the delay, because as an unsigned number -1 would count as a very long
        // wait.
        if (retry == DWORD(-1))
            return RPC_E_CALL_REJECTED;
        // The condition is never true, so the wait lasts its full time: 150 waits 150 ms, while 99
        // goes straight to the next attempt.
        if (retry >= retryDelayFloor)
            WaitServingCalls([] { return false; }, retry);
    }
}
