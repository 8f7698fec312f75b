// QnStarter: the COM local server that starts applets by ProgID for other
// programs. It has no window and ends as soon as its last client lets go.

#include "framework/comserverstart.h"
#include "framework/uilanguagepreference.h"
#include "helpers/launcher/veskinterfaces.h"
#include "platform/ui/uiapplication.h"

namespace {

class StarterApplication : public UiApplication {
public:
    using UiApplication::UiApplication;

    bool InitInstance() override {
        CCommandLineInfo info;
        return HandleCommandLine(module_,
                                 {ObjectMapEntryFor<VeskInterfaces>(VeskInterfacesClass())}, info,
                                 StarterRegistration());
    }

private:
    AppComModule module_;
};

} // namespace

int main(int argc, char** argv) {
    SettleUILanguage({});
    StarterApplication application(argc, argv);
    return application.Run();
}
