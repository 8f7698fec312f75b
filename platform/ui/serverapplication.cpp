/*
 * Names the constructing thread as the message thread for as long as the application object lives,
 * and hands posted window message events to DeliverWindowMessage, leaving other events to Qt.
 */
#include "platform/ui/serverapplication.h"

#include "platform/ui/messagethread.h"
#include "platform/ui/windowmessage.h"
#include "platform/win/sync.h"

ServerApplication::ServerApplication(int& argc, char** argv) : QCoreApplication(argc, argv) {
    SetMessageThreadId(GetCurrentThreadId());
}

ServerApplication::~ServerApplication() {
    SetMessageThreadId(0);
}

bool ServerApplication::event(QEvent* event) {
    if (event->type() == WindowMessageEvent::Type()) {
        DeliverWindowMessage(static_cast<const WindowMessageEvent&>(*event));
        return true;
    }
    return QCoreApplication::event(event);
}
