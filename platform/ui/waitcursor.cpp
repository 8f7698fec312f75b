/*
 * Pushes and pops Qt's stack of override cursors, so waits may nest; without an application object
 * nothing is touched.
 */
#include "platform/ui/waitcursor.h"

#include <QCursor>
#include <QGuiApplication>

WaitCursor::WaitCursor() {
    if (QGuiApplication::instance())
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor() {
    if (QGuiApplication::instance())
        QGuiApplication::restoreOverrideCursor();
}
