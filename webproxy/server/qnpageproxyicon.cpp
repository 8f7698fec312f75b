// The web translator's icon in the desktop's notification area, shown by a
// program of its own while the proxy runs. It ends when its input ends:
// the proxy closes it when it stops, and the system when the proxy ends.

#include "framework/uilanguagepreference.h"
#include "platform/ui/uiapplication.h"
#include "webproxy/server/taskbaricon.h"

#include <QSocketNotifier>

#include <unistd.h>

int main(int argc, char** argv) {
    // The proxy's own language, which its pages speak.
    SettleUILanguage({.spanish = true});
    UiApplication application(argc, argv);
    TaskBarIcon icon;
    icon.Show(true);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
        char bytes[256];
        if (read(STDIN_FILENO, bytes, sizeof bytes) <= 0)
            application.quit();
    });
    return application.exec();
}
