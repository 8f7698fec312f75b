/*
 * Reads and writes the add-in settings through the ANSI registry functions, converting between
 * UTF-16 and the system code page on the way in and out. Each public function that needs a key
 * opens it for that one call, so no state is kept between calls. Product names pass IsProductName
 * before they become part of a key path, and string reads share one length-limited helper.
 */
#include "addinhelper/addinregistry.h"

#include "platform/registry/scopedkey.h"
#include "platform/win/codepage.h"

#include <vector>

namespace {

constexpr const char* kFileInformationKey =
    "SOFTWARE\\Varnel\\Quorin\\QnSettingsDesk\\FileInformation";
constexpr const char* kHelperHelperKey = "Software\\Varnel\\Quorin\\HelperHelper\\";
constexpr const char* kIchiTaroKey = "Software\\Varnel\\Quorin\\QnSettingsDesk\\IchiTaro";
constexpr DWORD kFolderBytes = 260;
// Counts the closing NUL, so 255 bytes of text fit.
constexpr DWORD kValueBytes = 256;

std::string ansi(std::u16string_view text) {
    std::string narrow;
    WideToMultiByteString(CP_ACP, 0, text, narrow);
    return narrow;
}

std::u16string wide(std::string_view text) {
    std::u16string converted;
    MultiByteToWideString(CP_ACP, 0, text, converted);
    return converted;
}

using Key = ScopedKey;

// A REG_SZ value of at most `limit` bytes with its NUL; nothing otherwise.
std::optional<std::string> readString(HKEY key, const char* name, DWORD limit) {
    // The extra zero byte ends the text even when a stored value fills the limit without a NUL of
    // its own. A value over the limit makes the query fail and gives nullopt, as a wrong type
    // does.
    std::vector<char> buffer(limit + 1, '\0');
    DWORD type = 0;
    DWORD size = limit;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                         &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return std::nullopt;
    return std::string(buffer.data());
}

void writeString(HKEY key, const char* name, const std::string& text) {
    // The stored size counts the NUL, as REG_SZ data requires.
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   DWORD(text.size() + 1));
}

} // namespace

std::optional<std::u16string> ReadAddinFolder() {
    Key key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kFileInformationKey, 0, KEY_READ, key.put()) !=
        ERROR_SUCCESS)
        return std::nullopt;
    std::string folder = readString(key.get(), "AddinFolder", kFolderBytes).value_or("");
    // Follows the separator style already in the path: "/opt/addins" gains "/", while "C:\Addins"
    // and a bare "Addins" gain "\". An empty folder stays empty, so it does not turn into a root
    // path.
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += folder.find('\\') == std::string::npos && folder.find('/') != std::string::npos
                      ? '/'
                      : '\\';
    return wide(folder);
}

bool IsProductName(std::u16string_view product) {
    if (product.empty())
        return false;
    // A backslash would reach into a subkey, and a NUL would cut the key path short at c_str().
    for (char16_t c : product)
        if (c == u'\\' || c < 0x20 || c == 0x7F)
            return false;
    return true;
}

bool WriteProductEngine(std::u16string_view product, std::u16string_view pair,
                        std::u16string_view pref) {
    if (!IsProductName(product))
        return false;
    Key key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, (kHelperHelperKey + ansi(product)).c_str(), 0, nullptr,
                        0, KEY_ALL_ACCESS, nullptr, key.put(), nullptr) != ERROR_SUCCESS)
        return false;
    writeString(key.get(), "EnginePair", ansi(pair));
    writeString(key.get(), "EnginePref", ansi(pref));
    return true;
}

std::u16string ReadProductValue(std::u16string_view product, const char* valueName) {
    if (!IsProductName(product))
        return {};
    Key key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, (kHelperHelperKey + ansi(product)).c_str(), 0, KEY_READ,
                      key.put()) != ERROR_SUCCESS)
        return {};
    return wide(readString(key.get(), valueName, kValueBytes).value_or(""));
}

void WriteTaroAddinStatus(LONG status) {
    Key key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kIchiTaroKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        key.put(), nullptr) != ERROR_SUCCESS)
        return;
    // A negative status keeps its bit pattern: -1 is stored as 0xFFFFFFFF.
    const DWORD value = DWORD(status);
    RegSetValueExA(key.get(), "Installed", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                   sizeof value);
}
