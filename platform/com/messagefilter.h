#pragma once
// The message filter of a single-threaded apartment.
//
// While the thread waits for a call it made to another apartment or
// process, the filter's MessagePending is called about every 50 ms, so that
// the program can keep its windows painted; when it answers
// PENDINGMSG_CANCELCALL the call is given up with RPC_E_CALL_CANCELED.
//
// A call from another apartment or process that reaches the thread is first
// offered to HandleInComingCall: SERVERCALL_REJECTED or
// SERVERCALL_RETRYLATER turns it away unrun. The caller's RetryRejectedCall
// then says what to do: -1 (or no filter) gives up with
// RPC_E_CALL_REJECTED, a number below 100 tries again at once, a larger one
// after that many milliseconds.

#include "platform/com/unknown.h"

#include <functional>

struct HTASK__;
using HTASK = HTASK__*;
struct INTERFACEINFO {
    IUnknown* pUnk;
    IID iid;
    WORD wMethod;
};

constexpr DWORD PENDINGTYPE_TOPLEVEL = 1;
constexpr DWORD PENDINGTYPE_NESTED = 2;
constexpr DWORD PENDINGMSG_CANCELCALL = 0;
constexpr DWORD PENDINGMSG_WAITNOPROCESS = 1;
constexpr DWORD PENDINGMSG_WAITDEFPROCESS = 2;
constexpr DWORD SERVERCALL_ISHANDLED = 0;
constexpr DWORD SERVERCALL_REJECTED = 1;
constexpr DWORD SERVERCALL_RETRYLATER = 2;
constexpr DWORD CALLTYPE_TOPLEVEL = 1;
constexpr DWORD CALLTYPE_NESTED = 2;
constexpr DWORD CALLTYPE_ASYNC = 3;
constexpr DWORD CALLTYPE_TOPLEVEL_CALLPENDING = 4;
constexpr DWORD CALLTYPE_ASYNC_CALLPENDING = 5;

class IMessageFilter : public IUnknown {
public:
    DECLARE_INTERFACE_ID(IMessageFilter, IUnknown, "{00000016-0000-0000-C000-000000000046}");

    virtual DWORD HandleInComingCall(DWORD callType, HTASK caller, DWORD tickCount,
                                     INTERFACEINFO* interfaceInfo) = 0;
    // `tickCount`: the milliseconds since the call was first made.
    virtual DWORD RetryRejectedCall(HTASK callee, DWORD tickCount, DWORD rejectType) = 0;
    // `tickCount`: the milliseconds the call has waited so far.
    virtual DWORD MessagePending(HTASK callee, DWORD tickCount, DWORD pendingType) = 0;
};

// Makes `filter` (which may be null) the calling thread's filter; the
// previous one goes to `previous` when asked for.
HRESULT CoRegisterMessageFilter(IMessageFilter* filter, IMessageFilter** previous);

// The calling thread's filter, or null.
IMessageFilter* CurrentMessageFilter();

// On the thread that a call of `iid`'s method `method` on `object` reached
// from another apartment or process: S_OK when the thread's filter (if any)
// lets it in, else RPC_E_SERVERCALL_REJECTED or RPC_E_SERVERCALL_RETRYLATER.
HRESULT AdmitIncomingCall(IUnknown* object, REFIID iid, UINT method);

// Makes a call by `attempt` and makes it again while it is turned away and
// the calling thread's filter says to retry; RPC_E_CALL_REJECTED when the
// filter gives up (or there is none).
HRESULT RetryRejectedCalls(const std::function<HRESULT()>& attempt);
