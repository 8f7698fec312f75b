/*
 * Ties each AppletStandIn value to a ProgID and a program, the value being the index into the
 * table. Registering and unregistering run that program with a switch and wait for it to end; only
 * exit code 0 counts as success.
 */
#include "editor/document/standins/appletstandins.h"

#include "editor/document/standins/standinclasses.h"
#include "platform/testing/childprocess.h"

namespace {

struct StandIn {
    const char16_t* progId;
    const char* program;
};

// In the order of AppletStandIn.
const StandIn kStandIns[] = {
    {kSettingsDeskProgId, SETTINGSDESK_STANDIN},
    {kStarterProgId, STARTER_STANDIN},
    {kSnapraProgId, SNAPRA_STANDIN},
};

bool run(AppletStandIn applet, const char* switchName) {
    return ChildProcess(kStandIns[int(applet)].program, {switchName}).wait() == 0;
}

} // namespace

const char16_t* ProgIdOf(AppletStandIn applet) {
    return kStandIns[int(applet)].progId;
}

bool RegisterAppletStandIn(AppletStandIn applet) {
    return run(applet, "-RegServer");
}

bool UnregisterAppletStandIn(AppletStandIn applet) {
    return run(applet, "-UnregServer");
}
