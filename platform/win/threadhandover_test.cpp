#include "platform/win/threadhandover.h"

#include "platform/testing/coreapplication.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>

// Nothing but Qt's queue orders the post and the call: the poster is joined
// only afterwards, the flag that says it has posted orders nothing, and Qt's
// own event dispatcher takes posted events before it reads its wake-up. The
// sanitized build reports the captured text as a race unless the call marks
// what it hands over.
TEST(HandedOverCall, AFunctionPostedFromAnotherThreadRunsOnTheLoopsThreadWithWhatItCaptured) {
    setenv("QT_NO_GLIB", "1", 1);
    StartTestCoreApplication();
    QObject context;
    std::string seen;
    Qt::HANDLE ranOn = nullptr;
    std::atomic<bool> posted = false;
    std::thread poster([&] {
        std::string text = "written before the post";
        HandedOverCall call([text, &seen, &ranOn] {
            seen = text;
            ranOn = QThread::currentThreadId();
        });
        QMetaObject::invokeMethod(&context, std::move(call), Qt::QueuedConnection);
        posted.store(true, std::memory_order_relaxed);
    });
    while (!posted.load(std::memory_order_relaxed))
        std::this_thread::yield();
    QCoreApplication::processEvents();
    poster.join();
    EXPECT_EQ(seen, "written before the post");
    EXPECT_EQ(ranOn, QThread::currentThreadId());
}
