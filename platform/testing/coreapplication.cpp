/*
 * Creates the process's QCoreApplication on the first call, unless one exists already.
 */
#include "platform/testing/coreapplication.h"

#include <QCoreApplication>

void StartTestCoreApplication() {
    // Static because QCoreApplication keeps referring to argc and argv.
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}
