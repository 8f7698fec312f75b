/*
 * Runs a wait by polling a condition and a WaitBound: in a nested QEventLoop on the application's
 * thread, through WaitServingCalls on any other. The condition is looked at before the bound, so a
 * wait fulfilled just as its time runs out still counts as done. NoteActivity may push the bound
 * on while the wait runs.
 */
#include "framework/messagepump.h"

#include "platform/com/apartment.h"
#include "platform/win/tickcount.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <cstdlib>

namespace {

constexpr DWORD kDefaultSilenceSeconds = 120;
// How often the bound is looked at while nothing else happens.
constexpr int kCheckInterval = 50;

bool hasEventLoop() {
    QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

} // namespace

DWORD EngineSilenceLimit() {
    if (const char* text = std::getenv("QN_ASSIST_WAIT_LIMIT")) {
        char* end = nullptr;
        const unsigned long seconds = std::strtoul(text, &end, 10);
        // The whole string must parse as a number from 1 to 86399, else the default holds. The
        // upper limit keeps the product within a DWORD: 86399 gives 86399000.
        if (end != text && *end == '\0' && seconds > 0 && seconds < 86400)
            return DWORD(seconds * 1000);
    }
    return kDefaultSilenceSeconds * 1000;
}

WaitBound::WaitBound(DWORD limit) : limit_(limit), last_(GetTickCount()) {}

void WaitBound::NoteActivity() {
    last_ = GetTickCount();
}

bool WaitBound::Expired() const {
    return limit_ != INFINITE && TickDifference(GetTickCount(), last_) > limit_;
}

PumpEnd PumpMessagesUntil(const std::function<bool()>& done, const WaitBound& bound) {
    if (done())
        return PumpEnd::Done;
    if (!hasEventLoop()) {
        // No user interface here: only the apartment's calls are served.
        for (;;) {
            if (WaitServingCalls(done, kCheckInterval))
                return PumpEnd::Done;
            if (bound.Expired())
                return PumpEnd::TimedOut;
        }
    }
    // The loop ends by itself only for a quit; done and expiry are looked
    // at whenever the handled events run out, and on a timer.
    QEventLoop loop;
    PumpEnd end = PumpEnd::Quit;
    auto check = [&] {
        // A check before exec has started could not end the loop, and one after an outcome is set
        // must not replace it.
        if (!loop.isRunning() || end != PumpEnd::Quit)
            return;
        if (done())
            end = PumpEnd::Done;
        else if (bound.Expired())
            end = PumpEnd::TimedOut;
        else
            return;
        loop.exit(0);
    };
    QTimer timer;
    timer.setInterval(kCheckInterval);
    QObject::connect(&timer, &QTimer::timeout, &loop, check);
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &loop, check);
    timer.start();
    QTimer::singleShot(0, &loop, check);
    loop.exec();
    return end;
}

PumpEnd WaitWithMessagePump(HANDLE event, const WaitBound& bound) {
    bool signalled = false;
    return PumpMessagesUntil(
        [&] {
            // Seeing an auto-reset event signalled also resets it, so the success is remembered
            // for later calls of this condition.
            signalled = signalled || WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
            return signalled;
        },
        bound);
}
