/*
 * Reads and writes single values in the registry under the current user. Every call builds the
 * section's path, opens or creates the key for itself and closes it on return, so nothing stays
 * open between calls. Reads give the caller's default when a step fails, and writes return false.
 */
#include "platform/ui/profile.h"

#include "platform/registry/registry.h"

#include <cstring>

namespace {

// Closes the key on every path.
struct OpenKey {
    HKEY key = nullptr;
    ~OpenKey() {
        if (key)
            RegCloseKey(key);
    }
};

} // namespace

std::string AppProfile::sectionPath(const std::string& section) const {
    return "Software\\" + registryKey_ + "\\" + profileName_ + "\\" + section;
}

UINT AppProfile::GetProfileInt(const std::string& section, const std::string& entry,
                               int defaultValue) const {
    OpenKey open;
    // The empty registry key is ruled out first, so the registry is not touched before one is set.
    if (registryKey_.empty() || RegOpenKeyExA(HKEY_CURRENT_USER, sectionPath(section).c_str(), 0,
                                              KEY_READ, &open.key) != ERROR_SUCCESS)
        return UINT(defaultValue);
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    // size goes in as the room in value and comes back as the bytes stored. The type and size
    // checks keep a text under the same name from being read as a number.
    if (RegQueryValueExA(open.key, entry.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value),
                         &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return UINT(defaultValue);
    return value;
}

std::string AppProfile::GetProfileString(const std::string& section, const std::string& entry,
                                         const std::string& defaultValue) const {
    OpenKey open;
    if (registryKey_.empty() || RegOpenKeyExA(HKEY_CURRENT_USER, sectionPath(section).c_str(), 0,
                                              KEY_READ, &open.key) != ERROR_SUCCESS)
        return defaultValue;
    DWORD type = 0;
    DWORD size = 0;
    // Without a buffer this call asks only for the type and the size in bytes.
    if (RegQueryValueExA(open.key, entry.c_str(), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return defaultValue;
    std::string text(size, '\0');
    if (RegQueryValueExA(open.key, entry.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS)
        return defaultValue;
    // Cuts the stored NUL: "abc" is kept as 4 bytes and comes back with length 3.
    text.resize(std::strlen(text.c_str()));
    return text;
}

bool AppProfile::WriteProfileInt(const std::string& section, const std::string& entry, int value) {
    OpenKey open;
    if (registryKey_.empty() || RegCreateKeyExA(HKEY_CURRENT_USER, sectionPath(section).c_str(), 0,
                                                nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                                                nullptr, &open.key, nullptr) != ERROR_SUCCESS)
        return false;
    // A negative number keeps its bits: -1 is stored as 0xFFFFFFFF, which GetProfileInt returns as
    // a UINT.
    DWORD data = DWORD(value);
    return RegSetValueExA(open.key, entry.c_str(), 0, REG_DWORD,
                          reinterpret_cast<const BYTE*>(&data), sizeof data) == ERROR_SUCCESS;
}

bool AppProfile::WriteProfileString(const std::string& section, const std::string& entry,
                                    const std::string& value) {
    OpenKey open;
    if (registryKey_.empty() || RegCreateKeyExA(HKEY_CURRENT_USER, sectionPath(section).c_str(), 0,
                                                nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                                                nullptr, &open.key, nullptr) != ERROR_SUCCESS)
        return false;
    // The size counts the NUL, so "abc" is written as 4 bytes.
    return RegSetValueExA(open.key, entry.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(value.c_str()),
                          DWORD(value.size() + 1)) == ERROR_SUCCESS;
}
