#include "editor/document/standins/standinapplication.h"

#include "framework/comserverstart.h"
#include "platform/ui/uiapplication.h"
#include "platform/ui/windowmessage.h"

namespace {

constexpr int kWaitForClientMs = 60000;

class StandInApplication : public UiApplication {
public:
    StandInApplication(int& argc, char** argv, ObjectMapEntry applet,
                       ServerRegistration registration)
        : UiApplication(argc, argv), applet_(std::move(applet)),
          registration_(std::move(registration)) {}

    bool InitInstance() override {
        CCommandLineInfo info;
        if (!HandleCommandLine(module_, {applet_}, info, registration_))
            return false;
        if (!info.m_bRunEmbedded && !info.m_bRunAutomated)
            return false;
        // A server started by COM whose client never came would otherwise stay running. A lock
        // count above 0 after 60000 ms leaves it alone, and the timer does not fire again.
        QTimer::singleShot(kWaitForClientMs, this, [this] {
            if (module_.GetLockCount() == 0)
                PostQuitMessage(0);
        });
        return true;
    }

private:
    AppComModule module_;
    ObjectMapEntry applet_;
    ServerRegistration registration_;
};

} // namespace

int RunAppletStandIn(int argc, char** argv, const ObjectMapEntry& applet,
                     const ServerRegistration& registration) {
    StandInApplication application(argc, argv, applet, registration);
    return application.Run();
}
