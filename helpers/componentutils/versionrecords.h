#pragma once
// Version records that outside callers keep in the registry: the value
// "Version" (REG_SZ, "1, 2, 3, 4") under a key of HKEY_CURRENT_USER that the
// caller names.

#include "helpers/componentutils/versiontext.h"

#include <optional>
#include <string>
#include <string_view>

// The caller's subkey ("Software\Varnel\Quorin" when empty), a backslash
// unless it ends with one, then the component key.
std::u16string VersionKeyPath(std::u16string_view subKey, std::u16string_view componentKey);

// False when the key can neither be opened nor made, or the value not written.
bool WriteVersionRecord(const std::u16string& keyPath, const VersionNumbers& numbers);
// Nothing when the key or the value is missing, or the value holds no text.
std::optional<std::u16string> ReadVersionRecord(const std::u16string& keyPath);
