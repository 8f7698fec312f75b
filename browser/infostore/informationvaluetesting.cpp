/*
 * Reads and writes the registry value directly, without the store, so a test can check the saved
 * bytes or plant its own.
 */
#include "browser/infostore/informationvaluetesting.h"

#include "platform/registry/scopedkey.h"

namespace {

const std::u16string kKey = u"Software\\Varnel\\Quorin\\IEAddin";

} // namespace

std::optional<std::string> InformationValue() {
    ScopedKey key;
    DWORD type = 0, size = 0;
    if (!key.Open(HKEY_CURRENT_USER, kKey) ||
        RegQueryValueExW(key.get(), u"Information", nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS ||
        type != REG_BINARY)
        return std::nullopt;
    // A value of length zero gives an empty string, which is distinct from nullopt.
    std::string bytes(size, '\0');
    RegQueryValueExW(key.get(), u"Information", nullptr, &type,
                     reinterpret_cast<BYTE*>(bytes.data()), &size);
    return bytes;
}

// The type is passed through; with one other than REG_BINARY, InformationValue then returns
// nullopt.
void SetInformationValue(DWORD type, const std::string& bytes) {
    ScopedKey key;
    key.Create(HKEY_CURRENT_USER, kKey);
    RegSetValueExW(key.get(), u"Information", 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                   DWORD(bytes.size()));
}
