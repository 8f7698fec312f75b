/*
 * Chooses the registry path of the shared engine options. The default path holds unless the
 * connector's key names a registered ProgID and also gives a path of its own.
 */
#include "windowparts/dravoconnectorpreffile.h"

#include "platform/com/activation.h"
#include "platform/win/codepage.h"

namespace {

// Null when the key is missing or cannot be read; the object is then built on a null key.
HKEY openConnectorKey() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Varnel\\Quorin\\DravoPrefs", 0, KEY_READ,
                      &key) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

std::string readString(RegistryInterface& file, const char* name) {
    std::string text;
    file.GetString(name, text);
    return text;
}

} // namespace

DravoConnectorPrefFile::DravoConnectorPrefFile() : RegistryInterfaceOnKey(openConnectorKey()) {}

std::string DravoConnectorPrefFile::GetInstalledCheckProgID() {
    return readString(*this, "InstalledCheckProgID");
}

std::string DravoConnectorPrefFile::GetTopLevelCommonPrefs() {
    return readString(*this, "TopLevelCommonPrefs");
}

std::string SharedEngineOptionsKeyToWatch() {
    std::string path = "Software\\Varnel\\Quorin\\CommonPreferences\\Translation Engine";
    DravoConnectorPrefFile connector;
    const std::string progId = connector.GetInstalledCheckProgID();
    std::u16string wideProgId;
    CLSID clsid;
    // Only the registration is looked up; no object is created. An empty, unconvertible or
    // unregistered ProgID keeps the default, even when a redirecting path is present.
    if (progId.empty() || !MultiByteToWideString(CP_ACP, 0, progId, wideProgId) ||
        FAILED(CLSIDFromProgID(wideProgId.c_str(), &clsid)))
        return path;
    if (std::string redirected = connector.GetTopLevelCommonPrefs(); !redirected.empty())
        path = redirected;
    return path;
}
