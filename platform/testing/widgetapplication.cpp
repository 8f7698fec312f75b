#include "platform/testing/widgetapplication.h"

#include "platform/testing/guiapplication.h"

#include <QApplication>
#include <QFont>

#include <cstdlib>

void StartTestWidgetApplication() {
    if (QCoreApplication::instance()) {
        return;
    }
    PinTestFonts(SuiteFontFolders());
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "suite-test";
    static char* argv[] = {name, nullptr};
    // Lives as long as the program: Qt objects may be used until exit.
    new QApplication(argc, argv);
    QApplication::setFont(QFont("DejaVu Sans", 9));
}
