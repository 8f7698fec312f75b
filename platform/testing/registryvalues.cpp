/*
 * Copies the values of a registry key into a map, so that two snapshots can be compared as a
 * whole.
 */
#include "platform/testing/registryvalues.h"

#include "platform/registry/registry.h"

std::map<std::string, std::string> RegistryValues(const std::string& path) {
    std::map<std::string, std::string> values;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return values;
    for (DWORD index = 0;; ++index) {
        char name[256];
        // Both sizes are set again each turn, because the call overwrites them with the lengths it
        // found.
        DWORD size = sizeof name;
        DWORD type = 0;
        BYTE data[4096];
        DWORD dataSize = sizeof data;
        if (RegEnumValueA(key, index, name, &size, nullptr, &type, data, &dataSize) !=
            ERROR_SUCCESS)
            break;
        // The type is part of the text, so equal bytes of different types still differ: a REG_SZ,
        // type 1, gives "1:" and then its raw bytes.
        values[std::string(name, size)] =
            std::to_string(type) + ":" + std::string(reinterpret_cast<char*>(data), dataSize);
    }
    RegCloseKey(key);
    return values;
}
