// A second process for the tests of window handles: shows one window,
// publishes it under the user data given as its argument, says "ready" and
// runs until it is ended.

#include "platform/ui/uiapplication.h"
#include "platform/ui/windowops.h"

#include <QLabel>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    UiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QLabel window("published");
    window.show();
    SetWindowLongPtrA(HwndOf(&window), GWLP_USERDATA, std::atoll(argv[1]));
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
