/*
 * Loads the window library when it is first needed and hands out its table of functions, but only
 * on the thread a QApplication belongs to; a call from elsewhere gets null.
 */
#include "platform/engine/standin/standinwindows.h"

#include <QCoreApplication>
#include <QThread>

#include <dlfcn.h>

const StandInWindows* StandInWindowsHere() {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread() ||
        !application->inherits("QApplication"))
        return nullptr;
    // The initialiser runs once, so a failed load is kept as well: later calls return the same
    // null without trying again.
    static const StandInWindows* const windows = []() -> const StandInWindows* {
        // A widget application has the window system loaded already.
        void* library = dlopen(STANDIN_WINDOWS_LIBRARY, RTLD_NOW | RTLD_NODELETE);
        if (!library)
            return nullptr;
        auto table =
            reinterpret_cast<const StandInWindows* (*)()>(dlsym(library, "StandInWindowsTable"));
        return table ? table() : nullptr;
    }();
    return windows;
}
