#include "webproxy/server/messagewaits.h"

#include "platform/win/tickcount.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace {

// How often a waiting user-interface thread looks at its events.
constexpr DWORD kSlice = 5;

bool isMessageThread() {
    QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

void handleMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace

// On the user-interface thread the wait runs in slices; after each one the
// caller is told that events may be waiting, handles them and waits again.
DWORD MsgWaitForMultipleObjectsExCompat(DWORD count, const HANDLE* handles, DWORD milliseconds,
                                        DWORD wakeMask, DWORD flags) {
    BOOL waitAll = (flags & 1) != 0;
    if (!wakeMask || !isMessageThread())
        return WaitForMultipleObjects(count, handles, waitAll, milliseconds);
    DWORD r = WaitForMultipleObjects(count, handles, waitAll, std::min(kSlice, milliseconds));
    if (r != WAIT_TIMEOUT)
        return r;
    return milliseconds <= kSlice ? WAIT_TIMEOUT : count;
}

bool WaitWithMessages(HANDLE handle, DWORD milliseconds) {
    if (!isMessageThread())
        return WaitForSingleObject(handle, milliseconds) == WAIT_OBJECT_0;
    DWORD started = GetTickCount();
    for (;;) {
        DWORD elapsed = GetTickCount() - started;
        if (milliseconds != INFINITE && elapsed >= milliseconds)
            return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
        DWORD left = milliseconds == INFINITE ? INFINITE : milliseconds - elapsed;
        if (WaitForSingleObject(handle, std::min(kSlice, left)) == WAIT_OBJECT_0)
            return true;
        handleMessages();
    }
}

DWORD WaitForHandlesWithMessages(DWORD count, const HANDLE* handles) {
    for (;;) {
        DWORD r = MsgWaitForMultipleObjectsExCompat(count, handles, INFINITE, 0xFF, 0);
        if (r != count)
            return r;
        handleMessages();
    }
}
