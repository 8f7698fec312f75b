/*
 * Keeps version numbers as one text value per component under HKEY_CURRENT_USER. Writer and reader
 * both take the path that VersionKeyPath makes, and the reader returns the text unparsed.
 */
#include "helpers/componentutils/versionrecords.h"

#include "platform/registry/scopedkey.h"

#include <vector>

namespace {

constexpr char16_t kValue[] = u"Version";

} // namespace

std::u16string VersionKeyPath(std::u16string_view subKey, std::u16string_view componentKey) {
    std::u16string path(subKey.empty() ? u"Software\\Varnel\\Quorin" : subKey);
    // An empty subkey has been replaced by now, so back() has a character to look at.
    if (path.back() != u'\\')
        path += u'\\';
    return path += componentKey;
}

bool WriteVersionRecord(const std::u16string& keyPath, const VersionNumbers& numbers) {
    ScopedKey key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE, nullptr, key.put(), nullptr) != ERROR_SUCCESS)
        return false;
    const std::u16string text = VersionText(numbers);
    // The size includes the ending zero: "1, 2, 3, 4" takes (10 + 1) * 2 = 22 bytes.
    return RegSetValueExW(key.get(), kValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          DWORD((text.size() + 1) * sizeof(char16_t))) == ERROR_SUCCESS;
}

std::optional<std::u16string> ReadVersionRecord(const std::u16string& keyPath) {
    ScopedKey key;
    DWORD type = 0;
    DWORD size = 0;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, key.put()) !=
            ERROR_SUCCESS ||
        RegQueryValueExW(key.get(), kValue, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return std::nullopt;
    // A registry string may lack its ending zero, so the buffer has one zeroed character to spare.
    std::vector<char16_t> text(size / sizeof(char16_t) + 1, u'\0');
    if (RegQueryValueExW(key.get(), kValue, nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                         &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::u16string(text.data());
}
