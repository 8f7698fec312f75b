#pragma once
// Apartments: where objects live and where their calls run.
//
// A thread joins a single-threaded apartment (STA) of its own or the
// process's one multithreaded apartment (MTA) with CoInitializeEx. An
// object of an STA is reached from every other thread through a proxy: the
// call is handed to the object's thread, which runs it
//   - from its Qt event loop, when it has one, modal loops (QDialog::exec)
//     included, or
//   - while it waits for a call of its own to another apartment or process,
//     so that a callback into the waiting apartment does not deadlock.
// Objects of the MTA may be called from any thread; calls that come to them
// from other processes run on worker threads. A thread that joined nothing
// counts as a member of the MTA.

#include "platform/win/hresult.h"
#include "platform/win/sync.h"

#include <functional>
#include <memory>
#include <optional>

constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

// S_OK for the first call on the thread, S_FALSE for a further one of the
// same kind (each is balanced by CoUninitialize), RPC_E_CHANGED_MODE when
// the thread is already in the other kind of apartment.
HRESULT CoInitializeEx(void* reserved, DWORD flags);
HRESULT CoInitialize(void* reserved);
// The last call ends the thread's STA: calls still waiting for it fail
// with RPC_E_DISCONNECTED.
void CoUninitialize();

// Work handed to an apartment: run there, or abandoned when the apartment
// ends first.
struct ApartmentTask {
    std::function<void()> run;
    std::function<void()> abandon;
};

class Apartment {
public:
    virtual ~Apartment() = default;
    virtual bool isSingleThreaded() const = 0;
    // Whether the calling thread runs this apartment's calls.
    virtual bool isCurrent() const = 0;
    // Runs the task in the apartment; false (and nothing done) when it has ended.
    virtual bool post(ApartmentTask task) = 0;
};

// The calling thread's apartment: its STA, or the MTA.
std::shared_ptr<Apartment> CurrentApartment();
// What the calling thread joined with CoInitializeEx and has not left:
// COINIT_MULTITHREADED or COINIT_APARTMENTTHREADED; nothing when it joined none.
std::optional<DWORD> JoinedApartment();
std::shared_ptr<Apartment> MultithreadedApartment();

// What a waiting thread is woken through when the thing it waits for is done.
class Waker {
public:
    virtual ~Waker() = default;
    virtual void wake() = 0;
};
std::shared_ptr<Waker> CurrentWaker();

// Waits until `done()` is true, running the calls that reach the thread's
// STA meanwhile; `done` is checked again whenever the thread's Waker is
// woken. False when `timeout` (ms) ran out first.
bool WaitServingCalls(const std::function<bool()>& done, DWORD timeout = INFINITE);

// Waits for the answer of an outgoing call (`done()`) as WaitServingCalls
// does. The thread's message filter hears of the wait about every 50 ms;
// when its MessagePending answers PENDINGMSG_CANCELCALL the caller gives up
// the call: RPC_E_CALL_CANCELED. S_OK once done.
HRESULT WaitForCall(const std::function<bool()>& done);

// Whether the calling thread waits for an outgoing call of its own.
bool WaitingForCall();
