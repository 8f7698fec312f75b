#pragma once
// Reading and writing the class keys under HKEY_CLASSES_ROOT.

#include "platform/win/wintypes.h"

#include <optional>
#include <string>

namespace ClassesRoot {

// The default text of a key; nothing when the key or its value is missing.
std::optional<std::u16string> ReadDefault(const std::u16string& key);
// A named text value of a key.
std::optional<std::u16string> ReadNamed(const std::u16string& key, const std::u16string& name);

// Creates the key as needed; Win32 error codes.
LONG WriteDefault(const std::u16string& key, const std::u16string& text);
LONG WriteNamed(const std::u16string& key, const std::u16string& name, const std::u16string& text);
LONG CreateKey(const std::u16string& key);
// The key with everything under it; a missing key is no failure.
LONG DeleteTree(const std::u16string& key);

} // namespace ClassesRoot
