/*
 * Passes each beep's type to one process-wide listener, if set, then sounds Qt's beep whatever
 * type was asked for.
 */
#include "platform/ui/beep.h"

#include <QApplication>

namespace {
std::function<void(UINT)>& listener() {
    static std::function<void(UINT)> current;
    return current;
}
} // namespace

BOOL MessageBeep(UINT type) {
    if (listener())
        listener()(type);
    QApplication::beep();
    return TRUE;
}

void SetMessageBeepListener(std::function<void(UINT)> newListener) {
    listener() = std::move(newListener);
}
