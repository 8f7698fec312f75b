#pragma once
// Whether an applet is installed, as the registry says: its ProgID names a
// CLSID, and the class's LocalServer32 command line (quoted, with switches
// or not) names a program file that exists, or else its InprocServer32 a
// library file that exists.

#include <optional>
#include <string>

// The server file; nothing when the applet is not installed.
std::optional<std::u16string> InstalledServerFile(const std::u16string& progId);
