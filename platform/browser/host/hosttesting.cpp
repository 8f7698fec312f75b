#include "platform/browser/host/hosttesting.h"

#include "platform/com/apartment.h"
#include "platform/testing/dialogdriver.h"
#include "platform/ui/uiapplication.h"

void StartHostApplication() {
    static int argc = 1;
    static char name[] = "browser_host_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        new UiApplication(argc, argv);
        CoInitialize(nullptr);
    }
}

bool WaitUntil(const std::function<bool()>& done) {
    return RunEventsUntil(done, 10000);
}

void PumpOnce() {
    RunEventsFor(5);
}
