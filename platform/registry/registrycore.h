#pragma once
// The steps that the W and A forms of the registry functions share. Names
// and data are UTF-16 inside; each form passes the conversions of its own
// character type (`Name` for names, `Data` for value data).

#include "platform/registry/hive.h"
#include "platform/registry/registry.h"

#include <string>
#include <string_view>

LONG QueryValue(HKEY key, std::u16string_view name, RegistryValue& value);
// The default value of a subkey as text: a missing value is the empty REG_SZ,
// a value of another type ERROR_INVALID_DATA.
LONG QueryDefaultText(HKEY key, LPCWSTR subKey, RegistryValue& value);
LONG EnumKey(HKEY key, DWORD index, std::u16string& name, FILETIME& lastWrite);
LONG EnumValue(HKEY key, DWORD index, std::u16string& name, RegistryValue& value);

// Out-parameters in the Win32 manner: a buffer too small gives
// ERROR_MORE_DATA; a data size is always set to the size needed.
LONG CopyValueOut(const RegistryValue& value, DWORD* type, BYTE* data, DWORD* dataSize);
// RegQueryValue's form, with a signed size.
LONG CopyTextOut(const RegistryValue& value, void* data, LONG* dataSize);

template <typename Char>
LONG CopyNameOut(const std::basic_string<Char>& name, Char* buffer, DWORD* size) {
    if (name.size() + 1 > *size)
        return ERROR_MORE_DATA;
    name.copy(buffer, name.size());
    buffer[name.size()] = 0;
    *size = DWORD(name.size());
    return ERROR_SUCCESS;
}

constexpr bool IsTextType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

template <typename Data>
LONG QueryValueExAs(HKEY key, std::u16string_view name, DWORD* type, BYTE* data, DWORD* dataSize,
                    Data convert) {
    if (data && !dataSize)
        return ERROR_INVALID_PARAMETER;
    RegistryValue value;
    if (LONG error = QueryValue(key, name, value))
        return error;
    return CopyValueOut(convert(value), type, data, dataSize);
}

template <typename Char, typename Name>
LONG EnumKeyAs(HKEY key, DWORD index, Char* name, DWORD* nameSize, Char* keyClass, DWORD* classSize,
               FILETIME* lastWriteTime, Name convert) {
    if (!name || !nameSize)
        return ERROR_INVALID_PARAMETER;
    std::u16string found;
    FILETIME lastWrite{};
    if (LONG error = EnumKey(key, index, found, lastWrite))
        return error;
    if (LONG error = CopyNameOut(convert(found), name, nameSize))
        return error;
    // Keys have no class here.
    if (keyClass && classSize && *classSize)
        *keyClass = 0;
    if (classSize)
        *classSize = 0;
    if (lastWriteTime)
        *lastWriteTime = lastWrite;
    return ERROR_SUCCESS;
}

template <typename Char, typename Name, typename Data>
LONG EnumValueAs(HKEY key, DWORD index, Char* name, DWORD* nameSize, DWORD* type, BYTE* data,
                 DWORD* dataSize, Name convertName, Data convertData) {
    if (!name || !nameSize || (data && !dataSize))
        return ERROR_INVALID_PARAMETER;
    std::u16string found;
    RegistryValue value;
    if (LONG error = EnumValue(key, index, found, value))
        return error;
    if (LONG error = CopyNameOut(convertName(found), name, nameSize))
        return error;
    return CopyValueOut(convertData(value), type, data, dataSize);
}
