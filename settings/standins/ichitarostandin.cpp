// Ichitaro's stand-in: started with the add-in's path, it does what the
// Ichitaro add-in does then, switching its "Installed" flag
// (HKEY_CURRENT_USER\Software\Varnel\Quorin\QnSettingsDesk\IchiTaro) on
// or off, and records the path it got.

#include "framework/registryinterfaceonkey.h"
#include "framework/softwarekeychain.h"
#include "settings/standins/standinrecords.h"

int main(int argc, char** argv) {
    RecordStandInCall("Ichitaro", argc > 1 ? argv[1] : "");
    RegistryInterfaceOnKey flag(CreateSoftwareKeyChain(
        kPreferenceAccess, {"Varnel", "Quorin", "QnSettingsDesk", "IchiTaro"}));
    LONG installed = 0;
    flag.GetLong("Installed", installed);
    flag.SetLong("Installed", installed ? 0 : 1);
    return 0;
}
