/*
 * Wraps one Windows registry key handle and reads or writes typed values under it. Open and Create
 * fill key_, which the value methods then use, so one of them must have succeeded first. Failures
 * come back as false or nothing, without the Windows error code.
 */
#include "platform/registry/scopedkey.h"

#include <utility>

void ScopedKey::close() {
    // The exchange nulls key_, so closing again, as the destructor does, has no effect.
    if (key_)
        RegCloseKey(std::exchange(key_, nullptr));
}

bool ScopedKey::Open(HKEY root, const std::u16string& path, REGSAM access) {
    // A handle still held would be overwritten by the call below and leak.
    close();
    return RegOpenKeyExW(root, path.c_str(), 0, access, &key_) == ERROR_SUCCESS;
}

bool ScopedKey::Create(HKEY root, const std::u16string& path) {
    close();
    return RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                           nullptr) == ERROR_SUCCESS;
}

bool ScopedKey::setText(const char16_t* name, std::u16string_view text) {
    // The view need not end in a null, which the stored text must include: "ab" is written as 6
    // bytes.
    const std::u16string value(text);
    return RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          DWORD((value.size() + 1) * sizeof(char16_t))) == ERROR_SUCCESS;
}

bool ScopedKey::setNumber(const char16_t* name, DWORD value) {
    return RegSetValueExW(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof value) == ERROR_SUCCESS;
}

std::optional<std::u16string> ScopedKey::text(const char16_t* name) const {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key_, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return std::nullopt;
    // The size counts bytes, so 6 bytes make 3 characters; stripping trailing nulls leaves 2,
    // whether or not a terminator was stored.
    std::u16string text(size / sizeof(char16_t), u'\0');
    RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
    while (!text.empty() && text.back() == u'\0')
        text.pop_back();
    return text;
}

std::optional<DWORD> ScopedKey::number(const char16_t* name) const {
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return std::nullopt;
    return value;
}

std::optional<LONG> ScopedKey::numberWithin(const char16_t* name, LONG lowest, LONG highest) const {
    const std::optional<DWORD> stored = number(name);
    // Both bounds are inclusive and compared as signed: a stored 0xFFFFFFFF counts as -1.
    if (!stored || LONG(*stored) < lowest || LONG(*stored) > highest)
        return std::nullopt;
    return LONG(*stored);
}
