// The A forms of the registry functions: names, and the data of the text
// types, converted with the ANSI code page around the UTF-16 registry.

#include "platform/registry/registry.h"

#include "platform/registry/registrycore.h"
#include "platform/win/codepage.h"

#include <cstring>
#include <optional>

namespace {

// The first call measures, the second converts. The length is passed explicitly, so embedded NULs
// are converted like other characters and no terminator is added, which REG_MULTI_SZ data relies
// on. Empty text returns early because the conversion call fails on a length of 0.
std::u16string widen(std::string_view text) {
    if (text.empty())
        return {};
    int length = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
    std::u16string wide(size_t(length), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), wide.data(), length);
    return wide;
}

// The reverse of widen, with the same two calls. With code page 932 the two characters of 日本
// become 4 bytes.
std::string narrow(std::u16string_view text) {
    if (text.empty())
        return {};
    int length =
        WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), bytes.data(), length, nullptr,
                        nullptr);
    return bytes;
}

// A name argument: null stays null.
class WideName {
public:
    explicit WideName(LPCSTR name) {
        if (name)
            wide_ = widen(name);
    }
    // The pointer belongs to this object. A temporary WideName in a call's arguments lives until
    // that call returns, which is long enough; storing the pointer is not.
    LPCWSTR get() const { return wide_ ? wide_->c_str() : nullptr; }
    std::u16string_view view() const { return wide_ ? *wide_ : std::u16string_view(); }

private:
    std::optional<std::u16string> wide_;
};

// Sizes are in bytes on both sides: the 2 bytes "a\0" become 4.
std::vector<BYTE> widenData(const BYTE* data, DWORD size) {
    std::u16string wide = widen(std::string_view(reinterpret_cast<const char*>(data), size));
    const BYTE* bytes = reinterpret_cast<const BYTE*>(wide.data());
    return std::vector<BYTE>(bytes, bytes + wide.size() * sizeof(char16_t));
}

// Data of other types goes through unchanged. For text the size changes too, so callers must take
// it from the result.
RegistryValue narrowData(const RegistryValue& value) {
    if (!IsTextType(value.type))
        return value;
    // The bytes are copied into real char16_t storage before conversion. The division drops an odd
    // last byte: 5 bytes give 2 characters.
    std::u16string wide(value.data.size() / sizeof(char16_t), u'\0');
    // An empty text may have no bytes at all.
    if (!wide.empty())
        std::memcpy(wide.data(), value.data.data(), wide.size() * sizeof(char16_t));
    std::string bytes = narrow(wide);
    return {value.type, std::vector<BYTE>(bytes.begin(), bytes.end())};
}

std::string narrowName(const std::u16string& name) {
    return narrow(name);
}

} // namespace

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result) {
    return RegOpenKeyExW(key, WideName(subKey).get(), options, access, result);
}

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR, DWORD options, REGSAM access,
                     void* securityAttributes, PHKEY result, DWORD* disposition) {
    // The key class is not converted, since the W form ignores it.
    return RegCreateKeyExW(key, WideName(subKey).get(), reserved, nullptr, options, access,
                           securityAttributes, result, disposition);
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, DWORD*, DWORD* type, BYTE* data,
                      DWORD* dataSize) {
    return QueryValueExAs(key, WideName(valueName).view(), type, data, dataSize, narrowData);
}

LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataSize) {
    WideName name(valueName);
    // Null data goes on as it is, so that the W form's own check decides on it.
    if (!IsTextType(type) || !data)
        return RegSetValueExW(key, name.get(), reserved, type, data, dataSize);
    std::vector<BYTE> wide = widenData(data, dataSize);
    return RegSetValueExW(key, name.get(), reserved, type, wide.data(), DWORD(wide.size()));
}

LONG RegQueryValueA(HKEY key, LPCSTR subKey, LPSTR data, LONG* dataSize) {
    RegistryValue value;
    if (LONG error = QueryDefaultText(key, WideName(subKey).get(), value))
        return error;
    // Narrowed before copying out, so that the size and the ERROR_MORE_DATA test count ANSI bytes:
    // 7 for a text stored in 8.
    return CopyTextOut(narrowData(value), data, dataSize);
}

LONG RegSetValueA(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD dataSize) {
    if (!data)
        return ERROR_INVALID_PARAMETER;
    // `data` is converted up to its NUL, and the W form works out the stored size itself, so
    // `dataSize` has no effect.
    return RegSetValueW(key, WideName(subKey).get(), type, WideName(data).get(), dataSize);
}

LONG RegDeleteValueA(HKEY key, LPCSTR valueName) {
    return RegDeleteValueW(key, WideName(valueName).get());
}

LONG RegDeleteKeyA(HKEY key, LPCSTR subKey) {
    // Null has to stay null here: RegDeleteKeyW refuses it, whereas an empty name would delete
    // `key` itself.
    return RegDeleteKeyW(key, WideName(subKey).get());
}

LONG RegDeleteTreeA(HKEY key, LPCSTR subKey) {
    return RegDeleteTreeW(key, WideName(subKey).get());
}

LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, DWORD* nameSize, DWORD*, LPSTR keyClass,
                   DWORD* classSize, FILETIME* lastWriteTime) {
    return EnumKeyAs(key, index, name, nameSize, keyClass, classSize, lastWriteTime, narrowName);
}

LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, DWORD* nameSize, DWORD*, DWORD* type,
                   BYTE* data, DWORD* dataSize) {
    // Names and data are narrowed separately, each by its own function, and both sizes count ANSI
    // bytes.
    return EnumValueAs(key, index, name, nameSize, type, data, dataSize, narrowName, narrowData);
}
