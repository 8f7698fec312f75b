/*
 * Arms two triggers, a single-shot timer and a watch on the bus, which share one quitOnce. Both
 * run it on the application's thread, so it needs no lock of its own. Reach, which the bus watch
 * shares with the application's destroyed signal, does need one.
 */
#include "platform/com/unclaimedserver.h"

#include "platform/com/classobjects.h"
#include "platform/com/dbustransport.h"
#include "platform/win/threadhandover.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>
#include <mutex>

void QuitWhenUnclaimed(std::function<void()> quit, DWORD timeout) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    auto quitOnce = std::make_shared<std::function<void()>>([quit = std::move(quit)]() mutable {
        if (!quit)
            return;
        CoSuspendClassObjects();
        // quit is emptied before it is called, so a second trigger finds nothing to run.
        std::exchange(quit, nullptr)();
    });
    QTimer::singleShot(std::chrono::milliseconds(timeout), application, [quitOnce] {
        if (!ClassObjectsClaimed())
            (*quitOnce)();
    });
    // The bus may end after the application has gone (its connection's
    // thread outlives it): the watch then reaches nothing of it.
    struct Reach {
        std::mutex mutex;
        QCoreApplication* application;
    };
    auto reach = std::make_shared<Reach>();
    reach->application = application;
    QObject::connect(application, &QObject::destroyed, [reach] {
        std::lock_guard lock(reach->mutex);
        reach->application = nullptr;
    });
    DBusTransport::WatchDisconnection([reach, quitOnce] {
        // The lock is held until the call is posted: the destroyed handler waits for it, so the
        // application cannot finish going away in between.
        std::lock_guard lock(reach->mutex);
        if (reach->application)
            QMetaObject::invokeMethod(reach->application,
                                      HandedOverCall([quitOnce] { (*quitOnce)(); }),
                                      Qt::QueuedConnection);
    });
}
