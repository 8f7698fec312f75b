// A program that starts as the suite's COM servers do, for the tests of the
// server start: "-RegServer", "-UnregServer", or "-Embedding" to serve
// FrameworkTest.Widget until its module's last lock goes; "-User" runs it as
// the user would have started it.

#include "framework/comserverstart.h"
#include "framework/comservertesting.h"
#include "platform/com/testwidget.h"
#include "platform/ui/uiapplication.h"

namespace {

class ServerApplication : public UiApplication {
public:
    using UiApplication::UiApplication;

    bool InitInstance() override {
        CCommandLineInfo info;
        ObjectMap objects{ObjectMapEntryFor<TestWidget>(TestServerClass())};
        if (!HandleCommandLine(module_, objects, info, TestServerRegistration()))
            return false;
        return info.m_bRunEmbedded || info.m_bRunAutomated ||
               arguments().contains(QStringLiteral("-User"));
    }

private:
    AppComModule module_;
};

} // namespace

int main(int argc, char** argv) {
    ServerApplication application(argc, argv);
    return application.Run();
}
