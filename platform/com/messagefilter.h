#pragma once
// The message filter of a single-threaded apartment: while the thread
// waits for a call it made to another apartment or process, the filter's
// MessagePending is called about every 50 ms, so that the program can keep
// its windows painted. Incoming calls are always accepted and a rejected
// call is never retried, so HandleInComingCall and RetryRejectedCall are
// not called.

#include "platform/com/unknown.h"

struct HTASK__;
using HTASK = HTASK__*;
struct INTERFACEINFO;

constexpr DWORD PENDINGTYPE_TOPLEVEL = 1;
constexpr DWORD PENDINGMSG_CANCELCALL = 0;
constexpr DWORD PENDINGMSG_WAITNOPROCESS = 1;
constexpr DWORD PENDINGMSG_WAITDEFPROCESS = 2;
constexpr DWORD SERVERCALL_ISHANDLED = 0;

class IMessageFilter : public IUnknown {
public:
    DECLARE_INTERFACE_ID(IMessageFilter, IUnknown, "{00000016-0000-0000-C000-000000000046}");

    virtual DWORD HandleInComingCall(DWORD callType, HTASK caller, DWORD tickCount,
                                     INTERFACEINFO* interfaceInfo) = 0;
    virtual DWORD RetryRejectedCall(HTASK callee, DWORD tickCount, DWORD rejectType) = 0;
    // `tickCount`: the milliseconds the call has waited so far.
    virtual DWORD MessagePending(HTASK callee, DWORD tickCount, DWORD pendingType) = 0;
};

// Makes `filter` (which may be null) the calling thread's filter; the
// previous one goes to `previous` when asked for.
HRESULT CoRegisterMessageFilter(IMessageFilter* filter, IMessageFilter** previous);

// The calling thread's filter, or null.
IMessageFilter* CurrentMessageFilter();
