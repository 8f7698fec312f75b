/*
 * Walks down from Software one name at a time, holding one open key; the caller must close the key
 * it gets.
 */
#include "framework/softwarekeychain.h"

HKEY CreateSoftwareKeyChain(REGSAM access, std::initializer_list<std::string> names) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, access, &key) != ERROR_SUCCESS)
        return nullptr;
    for (const std::string& name : names) {
        HKEY next = nullptr;
        LONG result = RegCreateKeyExA(key, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                      access, nullptr, &next, nullptr);
        // The parent is closed before the result is tested, so a failure leaves no key open.
        RegCloseKey(key);
        if (result != ERROR_SUCCESS)
            return nullptr;
        key = next;
    }
    return key;
}
