#include "settings/standins/standinrecords.h"

#include "framework/registryinterfaceonkey.h"
#include "framework/softwarekeychain.h"

namespace {

HKEY standInKey(const std::string& standIn) {
    return CreateSoftwareKeyChain(kPreferenceAccess, {"SettingsStandIns", standIn});
}

} // namespace

void RecordStandInCall(const std::string& standIn, const std::string& call) {
    RegistryInterfaceOnKey key(standInKey(standIn));
    LONG count = 0;
    key.GetLong("Count", count);
    // The text is written before Count, so a reader does not count a call whose text is still to
    // come.
    key.SetString("Call" + std::to_string(count), call);
    key.SetLong("Count", count + 1);
}

std::vector<std::string> RecordedStandInCalls(const std::string& standIn) {
    RegistryInterfaceOnKey key(standInKey(standIn));
    LONG count = 0;
    key.GetLong("Count", count);
    std::vector<std::string> calls;
    for (LONG index = 0; index < count; ++index) {
        std::string call;
        key.GetString("Call" + std::to_string(index), call);
        calls.push_back(call);
    }
    return calls;
}

void ForgetStandInCalls() {
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\SettingsStandIns");
}
