/*
 * Registers the event type once, on first use, and returns the same one thereafter.
 */
#include "platform/ui/windowmessagetype.h"

QEvent::Type WindowMessageEventType() {
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}
