#pragma once
// The fonts of the font tests: the suite's font packages only, and a 9-point
// desktop font, whichever test runs first.

#include "platform/testing/guiapplication.h"

#include <QFont>
#include <QGuiApplication>

inline void UseSuiteFonts() {
    StartTestGuiApplication(SuiteFontFolders());
    QGuiApplication::setFont(QFont("DejaVu Sans", 9));
}
