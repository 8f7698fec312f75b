#pragma once
// The machine-wide key through which another installed product of the maker
// can move the shared engine options the translation windows watch:
// HKEY_LOCAL_MACHINE\Software\Varnel\Quorin\DravoPrefs, read only. Without
// the key every read fails and the windows keep their default.

#include "framework/registryinterfaceonkey.h"

#include <string>

class DravoConnectorPrefFile : public RegistryInterfaceOnKey {
public:
    DravoConnectorPrefFile();

    // Empty when the value cannot be read.
    std::string GetInstalledCheckProgID();
    std::string GetTopLevelCommonPrefs();
};

// The key of the shared engine options a window watches (under
// HKEY_CURRENT_USER): the connector's "TopLevelCommonPrefs" when its
// "InstalledCheckProgID" is a registered ProgID and the path is not empty,
// else "Software\Varnel\Quorin\CommonPreferences\Translation Engine".
std::string SharedEngineOptionsKeyToWatch();
