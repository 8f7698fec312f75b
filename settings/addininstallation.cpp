/*
 * Reads the installer's registry data into one AddinInstallation value and builds add-in file
 * paths from it. Read opens three subkeys, one each for ProgIDs, files and Office settings, and
 * composes the value names from the version names. The same names are handed out by
 * WordVersionName.
 */
#include "settings/addininstallation.h"

#include "framework/registryinterfaceonkey.h"

namespace {

// Indexed by WordVersion, so the order must match the enum. The strings are also parts of registry
// value names: "Word2003" leads to "Word2003ProgID", "Word2003AddinProgID" and, for the file,
// plain "Word2003".
constexpr const char* kWordNames[kWordVersionCount] = {"Word2003", "Word2002", "Word2000"};

// A subkey of the installation data, or none.
HKEY openInstallationKey(const char* subKey) {
    HKEY key = nullptr;
    const std::string path = std::string("SOFTWARE\\Varnel\\Quorin\\QnSettingsDesk\\") + subKey;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

std::string text(RegistryInterface& key, const std::string& name) {
    std::string value;
    key.GetString(name, value);
    return value;
}

} // namespace

// The version must be below kWordVersionCount, as the index isn't checked.
const char* WordVersionName(WordVersion version) {
    return kWordNames[version];
}

std::string AddinPath(const std::string& folder, const std::string& file) {
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        return folder + file;
    return folder + "/" + file;
}

AddinInstallation AddinInstallation::Read() {
    AddinInstallation installation;
    RegistryInterfaceOnKey progIds(openInstallationKey("ProgIDInformation"));
    RegistryInterfaceOnKey files(openInstallationKey("FileInformation"));
    RegistryInterfaceOnKey office(openInstallationKey("OfficeInformation"));
    for (int version = 0; version < kWordVersionCount; ++version) {
        const std::string name = kWordNames[version];
        Word& word = installation.word[size_t(version)];
        word.progId = text(progIds, name + "ProgID");
        word.addinProgId = text(progIds, name + "AddinProgID");
        word.addinFile = text(files, name);
    }
    // Index 0 reads "Taro16ProgID" and index 3 reads "Taro13ProgID".
    for (int index = 0; index < kTaroVersionCount; ++index)
        installation.taroProgId[size_t(index)] =
            text(progIds, "Taro" + std::to_string(TaroVersionAt(index)) + "ProgID");
    installation.addinFolder = text(files, "AddinFolder");
    installation.taroAddinFile = text(files, "Taro");
    // Set before the read as the value for when none is stored, like officeCall's 1 below.
    LONG waitTime = 5;
    office.GetLong("WaitTime", waitTime);
    installation.waitTime = DWORD(waitTime);
    LONG officeCall = 1;
    office.GetLong("OfficeCall", officeCall);
    installation.officeCall = officeCall != 0;
    installation.stopDllProgId = text(office, "StopDllProgID");
    return installation;
}
