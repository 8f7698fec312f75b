#include "platform/com/unclaimedserver.h"

#include "platform/com/classobjects.h"
#include "platform/com/dbustransport.h"
#include "platform/win/threadhandover.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>

void QuitWhenUnclaimed(std::function<void()> quit, DWORD timeout) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    auto quitOnce = std::make_shared<std::function<void()>>([quit = std::move(quit)]() mutable {
        if (!quit)
            return;
        CoSuspendClassObjects();
        std::exchange(quit, nullptr)();
    });
    QTimer::singleShot(std::chrono::milliseconds(timeout), application, [quitOnce] {
        if (!ClassObjectsClaimed())
            (*quitOnce)();
    });
    DBusTransport::WatchDisconnection([application, quitOnce] {
        QMetaObject::invokeMethod(application, HandedOverCall([quitOnce] { (*quitOnce)(); }),
                                  Qt::QueuedConnection);
    });
}
