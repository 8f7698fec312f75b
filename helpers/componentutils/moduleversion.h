#pragma once
// The "FileVersion" text of a program or library file: the first
// translation of its version information, then that translation's string.

#include <optional>
#include <string>

// Nothing when the file has no version information, no translation or no
// such string.
std::optional<std::u16string> ModuleFileVersion(const std::u16string& fileName);
