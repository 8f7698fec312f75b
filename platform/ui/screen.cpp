/*
 * Answers the desktop queries from Qt's primary screen, looked up anew at each call.
 */
#include "platform/ui/screen.h"

#include <QGuiApplication>
#include <QScreen>

BOOL SystemParametersInfoA(UINT action, UINT, void* data, UINT) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (action != SPI_GETWORKAREA || !data || !screen)
        return FALSE;
    // Right and bottom are exclusive, so they are computed from the width and height: a left of 0
    // and a width of 1920 give 1920, where QRect::right() would give 1919.
    QRect area = screen->availableGeometry();
    *static_cast<RECT*>(data) = {area.left(), area.top(), area.left() + area.width(),
                                 area.top() + area.height()};
    return TRUE;
}

int GetSystemMetrics(int index) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    switch (index) {
    case SM_CXSCREEN:
        return screen->geometry().width();
    case SM_CYSCREEN:
        return screen->geometry().height();
    default:
        return 0;
    }
}
