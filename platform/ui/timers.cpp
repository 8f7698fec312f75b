/*
 * Keeps windowless timers as QTimer objects owned by the application and finds them again by id
 * when they are to be stopped.
 */
#include "platform/ui/timers.h"

#include "platform/ui/windowmessage.h"
#include "platform/win/tickcount.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <map>

namespace {

// The application may delete its timers before they are killed; QPointer then turns null, and the
// delete in KillTimer does nothing.
std::map<UINT_PTR, QPointer<QTimer>>& timers() {
    static std::map<UINT_PTR, QPointer<QTimer>> all;
    return all;
}

} // namespace

UINT_PTR SetTimer(HWND window, UINT_PTR, UINT elapse, TIMERPROC procedure) {
    QCoreApplication* app = QCoreApplication::instance();
    if (window || !procedure || !app)
        return 0;
    // Ids start at 1, since 0 reports failure, and count upwards, so a killed timer's id is not
    // handed to the next one.
    static UINT_PTR lastId = 0;
    UINT_PTR id = ++lastId;
    auto* timer = new QTimer(app);
    timer->setInterval(int(elapse));
    QObject::connect(timer, &QTimer::timeout, timer,
                     [procedure, id] { procedure(nullptr, WM_TIMER, id, GetTickCount()); });
    timer->start();
    timers()[id] = timer;
    return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    auto it = timers().find(id);
    if (window || it == timers().end())
        return FALSE;
    delete it->second.data();
    timers().erase(it);
    return TRUE;
}
