#pragma once
// Interface pointers handed from one apartment of the process to another.
// An object of a single-threaded apartment is given to other apartments as
// a proxy whose calls run on the object's thread while the caller waits;
// proxies, agile objects (agileobject.h) and objects of the multithreaded
// apartment are handed on as they are; a proxy that comes home becomes its
// object again.

#include "platform/com/apartment.h"
#include "platform/com/callframe.h"

// `object` (of apartment `source`) as `destination` may use it. A VT_DISPATCH
// value stays an IDispatch.
ComPtr<IUnknown> ToApartment(IUnknown* object, const std::shared_ptr<Apartment>& source,
                             const Apartment& destination);

// Does the same for every interface pointer in the frame, inside VARIANTs
// and arrays too.
HRESULT FrameToApartment(CallFrame& frame, const std::shared_ptr<Apartment>& source,
                         const Apartment& destination);

// Runs `task` in `apartment` and waits for it, serving the calling thread's
// own apartment meanwhile; at once when the caller is in that apartment.
// RPC_E_DISCONNECTED when the apartment has ended; RPC_E_CALL_CANCELED when
// the caller's message filter gave up waiting (the task, which owns what it
// uses, may still run).
HRESULT RunInApartment(const std::shared_ptr<Apartment>& apartment, std::function<HRESULT()> task);
