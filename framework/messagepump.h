#pragma once
// Waits that keep the caller's user interface alive: the thread's messages
// (its Qt events, and the calls that reach its apartment) are handled while
// the wait goes on. A quit asked for meanwhile ends the wait and is kept for
// the application's own loop; a wait for an engine ends when the engine has
// been silent too long.

#include "platform/win/sync.h"

#include <atomic>
#include <functional>

enum class PumpEnd { Done, Quit, TimedOut };

// How long an engine may be silent before a wait for it gives up: the
// seconds in QN_ASSIST_WAIT_LIMIT, else two minutes.
DWORD EngineSilenceLimit();

// The time-out of a wait, counted from the last sign of life of whoever is
// waited for; INFINITE never runs out.
class WaitBound {
public:
    explicit WaitBound(DWORD limit = INFINITE);
    void NoteActivity();
    bool Expired() const;

private:
    DWORD limit_;
    std::atomic<DWORD> last_;
};

// Handles the thread's messages until `done()` is true.
PumpEnd PumpMessagesUntil(const std::function<bool()>& done, const WaitBound& bound);

// Until `event` is signalled (an auto-reset event is reset by it).
PumpEnd WaitWithMessagePump(HANDLE event, const WaitBound& bound);
