#pragma once
// Painting happens only once a window is on the (offscreen) screen.

#include <QApplication>
#include <QWidget>
#include <QWindow>

inline void ShowExposed(QWidget* widget, QSize size) {
    widget->resize(size);
    widget->show();
    for (int i = 0; i < 1000 && !(widget->windowHandle() && widget->windowHandle()->isExposed());
         ++i) {
        QApplication::processEvents();
    }
}
